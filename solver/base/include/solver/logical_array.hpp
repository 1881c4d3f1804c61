#pragma once
// A view of one logical array of the solver's work arrays, indexed from 1 as the routines write
// it: A(i) is the entry i of A, 1 <= i <= size().
//
// The logical arrays lie side by side in one work array, so an index past the end of one reads its
// neighbour without any memory checker noticing. With KOLV_CHECKED_INDICES defined (the sanitizer
// and fuzz builds) every index is checked, and one outside the array ends the process at once with
// a message on standard error: no error handler can take it for an input error. Without it, A(i) is
// exactly data[i - 1].

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ranges>
#include <span>
#include <type_traits>
#include <vector>

namespace kolv {

namespace logical_array_detail {

[[noreturn]] [[gnu::cold]] [[gnu::noinline]] inline void index_outside(const char* name, std::int64_t i,
                                                                       std::size_t size) {
  std::fprintf(stderr, "index %lld outside the logical array %s of %zu entries\n", static_cast<long long>(i),
               name != nullptr ? name : "(unnamed)", size);
  std::fflush(stderr);
  std::abort();
}

}  // namespace logical_array_detail

template <class T>
class LogicalArray {
 public:
  using element_type = T;
  using value_type = std::remove_cv_t<T>;

  constexpr LogicalArray() noexcept = default;

  // From a span or a vector of the same entries (or of non-const entries for a view of const ones).
  template <class U>
    requires std::is_convertible_v<U (*)[], T (*)[]>
  constexpr LogicalArray(std::span<U> entries, const char* name = nullptr) noexcept
      : entries_(entries), name_(name) {}
  template <class U>
    requires std::is_convertible_v<U (*)[], T (*)[]>
  constexpr LogicalArray(std::vector<U>& entries) noexcept : entries_(entries) {}
  template <class U>
    requires std::is_convertible_v<const U (*)[], T (*)[]>
  constexpr LogicalArray(const std::vector<U>& entries) noexcept : entries_(entries) {}
  // A view of const entries from one of non-const entries keeps the name.
  template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U (*)[], T (*)[]>)
  constexpr LogicalArray(LogicalArray<U> other) noexcept : entries_(other.span()), name_(other.name()) {}

  // Entry i, counted from 1.
  constexpr T& operator()(std::int64_t i) const {
#ifdef KOLV_CHECKED_INDICES
    if (i < 1 || static_cast<std::uint64_t>(i) > entries_.size()) {
      logical_array_detail::index_outside(name_, i, entries_.size());
    }
#endif
    return entries_.data()[i - 1];
  }

  constexpr std::size_t size() const noexcept { return entries_.size(); }
  constexpr bool empty() const noexcept { return entries_.empty(); }
  constexpr T* data() const noexcept { return entries_.data(); }
  constexpr std::span<T> span() const noexcept { return entries_; }
  constexpr const char* name() const noexcept { return name_; }
  constexpr T* begin() const noexcept { return entries_.data(); }
  constexpr T* end() const noexcept { return entries_.data() + entries_.size(); }

 private:
  std::span<T> entries_{};
  const char* name_ = nullptr;
};

}  // namespace kolv

// A view: a span may be made of a temporary one.
template <class T>
inline constexpr bool std::ranges::enable_borrowed_range<kolv::LogicalArray<T>> = true;
