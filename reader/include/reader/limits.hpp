#pragma once
// The reader's fixed limits and codes, each named once for all chapters.

#include <cstddef>
#include <string>

namespace kolv {

// The most nodes and elements of a model in the standard edition (node count, continuum count,
// element total), the most entries of the expanded activity rows, and the node and element numbers
// that the host mesh of embedded trusses holds.
inline constexpr int node_and_element_limit = 99990;

// The limit as the messages print it.
inline std::string node_and_element_limit_text() { return std::to_string(node_and_element_limit); }

// Element numbers 1 to this have an entry in the element-kind table.
inline constexpr std::size_t element_kind_capacity = 100000;

// Material numbers 1 to this: the continuum materials of chapter 5 and the truss materials of
// chapter 7 (the rows of the preprocessor's material tables).
inline constexpr int material_number_limit = 50;

// The largest count of a loop of the solver that a card sets: the iterations of a load step (NITER,
// card 3.1.2), the sub-increments of a material update (NSUBMAX, card 3.1.2) and the iterations of a
// step that removes elements (card 8.2). A hundred times what the hardest models need, and within
// the five columns in which the programs print iteration counts.
inline constexpr int loop_count_limit = 10000;

// The stop code of a setting file, the project file or any other file that cannot be read.
inline constexpr int file_error_code = 1111;

}  // namespace kolv
