#pragma once
// The displacements of embedded truss ends: an end inside a host element follows the host's nodes
// through the host shape values (and, with bond slip, its own slip freedoms), so its own entries in
// the accumulated displacements say nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "solver/element_records.hpp"

namespace kolv {

struct TrussEndDisplacement {
  std::int32_t node = 0;  // internal node number of the end
  float ux = 0.0F;
  float uy = 0.0F;
};

// The ends of truss record r that have a host (end I first), with their displacements from the
// accumulated displacements TU (by equation number; a number of 0 or less is a fixed freedom).
// Returns how many of ends were filled: 0 for a plain truss, else 0 to 2.
std::size_t embedded_end_displacements(const TrussRecord& r, std::span<const float> TU,
                                       std::array<TrussEndDisplacement, 2>& ends);

}  // namespace kolv
