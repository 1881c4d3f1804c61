/*
 * Computes from the model's counts how long the work arrays must be and how the integer and real
 * ones are divided, then hands out the partitions as spans. Sizes that grow too large stop at
 * size_overflow instead of wrapping, so the allocation sees a huge request and not a small wrong
 * one. A layout has to be stored, and its array allocated to match, before partition() is called.
 * The spans share the array's storage and do not survive its reallocation.
 */
#include "preprocessor/work_arrays.hpp"

#include <algorithm>
#include <string>

namespace kolv {

namespace {

// Expects summands of zero or more; comparing before adding means the sum is formed only when it
// fits.
std::int64_t add_sizes(std::int64_t a, std::int64_t b) {
  return a > size_overflow - b ? size_overflow : a + b;
}

std::int64_t not_negative(std::int64_t n) { return std::max<std::int64_t>(n, 0); }

// Starts count from 1 because element 0 stays unused. Lengths 10, 0 and 20 give starts 1, 11 and
// 11: an empty partition takes no room.
template <std::size_t N>
void set_starts(PartitionLayout<N>& layout) {
  std::int64_t start = 1;
  for (std::size_t k = 0; k < N; ++k) {
    layout.start[k] = start;
    start = add_sizes(start, layout.length[k]);
  }
}

template <class T, std::size_t N>
std::span<T> carve(std::vector<T>& array, const PartitionLayout<N>& layout, std::size_t k) {
  const std::int64_t start = layout.start[k];
  const std::int64_t length = layout.length[k];
  // Returned before the range check, so an empty partition can be asked for even when its array
  // was never allocated.
  if (length == 0) return {};
  // The last element is start + length - 1: start 11 with length 20 needs an array of at least 31.
  if (start < 1 || start + length > static_cast<std::int64_t>(array.size())) {
    throw std::out_of_range("work array partition " + std::to_string(k + 1) + " lies outside its array");
  }
  return std::span<T>(array).subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

}  // namespace

std::int64_t size_product(std::initializer_list<std::int64_t> factors) {
  // All factors are looked at first, so a zero or negative one gives 0 even where the others would
  // overflow, and the division below never meets a zero.
  for (const std::int64_t f : factors) {
    if (f <= 0) return 0;
  }
  std::int64_t product = 1;
  for (const std::int64_t f : factors) {
    if (product > size_overflow / f) return size_overflow;
    product *= f;
  }
  return product;
}

// NUMNP 100 gives 100 numbers with q = 0 and 300 with q = 1.
std::int64_t node_numbers(const ArraySizes& s) { return size_product({s.NUMNP, 2 * s.q + 1}); }

IntegerLayout integer_partitions(const ArraySizes& s) {
  IntegerLayout layout;
  auto& length = layout.length;
  const auto at = [](IntegerPartition k) { return static_cast<std::size_t>(k); };
  const bool activity = s.activity_rows > 0;
  length[at(IntegerPartition::element_order)] = not_negative(s.NUMEL);
  for (const auto column : {IntegerPartition::activity_1, IntegerPartition::activity_2,
                            IntegerPartition::activity_3, IntegerPartition::activity_4}) {
    // With u = 0 this and the other lengths scaled by u become 0, so those partitions are empty
    // spans.
    length[at(column)] = activity ? size_product({s.u, s.NUMEL}) : 0;
  }
  length[at(IntegerPartition::history_numbers)] =
      activity && s.largest_history > 0 ? size_product({s.u, s.largest_history}) : 0;
  length[at(IntegerPartition::corner_pairs)] = s.q != 0 ? size_product({6, s.NUMNP}) : 0;
  length[at(IntegerPartition::load_records)] = size_product({3, s.NLOAD, s.u});
  length[at(IntegerPartition::history_elements)] = size_product({s.history_elements, s.u});
  length[at(IntegerPartition::history_nodes)] = size_product({s.history_nodes, s.u});
  // One scratch partition serves the longest of three lists: 40, 25 and 60 entries give 60 times
  // u.
  length[at(IntegerPartition::list_sort)] =
      size_product({std::max({s.history_elements, s.history_nodes, s.print_steps}), s.u});
  length[at(IntegerPartition::reference_nodes)] = not_negative(s.NUMNP);
  length[at(IntegerPartition::print_steps)] = size_product({s.print_steps, s.u});
  // Must follow every length, since each start is the sum of the lengths before it.
  set_starts(layout);
  return layout;
}

RealLayout real_partitions(const ArraySizes& s) {
  RealLayout layout;
  auto& length = layout.length;
  const auto at = [](RealPartition k) { return static_cast<std::size_t>(k); };
  const std::int64_t nodes = node_numbers(s);
  length[at(RealPartition::element_reals)] = size_product({2, s.NCONT});
  length[at(RealPartition::first_row)] = not_negative(s.NUMEL);
  length[at(RealPartition::history_table)] =
      s.activity_rows > 0 && s.largest_history > 0 ? size_product({3, s.largest_history, s.largest_NSTMCH}) : 0;
  // The two traction partitions have a fixed length, whatever the model's size.
  length[at(RealPartition::edge_tractions)] = edge_traction_values;
  length[at(RealPartition::sorted_edge_tractions)] = edge_traction_values;
  length[at(RealPartition::load_magnitudes)] = not_negative(s.NLOAD);
  length[at(RealPartition::time_points)] = not_negative(s.NUMSP);
  // NUMLH 3 and NUMSP 50 give 200 values, 4 for each of the 50.
  length[at(RealPartition::load_time_table)] = size_product({s.NUMLH + 1, s.NUMSP});
  length[at(RealPartition::x)] = nodes;
  length[at(RealPartition::y)] = nodes;
  length[at(RealPartition::thickness_factors)] = nodes;
  set_starts(layout);
  return layout;
}

// The added 1 is the unused element 0: 300 node numbers need 1501 elements, the last code being
// entry 1500.
std::int64_t node_code_array_size(const ArraySizes& s) { return add_sizes(size_product({5, node_numbers(s)}), 1); }
std::int64_t node_flag_array_size(const ArraySizes& s) { return add_sizes(node_numbers(s), 1); }
std::int64_t element_kind_array_size(const ArraySizes& s) { return add_sizes(not_negative(s.NUMEL), 1); }
std::int64_t element_table_size(const ArraySizes& s) { return add_sizes(size_product({9, s.NUMEL}), 1); }
std::int64_t renumbering_table_size(const ArraySizes& s) { return add_sizes(node_numbers(s), 1); }

std::span<std::int32_t> ALLOCATABLE_A::partition(IntegerPartition k) {
  return carve(integer_work, integer_parts, static_cast<std::size_t>(k));
}

std::span<float> ALLOCATABLE_A::partition(RealPartition k) {
  return carve(real_work, real_parts, static_cast<std::size_t>(k));
}

void IZERO(std::span<std::int32_t> A, std::int64_t N) {
  if (N <= 0) return;
  // Checked before anything is written, so a count beyond the span throws and leaves the values as
  // they were; the cast is sound because N is positive here.
  if (static_cast<std::uint64_t>(N) > A.size()) throw std::out_of_range("IZERO: " + std::to_string(N) + " values");
  std::fill_n(A.begin(), N, 0);
}

void SZERO(std::span<float> A, std::int64_t N) {
  if (N <= 0) return;
  if (static_cast<std::uint64_t>(N) > A.size()) throw std::out_of_range("SZERO: " + std::to_string(N) + " values");
  std::fill_n(A.begin(), N, 0.0F);
}

}  // namespace kolv
