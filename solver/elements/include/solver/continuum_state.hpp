#pragma once
// CSTATE: the state record of a continuum or joint element on the state files "T10.TMP" and
// "T11.TMP" (234 words, 936 bytes; word n at bytes 4(n-1) to 4n-1). One record per element of kind
// 1, dummy or not, written in element order by every element pass; the stress output reads it
// back. The struct is the record's byte image member by member; the offsets are checked at compile
// time.
//
// A point record (9 words, the same for integration and corner points; words in point_word of
// material_point.hpp): yield flag, SXX, SYY, SXY, SZZ (total stresses, tension positive), TLIM, two
// words the continuum elements leave 0, PPORE. Point (i, j) of a quadrilateral has the i-th rule
// coordinate in the first natural direction and the j-th in the second; point (i, j) of a triangle
// is point (i-1) NGP + j of its rule; with IPT 1 only point (1, 1) is used.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kolv/record_file.hpp"
#include "solver/codes.hpp"

namespace kolv {

inline constexpr int point_record_words = 9;
inline constexpr std::size_t continuum_state_bytes = 936;

struct CSTATE {
  std::int32_t NEL = 0;
  // Integration points: the record of point (i, j) begins at 27(i-1) + 9(j-1).
  std::array<float, 81> SPT{};
  // Total strains exx, eyy, gxy, ezz of point (i, j), from 12(i-1) + 4(j-1).
  std::array<float, 36> EPT{};
  // The element forces saved in the first iteration of a removal step.
  std::array<float, 16> FREM{};
  // Condensation rows of a quadrilateral with incompatible modes: CROWS(r, c), the entry (8+r, c)
  // of the 12 by 12 matrix before condensation, at 4(c-1) + (r-1).
  std::array<float, 48> CROWS{};
  // Corner points 1 to 4: the record of corner k begins at 9(k-1), its strains at 4(k-1).
  std::array<float, 36> SCN{};
  std::array<float, 16> ECN{};

  // The point record and the strains of integration point (i, j) and of corner k (from 1).
  std::span<float, 9> point(int i, int j) { return std::span<float, 9>(SPT.data() + point_offset(i, j), 9); }
  std::span<const float, 9> point(int i, int j) const {
    return std::span<const float, 9>(SPT.data() + point_offset(i, j), 9);
  }
  std::span<float, 4> point_strain(int i, int j) { return std::span<float, 4>(EPT.data() + strain_offset(i, j), 4); }
  std::span<const float, 4> point_strain(int i, int j) const {
    return std::span<const float, 4>(EPT.data() + strain_offset(i, j), 4);
  }
  std::span<float, 9> corner(int k) { return std::span<float, 9>(SCN.data() + corner_offset(k), 9); }
  std::span<const float, 9> corner(int k) const { return std::span<const float, 9>(SCN.data() + corner_offset(k), 9); }
  std::span<float, 4> corner_strain(int k) { return std::span<float, 4>(ECN.data() + 4 * index(k, 4), 4); }
  std::span<const float, 4> corner_strain(int k) const {
    return std::span<const float, 4>(ECN.data() + 4 * index(k, 4), 4);
  }
  float& crow(int r, int c) { return CROWS[4 * index(c, 12) + index(r, 4)]; }
  float crow(int r, int c) const { return CROWS[4 * index(c, 12) + index(r, 4)]; }

 private:
  // i from 1 to n, checked: a point outside the record would overwrite its neighbours.
  static std::size_t index(int i, int n);
  static std::size_t point_offset(int i, int j) { return 27 * index(i, point_grid) + 9 * index(j, point_grid); }
  static std::size_t strain_offset(int i, int j) { return 12 * index(i, point_grid) + 4 * index(j, point_grid); }
  static std::size_t corner_offset(int k) { return 9 * index(k, 4); }
};

static_assert(sizeof(CSTATE) == continuum_state_bytes);
static_assert(offsetof(CSTATE, SPT) == 4 && offsetof(CSTATE, EPT) == 328 && offsetof(CSTATE, FREM) == 472 &&
              offsetof(CSTATE, CROWS) == 536 && offsetof(CSTATE, SCN) == 728 && offsetof(CSTATE, ECN) == 872);

// The record's byte image and the record of a byte image.
std::array<std::byte, continuum_state_bytes> pack(const CSTATE& state);
void unpack(std::span<const std::byte> bytes, CSTATE& state);

// One state record written at the file's position, or read from it (false at the end of the file).
void write_state_record(RecordFile& file, const CSTATE& state);
bool read_state_record(RecordFile& file, CSTATE& state);

}  // namespace kolv
