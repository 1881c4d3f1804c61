// Allocating the seven work arrays for the first pass, and again for the second.

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv {

namespace {

constexpr int memory_stop_code = 1;

[[noreturn]] void not_enough_memory(Preprocessor& p, std::string_view array, std::int64_t bytes) {
  const std::vector<std::string> lines = {std::string(header_52), " Not enough memory for the " + std::string(array),
                                          " of " + std::to_string(bytes) + " bytes"};
  input_error_lines(p.frame, lines, lines.size(), memory_stop_code);
}

// Replaces the array by one of the given number of elements, all zero. More than the preprocessor
// may ask for, or more than the system gives, is not enough memory.
template <class T>
void allocate(Preprocessor& p, std::vector<T>& array, std::int64_t elements, std::string_view name) {
  const std::int64_t bytes = size_product({elements, static_cast<std::int64_t>(sizeof(T))});
  array = {};
  if (bytes > p.memory_limit_bytes || static_cast<std::uint64_t>(elements) > array.max_size()) {
    not_enough_memory(p, name, bytes);
  }
  try {
    array.assign(static_cast<std::size_t>(elements), T{});
  } catch (const std::bad_alloc&) {
    not_enough_memory(p, name, bytes);
  } catch (const std::length_error&) {
    not_enough_memory(p, name, bytes);
  }
}

// An array that is still allocated and large enough stays as it is.
template <class T>
void allocate_again(Preprocessor& p, std::vector<T>& array, std::int64_t elements, std::string_view name) {
  if (!array.empty() && static_cast<std::int64_t>(array.size()) >= elements) return;
  allocate(p, array, elements, name);
}

}  // namespace

ArraySizes first_pass_sizes(const Preprocessor& p) {
  const ModelDimensions& d = p.dims;
  ArraySizes s;
  s.NUMNP = p.main.NUMNP;
  s.q = p.q;
  s.NUMEL = p.main.NUMEL;
  s.NCONT = d.NCONT;
  s.activity_rows = d.activity_rows;
  s.largest_history = p.main.H;
  s.largest_NSTMCH = p.main.P;
  s.NLOAD = d.NLOAD;
  s.NUMLH = p.main.NUMLH;
  s.NUMSP = p.main.NUMSP;
  s.history_elements = d.history_elements;
  s.history_nodes = d.history_nodes;
  s.print_steps = d.print_steps;
  s.u = p.IDMAL != 0 ? 1 : 0;
  return s;
}

ArraySizes second_pass_sizes(const Preprocessor& p) {
  ArraySizes s = p.sizes;
  s.NUMNP = p.main.NUMNP;
  s.q = p.q;
  s.u = 1;
  return s;
}

void allocate_work_arrays(Preprocessor& p) {
  p.sizes = first_pass_sizes(p);
  const ArraySizes& s = p.sizes;
  ALLOCATABLE_A& a = p.arrays;
  a.integer_parts = integer_partitions(s);
  a.real_parts = real_partitions(s);
  allocate(p, a.node_codes, node_code_array_size(s), "node-code array");
  deck::checkpoint(p, 0.21F);
  allocate(p, a.node_flags, node_flag_array_size(s), "node-flag array");
  deck::checkpoint(p, 0.22F);
  allocate(p, a.element_kinds, element_kind_array_size(s), "element-kind array");
  deck::checkpoint(p, 0.23F);
  allocate(p, a.integer_work, a.integer_parts.array_size(), "integer work array");
  deck::checkpoint(p, 0.24F);
  allocate(p, a.real_work, a.real_parts.array_size(), "real work array");
  deck::checkpoint(p, 0.25F);
  allocate(p, a.element_table, element_table_size(s), "element table");
  deck::checkpoint(p, 0.26F);
  allocate(p, a.renumbering, renumbering_table_size(s), "renumbering table");
  deck::checkpoint(p, 0.27F);
}

void recreate_work_arrays(Preprocessor& p) {
  const ArraySizes s = second_pass_sizes(p);
  ALLOCATABLE_A& a = p.arrays;
  const IntegerLayout layout = integer_partitions(s);
  // The mid-side nodes that pass 1 made may outnumber the room of 2 x NUMNP that the sizes give
  // them (a quadratic triangle mesh has about three edges per node).
  const std::int64_t nodes = std::max(node_numbers(s), static_cast<std::int64_t>(p.main.NUMNP) + p.main.NMID);
  allocate_again(p, a.node_codes, std::max(node_code_array_size(s), size_product({5, nodes}) + 1),
                 "node-code array");
  deck::checkpoint(p, 0.31F);
  allocate_again(p, a.integer_work, layout.array_size(), "integer work array");
  deck::checkpoint(p, 0.32F);
  allocate_again(p, a.element_table, element_table_size(s), "element table");
  deck::checkpoint(p, 0.33F);
  a.integer_parts = layout;
  p.sizes = s;
}

}  // namespace kolv
