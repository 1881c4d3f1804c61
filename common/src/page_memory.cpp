#include "kolv/page_memory.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace kolv {

namespace {

std::size_t round_up(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

// An anonymous mapping of at least `bytes` that starts on a large page and spans whole large
// pages, advised for huge pages where the system offers them. Null when the system refuses it.
void* map_large_pages(std::size_t bytes, std::size_t& mapped_bytes) {
  if (bytes > static_cast<std::size_t>(-1) - 2 * large_page_bytes) return nullptr;
  const std::size_t length = round_up(bytes, large_page_bytes);
  // One large page more than needed, so that an aligned start lies inside; the ends are given back.
  const std::size_t reserved = length + large_page_bytes;
  void* const raw = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = round_up(start, large_page_bytes);
  const std::size_t head = aligned - start;
  const std::size_t tail = reserved - head - length;
  if (head > 0) munmap(raw, head);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
  void* const block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  // A kernel without transparent huge pages refuses the advice; the block then has base pages.
  madvise(block, length, MADV_HUGEPAGE);
#endif
  mapped_bytes = length;
  return block;
}

// The system's base page.
std::size_t base_page_bytes() {
  static const std::size_t bytes = [] {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
  }();
  return bytes;
}

}  // namespace

PageBlock::PageBlock(std::size_t bytes) {
  if (bytes == 0) return;
  if (bytes >= large_page_bytes) {
    data_ = map_large_pages(bytes, mapped_bytes_);
  } else {
    data_ = std::calloc(bytes, 1);
  }
  if (data_ == nullptr) {
    mapped_bytes_ = 0;
    throw std::bad_alloc();
  }
  bytes_ = bytes;
}

PageBlock::~PageBlock() { release(); }

PageBlock::PageBlock(PageBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      mapped_bytes_(std::exchange(other.mapped_bytes_, 0)) {}

PageBlock& PageBlock::operator=(PageBlock&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
    mapped_bytes_ = std::exchange(other.mapped_bytes_, 0);
  }
  return *this;
}

void PageBlock::release() noexcept {
  if (data_ == nullptr) return;
  if (mapped_bytes_ > 0) {
    munmap(data_, mapped_bytes_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  bytes_ = 0;
  mapped_bytes_ = 0;
}

void touch_pages(void* first, std::size_t bytes) {
  if (bytes == 0) return;
  auto* const begin = static_cast<unsigned char*>(first);
  const std::size_t page = base_page_bytes();
  // A write, not a read: a read of an untouched page maps the shared zero page and leaves the
  // page itself to the next write.
  for (std::size_t at = 0; at < bytes; at += page) {
    *reinterpret_cast<volatile unsigned char*>(begin + at) = 0;
  }
  *reinterpret_cast<volatile unsigned char*>(begin + bytes - 1) = 0;
}

}  // namespace kolv
