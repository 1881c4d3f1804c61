// Steps shared by the beam kernels.

#include "beam/beam_kernel_steps.hpp"

#include "solver/array_utilities.hpp"

namespace kolv::beam_steps {

// Supports the beam kernels around their integration: output is zeroed before points are
// accumulated, history values are looked up per material, and the finished K and F are either
// condensed or cut down to one spring freedom. KFORM = 0 marks a pass that forms a stiffness; on
// other passes K is left untouched and condensation relies on rows saved in the state by an
// earlier forming pass.
void clear_kernel_output(BeamKernelContext& c, Vec9& F, Matrix9& K) {
  c.state.SFOR.fill(0.0F);
  for (int j = 0; j < c.record.NDOF; ++j) F[static_cast<std::size_t>(j)] = 0.0;
  if (c.step.KFORM == 0) K.fill(0.0);
  c.work.B1.fill(0.0);
}

int spring_freedom(int ITYPB) {
  switch (ITYPB) {
    case 11: return 1;
    case 12: return 2;
    case 13: return 3;
    case -11: return 4;
    case -12: return 5;
    case -13: return 6;
    default: return 0;
  }
}

void condense_freedoms(BeamKernelContext& c, Matrix9& K, Vec9& F, int IDC, CondensedForces forces) {
  const BeamRecord& r = c.record;
  BSTATE& st = c.state;
  const int NDOF = r.NDOF;
  const int KFORM = c.step.KFORM;
  Matrix9& KS = c.work.KS;
  Vec9& FS = c.work.FS;
  TRNHG(1, NDOF, r.ITYPB, K, KS, F, FS);
  for (int n = IDC; n <= NDOF; ++n) {
    const int i = n - IDC + 1;
    // Row n is saved before STATC runs, because EXTRC later solves these unreduced rows for the
    // condensed increments. With IDC = 7 and NDOF = 9, rows 7 to 9 go to stored rows 1 to 3.
    for (int j = 1; j <= NDOF; ++j) {
      if (KFORM == 0) {
        st.kcond(i, j) = to_single(KS(n, j));
      } else {
        KS(n, j) = st.kcond(i, j);
      }
    }
    const std::size_t at = static_cast<std::size_t>(n - 1);
    // EXTRC starts its right-hand side from FCOND, so a zero here leaves only the stiffness terms
    // in the recovery.
    st.FCOND[static_cast<std::size_t>(i - 1)] = forces == CondensedForces::stored ? to_single(FS[at]) : 0.0F;
    if (forces == CondensedForces::none) FS[at] = 0.0;
  }
  const int bad = STATC(KS, FS, IDC, NDOF, KFORM);
  // STATC reports a position in the reordered system; release_inverse turns it back into the
  // beam's own freedom number.
  if (bad != 0) beam_pivot_stop(c.s, r.NEL, release_inverse(r.ITYPB)[static_cast<std::size_t>(bad - 1)]);
  TRNHG(2, NDOF, r.ITYPB, K, KS, F, FS);
}

void keep_spring(BeamKernelContext& c, Matrix9& K, Vec9& F) {
  const int d = spring_freedom(c.record.ITYPB);
  for (int i = 1; i <= 9; ++i) {
    // For d = 0 no index matches, so all nine forces are cleared.
    if (i != d) F[static_cast<std::size_t>(i - 1)] = 0.0;
  }
  if (c.step.KFORM != 0) return;
  for (int j = 1; j <= 9; ++j) {
    for (int i = 1; i <= 9; ++i) {
      if (i != d || j != d) K(i, j) = 0.0;
    }
  }
}

// Overwrites HVAL in the element's step copy, so the last lookup also sets the factor HVAL[1] that
// the self-weight uses after the kernel returns.
void look_up_history(BeamKernelContext& c, int n) {
  ElementStep& step = c.step;
  step.NUMCH = n;
  MCHX(c.s, n, c.JMAX, c.NREC, c.HTAB, step.KSTEP, step.HVAL);
  MCHX(c.s, n, c.JMAX, c.NREC, c.HTAB, step.KSTEP - c.LAGO, step.HVALO);
}

}  // namespace kolv::beam_steps
