// Material-change histories: the tables of "KVQ7DT.DAT" and their values at a step.

#include <cmath>
#include <string>

#include "kolv/format.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// Reads step-dependent pairs of values into one flat table and looks them up by linear
// interpolation. RMCH fills HTAB with three words per record, the step and two values, and sets
// the record counts in NREC; MCHX relies on both and on the ascending steps that RMCH enforces.
// Bad input or a step past the last record ends in the error stop. Looked-up values smaller in
// size than this limit become exactly 0.
constexpr float negligible = 1.0E-6F;

// Word k (1 to 3) of record j of history h in HTAB(3, JMAX, NHTAB).
std::size_t at(int k, int j, int h, int JMAX) {
  // The index counts from 0 although k, j and h count from 1: with JMAX 5, word 2 of record 3 of
  // history 2 is 1 + 3 * (2 + 5) = 22.
  return static_cast<std::size_t>(k - 1) + 3 * (static_cast<std::size_t>(j - 1) +
                                                static_cast<std::size_t>(JMAX) * static_cast<std::size_t>(h - 1));
}

[[noreturn]] void history_error(Solver& s, const std::string& detail) {
  error_stop(s, {" ERROR IN THE MATERIAL-CHANGE HISTORIES", " " + detail});
}

}  // namespace

void MCHX(Solver& s, int NUMCH, int JMAX, LogicalArray<const std::int32_t> NREC, std::span<const float> HTAB, int step,
          std::array<float, 2>& VAL) {
  // History 0 means no change: both values are 1 and no table is touched.
  if (NUMCH == 0) {
    VAL = {1.0F, 1.0F};
    return;
  }
  const int NHTAB = static_cast<int>(NREC.size());
  if (NUMCH < 0 || NUMCH > NHTAB) {
    history_error(s, "HISTORY " + std::to_string(NUMCH) + " IS NOT IN 1 TO " + std::to_string(NHTAB));
  }
  const int n = NREC(NUMCH);
  // The count is tested first, so the index is formed only from a record number within JMAX; the +
  // 1 turns the last index into a needed size.
  if (n < 1 || n > JMAX || HTAB.size() < at(3, n, NUMCH, JMAX) + 1) {
    history_error(s, "HISTORY " + std::to_string(NUMCH) + " HAS NO RECORDS");
  }
  const float t = static_cast<float>(step);
  const auto s_of = [&](int j) { return HTAB[at(1, j, NUMCH, JMAX)]; };
  // There is no extrapolation past the last record; error_end throws, so the lookup below sees
  // only steps up to it.
  if (t > s_of(n)) {
    static const Format beyond("('0*** Error',' J exceeds JMAX for History Numch  MCH (',I5,')')");
    const FormatItem items[] = {NUMCH};
    for (const std::string& record : format_records(beyond, items)) error_record(s, record);
    error_end(s, IUMS, IUERR, 1);
  }
  // Below the first record the history keeps its first values.
  if (t < s_of(1) || n == 1) {
    VAL = {HTAB[at(2, 1, NUMCH, JMAX)], HTAB[at(3, 1, NUMCH, JMAX)]};
  } else {
    // The first interval that holds t wins, so with steps 2, 5, 5, 8 a lookup at 5 gives the
    // values of the second record.
    int j = 1;
    while (j < n - 1 && !(s_of(j) <= t && t <= s_of(j + 1))) ++j;
    const float s0 = s_of(j);
    const float s1 = s_of(j + 1);
    for (int k = 0; k < 2; ++k) {
      // Between values 1 at step 2 and 3 at step 6, step 3 gives 1 + 1 * 2 / 4 = 1.5.
      const float a0 = HTAB[at(k + 2, j, NUMCH, JMAX)];
      const float a1 = HTAB[at(k + 2, j + 1, NUMCH, JMAX)];
      // Two records at one step value: the step lies on the first.
      VAL[static_cast<std::size_t>(k)] = s1 == s0 ? a0 : a0 + (t - s0) * (a1 - a0) / (s1 - s0);
    }
  }
  for (float& value : VAL) {
    if (std::fabs(value) < negligible) value = 0.0F;
  }
}

void RMCH(Solver& s, int IHTAB, int IFLAG, int JMAX, LogicalArray<std::int32_t> NREC, std::span<float> HTAB) {
  if (IFLAG != 0 || IHTAB <= 0) return;
  const int NHTAB = static_cast<int>(NREC.size());
  for (int k = 1; k <= IHTAB; ++k) {
    const std::string what = "HISTORY TABLE " + std::to_string(k);
    // The number is read straight into the shared step block, which keeps the last history read
    // after the loop.
    int& h = s.STEPVAR.NUMCH;
    read_input(s, what, {&h});
    if (h < 1 || h > NHTAB) {
      error_stop(s, {" ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT",
                     " " + what + ": HISTORY " + std::to_string(h) + " IS NOT IN 1 TO " + std::to_string(NHTAB)});
    }
    int count = 0;
    read_input(s, what + ", RECORD COUNT", {&count});
    if (count < 0 || count > JMAX) {
      error_stop(s, {" ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT",
                     " " + what + ": " + std::to_string(count) + " RECORDS (AT MOST " + std::to_string(JMAX) + ")"});
    }
    // A count of 0 is accepted here, but MCHX stops if that history is looked up. A history given
    // twice takes the later count, and its records are overwritten from the first.
    NREC(h) = count;
    for (int j = 1; j <= count; ++j) {
      read_input(s, what + ", RECORD " + std::to_string(j),
                 {&HTAB[at(1, j, h, JMAX)], &HTAB[at(2, j, h, JMAX)], &HTAB[at(3, j, h, JMAX)]});
      // The lookup interpolates between neighbouring records: their step values must ascend.
      if (j > 1 && !(HTAB[at(1, j - 1, h, JMAX)] <= HTAB[at(1, j, h, JMAX)])) {
        // Equal steps pass and make a jump; the negated comparison also refuses a step that is not
        // a number.
        error_stop(s, {" ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT",
                       " " + what + ": RECORD " + std::to_string(j) + " GOES BACK IN STEP"});
      }
    }
  }
}

}  // namespace kolv
