#pragma once
// The elastica table: the post-buckling path of a pinned elastic strut. Row i (from 0) is the
// buckled strut whose ends have rotated by i degrees, 0 to 130:
// X the end shortening caused by bending over the length, Delta/L;
// Y the load ratio P L^2/(E I), from pi^2 at row 0;
// Z the mid-length bending-moment ratio M L/(E I).
// All three columns increase strictly with the row. The strut buckling law and the strut set-up at
// input read it.

#include <array>
#include <cstddef>

namespace kolv {

inline constexpr std::size_t elastica_rows = 131;

extern const std::array<double, elastica_rows> elastica_X;
extern const std::array<double, elastica_rows> elastica_Y;
extern const std::array<double, elastica_rows> elastica_Z;

}  // namespace kolv
