#pragma once
// BSTATE: the state record of a beam element on the element-state files "T10.TMP" and "T11.TMP",
// 4097 four-byte words (16388 bytes). Word 1 is the element number, all other words are single
// precision. The struct below is the record's byte image member by member; its word offsets are
// checked at compile time. The accessors count from 1, as the beam routines index the tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kolv/record_file.hpp"
#include "solver/codes.hpp"

namespace kolv {

// Fixed sizes of a beam section and of the condensation.
inline constexpr int beam_points = 50;          // main-body points of one row (24 layers, 2 fibres)
inline constexpr int beam_bar_capacity = 5;     // reinforcing-bar layers
inline constexpr int beam_condensed_capacity = 5;
inline constexpr int beam_freedoms = 9;

struct BSTATE {
  std::int32_t NEL = 0;
  // Stiffness rows of the condensed freedoms: entry (i, j), i = 1..5 in condensation order, column
  // j = 1..9 of the element stiffness in condensation order, at index (i-1) + 5(j-1).
  std::array<float, 45> KCOND{};
  std::array<float, 5> FCOND{};  // forces of the condensed freedoms
  std::array<float, 9> UTOT{};   // accumulated local displacements by freedom 1-9
  // Main-body points, five values each (yield flag, Sxx, Sxy, Szz, tension limit), point by point,
  // row by row; their strains (Exx, Exy, Ezz) likewise.
  std::array<float, 1250> SPTM{};
  std::array<float, 750> EPSM{};
  // Reinforcing-bar points (point = bar layer), same layouts.
  std::array<float, 1250> SPTR{};
  std::array<float, 750> EPSR{};
  std::array<float, 6> FREM{};   // end forces in global axes saved at a removal step
  // Section-force rows 1..5: bending moment, thrust, shear and two further values.
  std::array<float, 25> SFOR{};
  std::array<float, 6> EFOR{};   // accumulated end forces of the linear-elastic kernel

  // KCOND(i, j).
  float& kcond(int i, int j) { return KCOND[at(i - 1 + 5 * (j - 1))]; }
  float kcond(int i, int j) const { return KCOND[at(i - 1 + 5 * (j - 1))]; }
  // Value v (1..5) of main-body point p (1..50) of row r (1..5); strain value v (1..3) likewise.
  float& sptm(int v, int p, int r) { return SPTM[point_index(5, v, p, r)]; }
  float sptm(int v, int p, int r) const { return SPTM[point_index(5, v, p, r)]; }
  float& epsm(int v, int p, int r) { return EPSM[point_index(3, v, p, r)]; }
  float epsm(int v, int p, int r) const { return EPSM[point_index(3, v, p, r)]; }
  float& sptr(int v, int p, int r) { return SPTR[point_index(5, v, p, r)]; }
  float sptr(int v, int p, int r) const { return SPTR[point_index(5, v, p, r)]; }
  float& epsr(int v, int p, int r) { return EPSR[point_index(3, v, p, r)]; }
  float epsr(int v, int p, int r) const { return EPSR[point_index(3, v, p, r)]; }
  // Value v (1..5) of section-force row k (1..5).
  float& sfor(int v, int k) { return SFOR[at(v - 1 + 5 * (k - 1))]; }
  float sfor(int v, int k) const { return SFOR[at(v - 1 + 5 * (k - 1))]; }

 private:
  static std::size_t at(int i) { return static_cast<std::size_t>(i); }
  static std::size_t point_index(int values, int v, int p, int r) {
    return at(v - 1 + values * (p - 1) + values * beam_points * (r - 1));
  }
};

inline constexpr std::size_t beam_state_words = 4097;
inline constexpr std::size_t beam_state_bytes = 4 * beam_state_words;

static_assert(sizeof(BSTATE) == beam_state_bytes);
// Word w of the record lies at byte 4(w-1).
static_assert(offsetof(BSTATE, KCOND) == 4 * 1 && offsetof(BSTATE, FCOND) == 4 * 46 &&
              offsetof(BSTATE, UTOT) == 4 * 51 && offsetof(BSTATE, SPTM) == 4 * 60 &&
              offsetof(BSTATE, EPSM) == 4 * 1310 && offsetof(BSTATE, SPTR) == 4 * 2060 &&
              offsetof(BSTATE, EPSR) == 4 * 3310 && offsetof(BSTATE, FREM) == 4 * 4060 &&
              offsetof(BSTATE, SFOR) == 4 * 4066 && offsetof(BSTATE, EFOR) == 4 * 4091);

// The record's byte image and the record of a byte image.
std::array<std::byte, beam_state_bytes> pack(const BSTATE& state);
void unpack(std::span<const std::byte, beam_state_bytes> bytes, BSTATE& state);

// One state record written at the file's position, or read from it (false at the end of the file,
// when the state's content is not defined).
void write_state_record(RecordFile& file, const BSTATE& state);
bool read_state_record(RecordFile& file, BSTATE& state);

}  // namespace kolv
