#pragma once
// The state record of a truss on the element-state files "T10.TMP" and "T11.TMP": 50 four-byte
// words, written by the truss package in every pass and read by the output. Strains and stresses are
// positive in shortening.

#include <array>
#include <cstddef>
#include <cstdint>

#include "kolv/record_file.hpp"
#include "solver/element_records.hpp"

namespace kolv {

struct TSTATE {
  std::int32_t NEL = 0;    // element number; 0 in a record only initialised and copied through
  std::int32_t ISTAT = 0;  // state code of the truss law, 0 to 7
  float TSIG = 0.0F;       // axial stress of the law (without the thermal term)
  float TEPS = 0.0F;       // total axial strain
  float TEPS0 = 0.0F;      // reference strain of the current branch of the law
  std::array<float, 36> TFREM{};  // force vector saved in iteration 1 of a removal step
  float TLEN = 0.0F;    // stress-free length of the large-displacement strain of a plain truss
  float TBOND = 0.0F;   // bond stress
  float TSLIP = 0.0F;   // accumulated mean axial slip
  float TSLIPP = 0.0F;  // accumulated plastic slip
  float TKSLIP = 0.0F;  // current bond tangent stiffness
  std::array<std::int32_t, 4> unused{};
};

inline constexpr std::size_t truss_state_bytes = 200;
static_assert(sizeof(TSTATE) == truss_state_bytes);
static_assert(offsetof(TSTATE, TSIG) == 8 && offsetof(TSTATE, TFREM) == 20 && offsetof(TSTATE, TLEN) == 164 &&
              offsetof(TSTATE, TKSLIP) == 180);

// The state of the first pass: zero but TSIG = -STRSI, TEPS = -EPS0, TLEN = XL0, TKSLIP = Kslip.
TSTATE initial_truss_state(const TrussRecord& r);

// One state record written at the file's position, or read from it (false at the end of the file).
void write_state_record(RecordFile& file, const TSTATE& t);
bool read_state_record(RecordFile& file, TSTATE& t);

}  // namespace kolv
