#pragma once
// Large arrays straight from the system's pages. A block of a large page or more is mapped aligned
// to large_page_bytes and, where the system offers transparent huge pages, advised for them, so
// that the kernel can back it with 2 MB pages: one page fault per 2 MB in place of 512. Smaller
// blocks come from the heap. A fresh block reads as zeros and is not touched here: each page comes
// into being where it is first written, on the thread that writes it.

#include <cstddef>
#include <new>
#include <span>
#include <type_traits>

namespace kolv {

inline constexpr std::size_t large_page_bytes = std::size_t{2} << 20;

// A block of memory that reads as zeros when it is made. Throws std::bad_alloc when the system
// does not give it.
class PageBlock {
 public:
  PageBlock() = default;
  explicit PageBlock(std::size_t bytes);
  ~PageBlock();
  PageBlock(PageBlock&& other) noexcept;
  PageBlock& operator=(PageBlock&& other) noexcept;
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;

  void* data() const { return data_; }
  std::size_t size() const { return bytes_; }
  // Whether the block is mapped from the system's pages (aligned to a large page), not the heap.
  bool page_mapped() const { return mapped_bytes_ > 0; }

 private:
  void release() noexcept;

  void* data_ = nullptr;
  std::size_t bytes_ = 0;
  std::size_t mapped_bytes_ = 0;  // 0 for a block from the heap
};

// Writes a zero to one word of every base page of [first, first + bytes), so that the pages exist.
// For memory that already reads as zeros (a fresh block): nothing changes but where its pages come
// into being.
void touch_pages(void* first, std::size_t bytes);

// An array of count values of a plain type in a PageBlock: all zeros when made.
template <class T>
class PageArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                "a PageArray holds plain values that read as zero bits");

 public:
  PageArray() = default;
  explicit PageArray(std::size_t count) : block_(bytes_for(count)), count_(count) {}

  // A fresh array of count zeros in place of this one.
  void assign_zeros(std::size_t count) {
    *this = PageArray();
    *this = PageArray(count);
  }

  T* data() { return static_cast<T*>(block_.data()); }
  const T* data() const { return static_cast<const T*>(block_.data()); }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + count_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + count_; }
  operator std::span<T>() { return {data(), count_}; }
  operator std::span<const T>() const { return {data(), count_}; }
  bool page_mapped() const { return block_.page_mapped(); }

 private:
  static std::size_t bytes_for(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return count * sizeof(T);
  }

  PageBlock block_;
  std::size_t count_ = 0;
};

}  // namespace kolv
