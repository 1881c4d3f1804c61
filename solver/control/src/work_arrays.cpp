/*
 * Divides the solver's work storage into named arrays by computing where each starts, as offsets
 * counted from 1. The arrays lie in groups by number type, and within a group each starts where
 * the one before it ends. place_band chooses whether the band is held in memory,
 * layout_work_arrays takes that choice and builds the layout, and required_dimensions turns a
 * finished layout into array dimensions. Sizes are formed through Size, so that an overflow
 * becomes a reported failure and not a wrapped offset.
 */
#include "solver/work_arrays.hpp"

#include "solver/band_solver.hpp"

#include <limits>
#include <optional>
#include <utility>

namespace kolv {

namespace {

constexpr std::int64_t index_limit = std::numeric_limits<std::int32_t>::max();

// Sums and products of sizes that stop being numbers once one step overflows 64 bits.
class Size {
 public:
  Size(std::int64_t v) : value_(v) {}  // implicit: sizes mix freely with counts
  std::optional<std::int64_t> value() const { return value_; }

  // An empty operand gives an empty result, so an overflow anywhere in a chain survives to the
  // limit check.
  friend Size operator+(Size a, Size b) {
    std::int64_t r = 0;
    if (!a.value_ || !b.value_ || __builtin_add_overflow(*a.value_, *b.value_, &r)) return Size();
    return Size(r);
  }
  friend Size operator*(Size a, Size b) {
    std::int64_t r = 0;
    if (!a.value_ || !b.value_ || __builtin_mul_overflow(*a.value_, *b.value_, &r)) return Size();
    return Size(r);
  }

 private:
  Size() = default;
  std::optional<std::int64_t> value_;
};

}  // namespace

LayoutResult layout_work_arrays(const ModelCounts& c, bool fixed_capacity, BandPlacement placement) {
  LayoutResult result;
  const std::pair<const char*, std::int64_t> counts[] = {
      {"NUMNP", c.NUMNP}, {"NUMEL", c.NUMEL}, {"NLOAD", c.NLOAD}, {"NHTAB", c.NHTAB},
      {"JMAX", c.JMAX},   {"NUMLH", c.NUMLH}, {"NUMSP", c.NUMSP}, {"NEQ", c.NEQ},
      {"MBAND", c.MBAND}};
  // The later limit check tests only the upper side, so a negative count must stop here before it
  // can make arrays overlap.
  for (const auto& [name, value] : counts) {
    if (value < 0) {
      result.failure = std::string("NEGATIVE COUNT ") + name + " = " + std::to_string(value);
      return result;
    }
  }

  // Each size is checked where it is formed, so that every offset below it is a good number.
  const auto checked = [&result](const char* name, Size size, std::int64_t limit) -> std::int64_t {
    // The first failure is kept; later calls return 0, and the offsets formed from those zeros are
    // discarded at the end.
    if (!result.failure.empty()) return 0;
    const auto v = size.value();
    if (!v || *v > limit) {
      result.failure = std::string("WORK ARRAY SIZE ") + name + " IS BEYOND " +
                       std::to_string(limit) + " WORDS";
      return 0;
    }
    return *v;
  };
  const std::int64_t int64_limit = std::numeric_limits<std::int64_t>::max();

  WorkArrayLayout& w = result.layout;
  const Size N = c.NUMNP;
  const Size E = c.NUMEL;
  // With 10 nodes ID takes words 1 to 50. When JRENUM is not 0, JNT takes 51 to 60 and ITYPE
  // starts at 61; otherwise JNT has no words and both start at 51.
  const std::int64_t B = checked("N_IA4", Size(c.JRENUM == 0 ? 5 : 6) * N + 1, index_limit);
  w.ID = 1;
  w.JNT = checked("N_IA4", Size(5) * N + 1, index_limit);
  w.ITYPE = B;
  w.NAC = checked("N_IA4", Size(B) + E, index_limit);
  w.NDAC = checked("N_IA4", Size(B) + Size(2) * E, index_limit);
  w.IHIS = checked("N_IA4", Size(B) + Size(3) * E, index_limit);
  w.LOADI = checked("N_IA4", Size(B) + Size(4) * E, index_limit);
  w.LOADI_words = fixed_capacity ? 5 : 3;
  w.NREC = checked("N_IA4", Size(w.LOADI) + Size(w.LOADI_words) * c.NLOAD, index_limit);
  w.LASTNZ = checked("N_IA4", Size(w.NREC) + c.NHTAB, index_limit);
  // The group totals are one past the last word in use.
  w.N_IA4 = checked("N_IA4", Size(w.LASTNZ) + (fixed_capacity ? c.NEQ : 0), index_limit);

  w.X = 1;
  w.Y = checked("N_RA4", N + 1, index_limit);
  w.LOADV = checked("N_RA4", Size(2) * N + 1, index_limit);
  w.N_RA4 = checked("N_RA4", Size(w.LOADV) + c.NLOAD, index_limit);

  w.TU = 1;
  w.DU = checked("N_RB4", Size(c.NEQ) + 1, index_limit);
  w.LDTAB = checked("N_RB4", Size(2) * c.NEQ + 1, index_limit);
  w.TIMES = checked("N_RB4", Size(w.LDTAB) + (Size(c.NUMLH) + 1) * c.NUMSP, index_limit);
  w.HTAB = checked("N_RB4", Size(w.TIMES) + c.NUMSP, index_limit);
  const Size history_words = c.IHTAB != 0 ? Size(3) * c.JMAX * c.NHTAB : Size(0);
  w.N_RB4 = checked("N_RB4", Size(w.HTAB) + history_words, index_limit);

  w.placement = placement;
  w.BANDK = 1;
  // With NEQ = 1000 and MBAND = 50 the band takes 50000 words in memory but 100 on disk. The
  // product may pass the 32-bit range, hence the wider limit.
  w.band_words = checked("N_RC8",
                         placement == BandPlacement::on_disk ? Size(2) * c.MBAND : Size(c.NEQ) * c.MBAND,
                         int64_limit);
  w.RLOAD = checked("N_RC8", Size(w.band_words) + 1, int64_limit);
  w.N_RC8 = checked("N_RC8", Size(w.RLOAD) + c.NEQ, int64_limit);

  w.N_TOT = checked("N_TOT", Size(4) * (Size(w.N_IA4) + w.N_RA4 + w.N_RB4) + Size(8) * w.N_RC8, int64_limit);
  if (!result.failure.empty()) result.layout = WorkArrayLayout{};
  return result;
}

// The band stays in memory when it fits beside the load vector and its spare word, so that a band
// that exactly fits is solved in memory rather than refused.
BandPlacement place_band(const ModelCounts& counts, std::int64_t MAXD) {
  return band_fits(counts.NEQ, counts.MBAND, band_capacity(MAXD, counts.NEQ)) ? BandPlacement::in_memory
                                                                                : BandPlacement::on_disk;
}

// The real dimension drops the word past the end of the first group: with 10 nodes and no loads
// N_RA4 is 21 for 20 words in use, and the RB arrays follow directly.
RequiredDimensions required_dimensions(const WorkArrayLayout& w) {
  RequiredDimensions r;
  r.integer = w.N_IA4;
  // X, Y and LOADV, then the logical arrays of RB, in one array.
  r.real = w.N_RA4 - 1 + w.N_RB4;
  r.double_precision = w.N_RC8;
  return r;
}

}  // namespace kolv
