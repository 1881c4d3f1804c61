#pragma once
// The four work arrays of the solver and the logical arrays carved out of them: the integer array
// IA, the single-precision arrays RA and RB, and the double-precision array RC (band matrix and
// load vector). Every first index counts from 1, as the routines that receive the logical arrays do.

#include <cstdint>
#include <string>

#include "solver/fixed_capacity.hpp"

namespace kolv {

#ifndef KOLV_FIXED_MAXD
#define KOLV_FIXED_MAXD 22000000
#endif

// The capacities of the fixed-capacity build, in words of the array's type.
struct FixedCapacities {
  std::int64_t MAXI = 9'400'000;  // integer array
  std::int64_t MAXR = 9'400'000;  // single-precision array (the logical arrays of RA and RB)
  std::int64_t MAXD = KOLV_FIXED_MAXD;  // double-precision array (band area and RLOAD)
};
inline constexpr FixedCapacities fixed_capacities{};

// The model counts that size the arrays. NEQ and MBAND are 0 until the node input and the element
// input have given them; the layout is computed again once they are known.
struct ModelCounts {
  std::int64_t NUMNP = 0;
  std::int64_t NUMEL = 0;
  std::int64_t NLOAD = 0;
  std::int64_t NHTAB = 0;
  std::int64_t JMAX = 0;
  std::int64_t NUMLH = 0;
  std::int64_t NUMSP = 0;
  std::int64_t NEQ = 0;
  std::int64_t MBAND = 0;
  int JRENUM = 0;
  int IHTAB = 0;
};

// How the band matrix is held in the fixed-capacity build.
enum class BandPlacement { in_memory, on_disk };

struct WorkArrayLayout {
  // IA (4-byte integers).
  std::int64_t ID = 1;
  std::int64_t JNT = 0;     // points at ITYPE when there is no renumbering list
  std::int64_t ITYPE = 0;
  std::int64_t NAC = 0;
  std::int64_t NDAC = 0;
  std::int64_t IHIS = 0;
  std::int64_t LOADI = 0;
  std::int64_t LOADI_words = 3;  // words per nodal load: 3, or 5 in the fixed-capacity build
  std::int64_t NREC = 0;
  std::int64_t LASTNZ = 0;  // fixed-capacity build: NEQ words behind NREC
  std::int64_t N_IA4 = 0;
  // RA (single precision).
  std::int64_t X = 1;
  std::int64_t Y = 0;
  std::int64_t LOADV = 0;
  std::int64_t N_RA4 = 0;
  // RB (single precision).
  std::int64_t TU = 1;
  std::int64_t DU = 0;
  std::int64_t LDTAB = 0;
  std::int64_t TIMES = 0;
  std::int64_t HTAB = 0;  // the end of RB when there are no history records
  std::int64_t N_RB4 = 0;
  // RC (double precision).
  BandPlacement placement = BandPlacement::in_memory;
  std::int64_t BANDK = 1;
  std::int64_t band_words = 0;  // NEQ*MBAND, or two band rows when the band is on disk
  std::int64_t RLOAD = 0;
  std::int64_t N_RC8 = 0;
  // All four in bytes (4 for each word of IA, RA and RB, 8 for each of RC): the figure of the memory
  // check.
  std::int64_t N_TOT = 0;
};

// The outcome of sizing: the layout, or the reason it cannot be had (a negative count, or a size
// beyond the range of the array's indices).
struct LayoutResult {
  WorkArrayLayout layout;
  std::string failure;  // empty when the layout is good
};

// The layout of the main build, or with fixed_capacity that of the fixed-capacity build (five words
// per nodal load and LASTNZ in IA; the band on disk when placement says so). Sizes are computed in
// 64-bit; IA, RA and RB are indexed by 4-byte integers, so their sizes must stay below 2^31.
LayoutResult layout_work_arrays(const ModelCounts& counts, bool fixed_capacity = false,
                                BandPlacement placement = BandPlacement::in_memory);

// Fixed-capacity build: the band stays in memory when MAXD >= (MBAND+1)*NEQ, compared as reals.
BandPlacement place_band(const ModelCounts& counts, std::int64_t MAXD);

// The dimensions the fixed-capacity build needs, each one more than the last index used.
struct RequiredDimensions {
  std::int64_t integer = 0;
  std::int64_t real = 0;
  std::int64_t double_precision = 0;
  bool fit(const FixedCapacities& capacity) const {
    return integer <= capacity.MAXI && real <= capacity.MAXR && double_precision <= capacity.MAXD;
  }
};
RequiredDimensions required_dimensions(const WorkArrayLayout& fixed_layout);

}  // namespace kolv
