// The displacement update after each solution and, in geometric analyses, the node coordinates and
// element records that follow the displacements; the axis of a beam from its two nodes.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "solver/solver.hpp"

namespace kolv {

// Adds the displacement increments of a solution to the totals and carries them into the node
// coordinates and the stored element geometry. UPDAT narrows the solution into DU, UPCOR adds DU
// to X and Y through the equation numbers in ID, and UPEGM rebuilds the records from the
// coordinates it is given, with NEWCD for the beams. UPEGM must therefore run after UPCOR if the
// records are to follow the new displacements.
void UPDAT(int NKOTYP, int IFLAG, int NEQ, std::span<float> DU, std::span<float> TU, std::span<const double> RLOAD) {
  const auto n = static_cast<std::size_t>(std::max(NEQ, 0));
  for (std::size_t i = 0; i < n; ++i) DU[i] = static_cast<float>(RLOAD[i]);
  // With NKOTYP above 0 and IFLAG 0 the call ends here: DU holds the new increment and TU still
  // the old total.
  if (NKOTYP > 0 && IFLAG == 0) return;
  for (std::size_t i = 0; i < n; ++i) TU[i] = TU[i] + DU[i];
}

void UPCOR(int NUMNP, int /*NEQ*/, std::span<float> X, std::span<float> Y, LogicalArray<const float> DU,
           std::span<const std::int32_t> ID) {
  const auto N = static_cast<std::size_t>(std::max(NUMNP, 0));
  for (std::size_t n = 0; n < N; ++n) {
    const std::int32_t ex = ID[n];
    // ID holds the x numbers of all nodes first, then the y numbers: with NUMNP 3, node 2 uses
    // ID[1] and ID[4]. A number of 0 leaves that coordinate where it is.
    const std::int32_t ey = ID[N + n];
    if (ex != 0) X[n] = X[n] + DU(ex);
    if (ey != 0) Y[n] = Y[n] + DU(ey);
  }
}

namespace {

// The coordinates of a continuum or joint record: the corners, then the mid-side nodes of MIDLST.
void refill_coordinates(ContinuumRecord& r, LogicalArray<const float> X, LogicalArray<const float> Y) {
  const int corners = r.NODES[3] != 0 ? 4 : 3;
  const auto put = [&r, X, Y](int entry, std::int32_t node) {
    const auto at = static_cast<std::size_t>(2 * (entry - 1));
    r.XY[at] = X(node);
    r.XY[at + 1] = Y(node);
  };
  for (int k = 1; k <= corners; ++k) put(k, r.NODES[static_cast<std::size_t>(k - 1)]);
  for (int k = corners + 1; k <= std::min(r.NNODE, 8); ++k) {
    // MIDLST holds positions in NODES, not node numbers. With three corners and NNODE 6, entry 4
    // reads MIDLST[0]; a 5 there selects NODES[4], whose coordinates go to XY[6] and XY[7].
    const std::int32_t position = r.MIDLST[static_cast<std::size_t>(k - corners - 1)];
    put(k, r.NODES[static_cast<std::size_t>(position - 1)]);
  }
}

template <class Record>
void copy_record(RecordFile& from, RecordFile& to, Record& r) {
  if (!read_element_record(from, r)) throw std::runtime_error("element record missing on " + from.path().string());
  write_element_record(to, r);
}

}  // namespace

// The first pass writes the updated records to the IU15 file and the second copies them back, so
// no record is overwritten while the same file is still being read.
void UPEGM(Solver& s, LogicalArray<const float> X, LogicalArray<const float> Y, int NUMNP,
           LogicalArray<const std::int32_t> ITYPE, int NUMEL, int IU9, int IU15) {
  RecordFile& t9 = s.scratch_unit(IU9);
  RecordFile& t15 = s.scratch_unit(IU15);
  t15.rewind();
  t9.rewind();
  ELREC& buffers = s.ELREC;
  for (int e = 1; e <= NUMEL; ++e) {
    const int t = ITYPE(e);
    switch (t < 0 ? -t : t) {
      case 1: {
        ContinuumRecord& r = buffers.continuum;
        if (!read_element_record(t9, r)) throw std::runtime_error("element record missing on " + t9.path().string());
        // A negative type keeps its old geometry, but its record is still copied to hold its place
        // in the sequence.
        if (t > 0) refill_coordinates(r, X, Y);
        write_element_record(t15, r);
        break;
      }
      case 2: {
        BeamRecord& r = buffers.beam;
        if (!read_element_record(t9, r)) throw std::runtime_error("element record missing on " + t9.path().string());
        if (t > 0) NEWCD(X, Y, NUMNP, r.NODEI, r.NODEJ, r.XLEN, r.COSA, r.SINA, r.XI, r.YI);
        write_element_record(t15, r);
        break;
      }
      case 3: copy_record(t9, t15, buffers.truss); break;
      // Other types have no record; both passes must skip the same ones or the files fall out of
      // step.
      default: break;
    }
  }
  t15.rewind();
  t9.rewind();
  for (int e = 1; e <= NUMEL; ++e) {
    const int t = ITYPE(e);
    switch (t < 0 ? -t : t) {
      case 1: copy_record(t15, t9, buffers.continuum); break;
      case 2: copy_record(t15, t9, buffers.beam); break;
      case 3: copy_record(t15, t9, buffers.truss); break;
      default: break;
    }
  }
}

void NEWCD(LogicalArray<const float> X, LogicalArray<const float> Y, int NUMNP, int I, int J, float& XLEN, float& COSA,
           float& SINA, float& XI, float& YI) {
  if (I < 1 || J < 1 || I > NUMNP || J > NUMNP || static_cast<std::size_t>(NUMNP) > X.size() ||
      static_cast<std::size_t>(NUMNP) > Y.size()) {
    throw std::out_of_range("NEWCD: node outside the coordinate arrays");
  }
  const float dx = X(J) - X(I);
  const float dy = Y(J) - Y(I);
  // For dx 3 and dy 4 the length is 5, the cosine 0.6 and the sine 0.8.
  XLEN = std::sqrt(dx * dx + dy * dy);
  COSA = dx / XLEN;
  SINA = dy / XLEN;
  XI = X(I);
  YI = Y(I);
}

}  // namespace kolv
