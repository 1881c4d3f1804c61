/*
 * Gives the rest of the solver its arrays and files. The array methods cut views out of the work
 * arrays IA, RA and RB, using the starts in layout and the counts in SIZES, so both must be set
 * and the work arrays sized before a call. The views own nothing and go stale if a work array is
 * reallocated. The unit methods turn a channel number into the file object that the Solver holds.
 */
#include <algorithm>
#include <stdexcept>
#include <string>

#include "solver/codes.hpp"
#include "solver/solver.hpp"

namespace kolv {

// Each row ties a channel to its path; result_unit searches this table by channel.
Solver::Solver(Console& program_console)
    : console(program_console),
      results{{{unit::T6, "..\\T6.DAT", {}},
               {unit::T66, "..\\T66.DAT", {}},
               {unit::BEAMSF, "..\\BEAMSF.DAT", {}},
               {unit::BEAMSS, "..\\BEAMSS.DAT", {}},
               {unit::RBARSS, "..\\RBARSS.DAT", {}},
               {unit::CONTSS, "..\\CONTSS.DAT", {}},
               {unit::CONTSSN, "..\\CONTSSN.DAT", {}},
               {unit::DISPLT, "..\\DISPLT.DAT", {}},
               {unit::TRUSS, "..\\TRUSS.DAT", {}}}} {}

// Cuts or pads with blanks so that the line has exactly width characters and nothing of an
// earlier, longer text remains. An index past the last line throws.
void MSGLIN::set(std::size_t i, std::string_view text) {
  std::string& line = lines.at(i);
  line.assign(text.substr(0, std::min(text.size(), width)));
  line.resize(width, ' ');
}

namespace {

// first counts from 1, as the layout does: first = 11 and length = 10 give entries 10 to 19 of the
// vector, which must then hold at least 20. A length of 0 gives an empty view.
template <class T>
std::span<T> carve(std::vector<T>& array, std::int64_t first, std::int64_t length) {
  const auto start = static_cast<std::size_t>(first - 1);
  const auto count = static_cast<std::size_t>(length);
  if (first < 1 || start + count > array.size()) {
    throw std::out_of_range("logical array outside its work array");
  }
  return std::span<T>(array).subspan(start, count);
}

}  // namespace

// Five entries per node, one for each freedom; the product is formed in 64 bits so that a large
// NUMNP cannot overflow an int.
LogicalArray<std::int32_t> Solver::ID() { return {carve(IA, layout.ID, 5 * std::int64_t{SIZES.NUMNP}), "ID"}; }
// Without a renumbering list JNT is empty: it would start where ITYPE starts.
LogicalArray<std::int32_t> Solver::JNT() {
  return {carve(IA, layout.JNT, layout.ITYPE - layout.JNT), "JNT"};
}
LogicalArray<std::int32_t> Solver::ITYPE() { return {carve(IA, layout.ITYPE, SIZES.NUMEL), "ITYPE"}; }
LogicalArray<std::int32_t> Solver::NAC() { return {carve(IA, layout.NAC, SIZES.NUMEL), "NAC"}; }
LogicalArray<std::int32_t> Solver::NDAC() { return {carve(IA, layout.NDAC, SIZES.NUMEL), "NDAC"}; }
LogicalArray<std::int32_t> Solver::IHIS() { return {carve(IA, layout.IHIS, SIZES.NUMEL), "IHIS"}; }
// The length comes from the start of the next array, so LOADI, NREC and LASTNZ must keep this
// order in the layout.
LogicalArray<std::int32_t> Solver::LOADI() {
  return {carve(IA, layout.LOADI, layout.NREC - layout.LOADI), "LOADI"};
}
LogicalArray<std::int32_t> Solver::NREC() { return {carve(IA, layout.NREC, layout.LASTNZ - layout.NREC), "NREC"}; }
LogicalArray<float> Solver::X() { return {carve(RA, layout.X, SIZES.NUMNP), "X"}; }
LogicalArray<float> Solver::Y() { return {carve(RA, layout.Y, SIZES.NUMNP), "Y"}; }
LogicalArray<float> Solver::LOADV() { return {carve(RA, layout.LOADV, SIZES.NLOAD), "LOADV"}; }
LogicalArray<float> Solver::TU() { return {carve(RB, layout.TU, SIZES.NEQ), "TU"}; }
LogicalArray<float> Solver::DU() { return {carve(RB, layout.DU, SIZES.NEQ), "DU"}; }
// LDTAB, TIMES and HTAB lie one behind the other in RB, and N_RB4 bounds the last; moving one
// start changes the length of its neighbour.
LogicalArray<float> Solver::LDTAB() { return {carve(RB, layout.LDTAB, layout.TIMES - layout.LDTAB), "LDTAB"}; }
LogicalArray<float> Solver::TIMES() { return {carve(RB, layout.TIMES, layout.HTAB - layout.TIMES), "TIMES"}; }
LogicalArray<float> Solver::HTAB() { return {carve(RB, layout.HTAB, layout.N_RB4 - layout.HTAB), "HTAB"}; }

TextWriter& Solver::result_unit(int channel) {
  // These two are held outside the results table, so they are matched before the search.
  if (channel == unit::THSTR) return THSTR;
  if (channel == unit::THDIS) return THDIS;
  for (ResultFile& r : results) {
    if (r.channel == channel) return r.file;
  }
  throw std::invalid_argument("no result file on channel " + std::to_string(channel));
}

RecordFile& Solver::scratch_unit(int channel) {
  switch (channel) {
    case unit::T9: return T9;
    case unit::T10: return T10;
    case unit::T11: return T11;
    case unit::T15: return T15;
    // This file belongs to step_start, which SOLVE also uses to gather the corrections of a step.
    case unit::T16: return step_start.file;
    default: throw std::invalid_argument("no scratch file on channel " + std::to_string(channel));
  }
}

}  // namespace kolv
