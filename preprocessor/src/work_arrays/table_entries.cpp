// The entries of the node and element tables by number, and how many of them the tables hold.

#include <algorithm>
#include <string>

#include "preprocessor/preprocessor.hpp"

namespace kolv {

namespace {

// Turns node and element numbers, counted from 1, into references to entries of the work arrays,
// and throws std::out_of_range for a number the table does not hold. Whole vectors leave element 0
// unused, while partitions are spans whose entry 1 sits at offset 0, so each kind has its own
// lookup helper. The references point into the arrays' storage and dangle once that array is
// reallocated. The capacity methods derive from the array sizes and partition lengths which
// numbers can be looked up.
[[noreturn]] void outside(const char* table, std::int64_t number) {
  throw std::out_of_range(std::string(table) + ": entry " + std::to_string(number) + " lies outside the table");
}

// Entry i (from 1) of an array whose element 0 is not used.
template <class T>
T& array_entry(std::vector<T>& array, std::int64_t i, const char* table) {
  if (i < 1 || i >= static_cast<std::int64_t>(array.size())) outside(table, i);
  return array[static_cast<std::size_t>(i)];
}

// Entry i (from 1) of a partition.
template <class T>
T& partition_entry(std::span<T> part, std::int64_t i, const char* table) {
  if (i < 1 || i > static_cast<std::int64_t>(part.size())) outside(table, i);
  return part[static_cast<std::size_t>(i - 1)];
}

// Numbers an array holds at `per` entries a number (element 0 not used).
template <class T>
std::int64_t numbers_held(const std::vector<T>& array, std::int64_t per) {
  // The empty case comes first because size() - 1 is unsigned and would wrap; 51 elements at 5 a
  // number hold 10 numbers.
  return array.empty() ? 0 : static_cast<std::int64_t>(array.size() - 1) / per;
}

}  // namespace

std::int8_t& Preprocessor::node_code(std::int64_t n, int k) {
  // An unchecked k of 6 would silently reach code 1 of node n + 1.
  if (k < 1 || k > 5 || n < 1) outside("node codes", n);
  // Five codes lie together per node: code 2 of node 3 is entry 12.
  return array_entry(arrays.node_codes, 5 * (n - 1) + k, "node codes");
}
std::uint8_t& Preprocessor::node_flag(std::int64_t n) { return array_entry(arrays.node_flags, n, "node flags"); }
float& Preprocessor::X(std::int64_t n) { return partition_entry(arrays.partition(RealPartition::x), n, "X"); }
float& Preprocessor::Y(std::int64_t n) { return partition_entry(arrays.partition(RealPartition::y), n, "Y"); }
float& Preprocessor::thickness_factor(std::int64_t n) {
  return partition_entry(arrays.partition(RealPartition::thickness_factors), n, "thickness factors");
}
std::int32_t& Preprocessor::reference_node(std::int64_t n) {
  return partition_entry(arrays.partition(IntegerPartition::reference_nodes), n, "reference nodes");
}
std::int16_t& Preprocessor::element_kind(std::int64_t e) {
  return array_entry(arrays.element_kinds, e, "element kinds");
}
std::int32_t& Preprocessor::element_value(std::int64_t e, int k) {
  // Checked before flattening, since k = 10 would be value 1 of the next element.
  if (k < 1 || k > 9 || e < 1) outside("element table", e);
  return array_entry(arrays.element_table, 9 * (e - 1) + k, "element table");
}
// THIC and DEN alternate in one partition: element 4 has them at entries 7 and 8.
float& Preprocessor::THIC(std::int64_t e) {
  if (e < 1) outside("element reals", e);
  return partition_entry(arrays.partition(RealPartition::element_reals), 2 * e - 1, "element reals");
}
float& Preprocessor::DEN(std::int64_t e) {
  if (e < 1) outside("element reals", e);
  return partition_entry(arrays.partition(RealPartition::element_reals), 2 * e, "element reals");
}
float& Preprocessor::first_row(std::int64_t e) {
  return partition_entry(arrays.partition(RealPartition::first_row), e, "first-row index");
}
std::int32_t& Preprocessor::element_order(std::int64_t i) {
  return partition_entry(arrays.partition(IntegerPartition::element_order), i, "element order list");
}

// The smallest table decides, as a node number must be valid in all of them; y and the thickness
// factors are laid out as long as x.
std::int64_t Preprocessor::node_capacity() const {
  const auto x = static_cast<std::int64_t>(arrays.real_parts.length[static_cast<std::size_t>(RealPartition::x)]);
  return std::min({numbers_held(arrays.node_codes, 5), numbers_held(arrays.node_flags, 1), x});
}

std::int64_t Preprocessor::element_capacity() const {
  const auto rows = arrays.real_parts.length[static_cast<std::size_t>(RealPartition::first_row)];
  return std::min({numbers_held(arrays.element_kinds, 1), numbers_held(arrays.element_table, 9), rows});
}

// Two reals belong to each element, so the partition length is halved.
std::int64_t Preprocessor::continuum_capacity() const {
  return std::min(arrays.real_parts.length[static_cast<std::size_t>(RealPartition::element_reals)] / 2,
                  element_capacity());
}

std::int64_t Preprocessor::order_capacity() const {
  return arrays.integer_parts.length[static_cast<std::size_t>(IntegerPartition::element_order)];
}

}  // namespace kolv
