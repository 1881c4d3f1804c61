// The displacements of the print steps ("..\DISPLT.DAT") and the displacements of embedded truss
// ends, which stand in for their nodes' own entries.

#include <algorithm>
#include <stdexcept>
#include <string>

#include "kolv/format.hpp"
#include "solver/codes.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// The x and y displacement of an embedded truss end from its host's node values, plus its slip.
std::array<float, 2> end_displacement(const std::array<float, 8>& shape, std::span<const float> U, std::size_t x0,
                                      std::size_t y0) {
  // x0 and y0 are the first of eight consecutive x and y values in U. The slip is left to
  // TRUSS_DISP, which adds it to the returned pair.
  float ux = 0.0F;
  float uy = 0.0F;
  for (std::size_t k = 0; k < 8; ++k) {
    ux = ux + shape[k] * U[x0 + k];
    uy = uy + shape[k] * U[y0 + k];
  }
  return {ux, uy};
}

}  // namespace

void ADD_TRUS_DISP(Solver& s, int node, const std::array<float, 2>& displacement) {
  STEPVAR& v = s.STEPVAR;
  // NTDSP rules the length of both lists: entries beyond it are dropped before the search, so a
  // lowered count cannot leave old nodes to be found.
  const auto used = static_cast<std::size_t>(v.NTDSP);
  v.NTDNOD.resize(used);
  v.TDSP.resize(used);
  // The first displacement given for a node stays. This comes before the capacity check, so a
  // repeated node passes even when the list is full.
  if (std::find(v.NTDNOD.begin(), v.NTDNOD.end(), node) != v.NTDNOD.end()) return;
  if (v.NTDSP >= truss_end_capacity) {
    error_stop(s, {" TOO MANY EMBEDDED TRUSS ENDS",
                   " THE DISPLACEMENT OUTPUT HOLDS AT MOST " + std::to_string(truss_end_capacity)});
  }
  v.NTDNOD.push_back(node);
  v.TDSP.push_back(displacement);
  v.NTDSP += 1;
}

void TRUSS_DISP(Solver& s, int IU9, int NEQ, LogicalArray<const float> TU) {
  TrussRecord& r = s.ELREC.truss;
  RecordFile& t9 = s.scratch_unit(IU9);
  // Each call takes the next record of the unit, even when the element adds nothing, so the calls
  // must follow the order of the records.
  if (!read_element_record(t9, r)) throw std::runtime_error("truss record missing on " + t9.path().string());
  // The host values fill U[0] to U[31], x before y and end 1 before end 2. The slips, present only
  // when MS is nonzero, fill U[32] to U[35].
  const std::size_t n = r.MS != 0 ? 36 : r.ME != 0 ? 32 : 4;
  if (n == 4) return;
  std::array<float, 36> U{};
  for (std::size_t k = 0; k < n; ++k) {
    const std::int32_t e = r.LM[k];
    // A freedom without an equation in 1 to NEQ keeps displacement 0.
    if (e >= 1 && e <= NEQ) U[k] = TU(e);
  }
  if (r.IHOST1 != 0) {
    std::array<float, 2> d = end_displacement(r.SN1, U, 0, 8);
    if (r.MS != 0) d = {d[0] + U[32], d[1] + U[33]};
    ADD_TRUS_DISP(s, r.NODEI, d);
  }
  if (r.IHOST2 != 0) {
    std::array<float, 2> d = end_displacement(r.SN2, U, 16, 24);
    if (r.MS != 0) d = {d[0] + U[34], d[1] + U[35]};
    ADD_TRUS_DISP(s, r.NODEJ, d);
  }
}

void write_node_displacement(Solver& s, TextWriter& out, int i, LogicalArray<const std::int32_t> ID,
                             LogicalArray<const float> TU, int NUMNP, int JRENUM,
                             LogicalArray<const std::int32_t> JNT) {
  static const Format node_record("(2X,I5,3X,3E15.5)");
  const STEPVAR& v = s.STEPVAR;
  const auto N = static_cast<std::size_t>(NUMNP);
  const auto listed = v.NTDNOD.begin() + static_cast<std::ptrdiff_t>(v.NTDSP);
  // The number looked up can differ from the number printed: with JRENUM 1 the values come from
  // node JNT(i), while the row still shows i.
  const int n = JRENUM == 1 ? JNT(i) : i;
  float values[3] = {0.0F, 0.0F, 0.0F};
  const auto entry = std::find(v.NTDNOD.begin(), listed, n);
  if (entry != listed) {
    const std::array<float, 2>& d = v.TDSP[static_cast<std::size_t>(entry - v.NTDNOD.begin())];
    // A listed truss end has no rotation of its own, so the third value stays 0.
    values[0] = d[0];
    values[1] = d[1];
  } else {
    for (std::size_t k = 0; k < 3; ++k) {
      // ID holds one block of NUMNP entries per freedom: with NUMNP = 100, the y freedom (k = 1)
      // of node 7 is ID(107).
      const std::int32_t e = ID(k * N + n);
      if (e >= 1) values[k] = TU(e);
    }
  }
  out.write(node_record, {i, values[0], values[1], values[2]});
}

void DPRINT(Solver& s, int KOUT, std::span<const std::int32_t> ID, std::span<const float> TU, int /*NEQ*/, int NUMNP,
            int KSTEP, int JRENUM, std::span<const std::int32_t> JNT) {
  if (KOUT != 0) return;
  TextWriter& out = s.result_unit(unit::DISPLT);
  static const Format form_feed("(A1)");
  static const Format heading(
      "(/,2X,'Nodal Displacements',/,2X,'at Load Step = ',F10.0,/,/,/,/,/,"
      "' Node No         X-displ        Y-displ       Z-rotation ',/)");
  out.write(form_feed, {"\f"});
  out.write(heading, {static_cast<float>(KSTEP)});
  // NCORN limits the rows printed; NUMNP serves only as the block length of ID.
  for (int i = 1; i <= s.INTRULE.NCORN; ++i) write_node_displacement(s, out, i, ID, TU, NUMNP, JRENUM, JNT);
}

}  // namespace kolv
