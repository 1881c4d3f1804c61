#pragma once
// The preprocessor's seven work arrays (the block ALLOCATABLE_A) and the partitions carved from its
// integer and real work arrays. Every array is indexed from 1 as the routines use it: element 0 of a
// vector is not used, so an array of n + 1 elements holds the entries 1 to n.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace kolv {

// The largest work array, in four-byte words, that the preprocessor asks for.
inline constexpr std::int64_t MTOTL_words = 10000000000LL;

// The model sizes that the arrays are carved by (a negative size counts as 0).
struct ArraySizes {
  std::int64_t NUMNP = 0;  // highest node number of the node cards (the count of card 4.1 at first)
  std::int64_t q = 0;      // quadratic-element flag: the node tables hold (2q+1) x NUMNP nodes
  std::int64_t NUMEL = 0;  // element numbers
  std::int64_t NCONT = 0;  // continuum element numbers
  std::int64_t activity_rows = 0;    // K
  std::int64_t largest_history = 0;  // H
  std::int64_t largest_NSTMCH = 0;   // P
  std::int64_t NLOAD = 0;
  std::int64_t NUMLH = 0;
  std::int64_t NUMSP = 0;
  std::int64_t history_elements = 0;  // E
  std::int64_t history_nodes = 0;     // D
  std::int64_t print_steps = 0;       // S
  std::int64_t u = 1;  // 0: the first pass leaves out the partitions only the second pass needs
};

// Product of sizes: 0 when a factor is 0 or below; held at a size that no memory holds when the
// product would overflow.
std::int64_t size_product(std::initializer_list<std::int64_t> factors);
inline constexpr std::int64_t size_overflow = std::int64_t{1} << 62;

// Node numbers the node tables hold: (2q+1) x NUMNP.
std::int64_t node_numbers(const ArraySizes& s);

enum class IntegerPartition : std::size_t {
  element_order,
  activity_1,
  activity_2,
  activity_3,
  activity_4,
  history_numbers,
  corner_pairs,
  load_records,
  history_elements,
  history_nodes,
  list_sort,
  reference_nodes,
  print_steps,
};
inline constexpr std::size_t integer_partition_count = 13;

enum class RealPartition : std::size_t {
  element_reals,  // THIC and DEN of each continuum element number
  first_row,      // first edge-traction row of each element number
  history_table,
  edge_tractions,
  sorted_edge_tractions,
  load_magnitudes,
  time_points,
  load_time_table,
  x,
  y,
  thickness_factors,
};
inline constexpr std::size_t real_partition_count = 11;

inline constexpr std::int64_t edge_traction_values = 40000;  // 5000 rows of eight

// Partition starts and lengths; the first partition starts at element 1 and each of the others
// where the one before ends. The array holds the sum of the lengths plus one.
template <std::size_t N>
struct PartitionLayout {
  std::array<std::int64_t, N> start{};
  std::array<std::int64_t, N> length{};
  std::int64_t array_size() const { return start[N - 1] + length[N - 1]; }
};
using IntegerLayout = PartitionLayout<integer_partition_count>;
using RealLayout = PartitionLayout<real_partition_count>;

IntegerLayout integer_partitions(const ArraySizes& s);
RealLayout real_partitions(const ArraySizes& s);

// Array sizes in elements (the spare element included).
std::int64_t node_code_array_size(const ArraySizes& s);
std::int64_t node_flag_array_size(const ArraySizes& s);
std::int64_t element_kind_array_size(const ArraySizes& s);
std::int64_t element_table_size(const ArraySizes& s);
std::int64_t renumbering_table_size(const ArraySizes& s);

struct ALLOCATABLE_A {
  std::vector<std::int8_t> node_codes;     // IDX, IDY, IDT, IEX, IEY of node n at 5n-4 to 5n
  std::vector<std::uint8_t> node_flags;    // 255: no equation; 1: in use
  std::vector<std::int16_t> element_kinds; // 1, 2, 3 continuum, beam, truss; negative: inactive
  std::vector<std::int32_t> integer_work;
  std::vector<float> real_work;
  std::vector<std::int32_t> element_table;  // nine integers per element, element e at 9e-8 to 9e
  std::vector<std::int32_t> renumbering;    // the new number of each node
  IntegerLayout integer_parts;
  RealLayout real_parts;

  std::span<std::int32_t> partition(IntegerPartition k);
  std::span<float> partition(RealPartition k);
};

// The array helpers: N values set to 0 or copied; nothing happens when N is 0 or below. N beyond
// the arrays is a fault of the program (std::out_of_range), never a write past them.
void IZERO(std::span<std::int32_t> A, std::int64_t N);
void SZERO(std::span<float> A, std::int64_t N);
template <class T>
  requires(sizeof(T) == 4 && std::is_trivially_copyable_v<T>)
void DTCOPY(std::span<const T> A, std::span<T> B, std::int64_t N) {
  if (N <= 0) return;
  const auto n = static_cast<std::size_t>(N);
  if (n > A.size() || n > B.size()) throw std::out_of_range("DTCOPY: " + std::to_string(N) + " values");
  for (std::size_t i = 0; i < n; ++i) B[i] = A[i];
}

}  // namespace kolv
