// BELPC: the beam element package, with the rotation to global axes and the restoring of the
// condensed freedoms.

#include "solver/beam_package.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kolv/format.hpp"
#include "solver/array_utilities.hpp"
#include "solver/beam_finiteness.hpp"
#include "solver/beam_output.hpp"
#include "solver/codes.hpp"
#include "solver/element_frame.hpp"
#include "solver/shell_strip.hpp"

namespace kolv {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i - 1); }

// The temperature strains of a beam for its kernel (TEMPGET over the section depth, the sum of the
// zone thicknesses): none unless the beam has a temperature material. A heated beam needs a section
// depth for its curvature.
BeamTemperature beam_temperature(Solver& s, const BeamRecord& r) {
  const TEMPDAT& T = s.TEMPDAT;
  if (!heated(T, r.NEL)) return BeamTemperature{};
  const float depth = r.THZ[0] + r.THZ[1] + r.THZ[2];
  if (!(depth > 0.0F)) {
    error_stop(s, {" ERROR IN THE TEMPERATURE LOADS",
                   " BEAM " + std::to_string(r.NEL) + " HAS A TEMPERATURE MATERIAL BUT NO SECTION DEPTH"});
  }
  const ThermalStrains t = TEMPGET(T, r.NEL, depth);
  return BeamTemperature{true, t.EPST, t.CURVT, t.EPST0, t.CURVT0};
}

// The state of a beam that enters the analysis: all zero but its number and the tension limits of
// its main-body points at every station of the beam rule, taken from the material of each point's
// zone.
void initialise_state(const Solver& s, const BeamRecord& r, BSTATE& st) {
  st = BSTATE{};
  st.NEL = r.NEL;
  const auto& N = r.NLAY;
  const int NL = N[0] + N[1] + N[2];
  const auto limit = [&s, &r](int zone) { return s.MATTAB.BMAT[r.MATZ[static_cast<std::size_t>(zone)]][9]; };
  int lowest = -1;
  int highest = -1;
  for (int z = 0; z < 3; ++z) {
    if (N[static_cast<std::size_t>(z)] <= 0) continue;
    if (lowest < 0) lowest = z;
    highest = z;
  }
  for (int row = 1; row <= r.NGPB; ++row) {
    int p = 1;
    for (int z = 0; z < 3; ++z) {
      for (int j = 0; j < 2 * N[static_cast<std::size_t>(z)]; ++j) st.sptm(5, p++, row) = limit(z);
    }
    if (lowest >= 0) {
      st.sptm(5, 2 * NL + 1, row) = limit(lowest);
      st.sptm(5, 2 * NL + 2, row) = limit(highest);
    }
  }
}

[[noreturn]] void not_finite_stop(Solver& s, int NEL) {
  static const Format head("('0*** Error',' Forces of beam element (',I5,') not finite')");
  error_stop(s, format_records(head, std::initializer_list<FormatItem>{NEL}));
}

bool all_finite(const Vec9& F, const Matrix9& K, bool with_K) {
  for (int i = 1; i <= 6; ++i) {
    if (!std::isfinite(F[at(i)])) return false;
    if (!with_K) continue;
    for (int j = 1; j <= 6; ++j) {
      if (!std::isfinite(K(i, j))) return false;
    }
  }
  return true;
}

}  // namespace

BeamKernel select_beam_kernel(const Solver& s) {
  switch (s.CONTROL.KBEAM) {
    case elastic_beam_kernel: return BELEM_E;
    // The elastic shell strip when value 3 of the first main-body and bar materials are both -1,
    // else the nonlinear one.
    case shell_strip_kernel: {
      const bool elastic = s.MATTAB.BMAT[1][2] == -1.0F && s.MATTAB.RMAT[1][2] == -1.0F;
      return elastic ? BELEM_AE : BELEM_A;
    }
    default: return BELEM;
  }
}

void ROTAT(Matrix9& K, Vec9& V, double C, double S, int NDOF, int MODE, int IVEC) {
  if (IVEC == 1) {
    for (const std::size_t base : {std::size_t{0}, std::size_t{3}}) {
      const double a = V[base];
      const double b = V[base + 1];
      V[base] = C * a + S * b;
      V[base + 1] = C * b - S * a;
    }
    return;
  }
  if (MODE == 1 || MODE == 2) {
    for (const int first : {1, 4}) {
      const int second = first + 1;
      for (int i = 1; i <= NDOF; ++i) {
        const double a = K(i, first);
        const double b = K(i, second);
        K(i, first) = a * C - b * S;
        K(i, second) = a * S + b * C;
      }
      for (int j = 1; j <= NDOF; ++j) {
        const double a = K(first, j);
        const double b = K(second, j);
        K(first, j) = C * a - S * b;
        K(second, j) = S * a + C * b;
      }
    }
  }
  if (MODE == 1 || MODE == 3) {
    for (const std::size_t base : {std::size_t{0}, std::size_t{3}}) {
      const double a = V[base];
      const double b = V[base + 1];
      V[base] = C * a - S * b;
      V[base + 1] = S * a + C * b;
    }
  }
}

int INVER(std::array<float, 25>& A, std::span<double> b, int n) {
  const auto a = [&A](int i, int j) -> float& { return A[static_cast<std::size_t>(i - 1 + 5 * (j - 1))]; };
  std::array<float, beam_condensed_capacity> diagonal{};
  for (int k = 1; k <= n; ++k) diagonal[at(k)] = a(k, k);
  for (int k = 1; k <= n; ++k) {
    float largest = 0.0F;
    for (int j = k; j <= n; ++j) largest = std::max(largest, std::fabs(a(k, j)));
    const float pivot = a(k, k);
    if (!usable_pivot(pivot, largest, diagonal[at(k)])) return k;
    for (int i = k + 1; i <= n; ++i) {
      const float f = a(i, k) / pivot;
      for (int j = k + 1; j <= n; ++j) a(i, j) -= f * a(k, j);
      b[at(i)] -= static_cast<double>(f) * b[at(k)];
    }
  }
  for (int i = n; i >= 1; --i) {
    double sum = b[at(i)];
    for (int j = i + 1; j <= n; ++j) sum -= static_cast<double>(a(i, j)) * b[at(j)];
    b[at(i)] = sum / static_cast<double>(a(i, i));
  }
  return 0;
}

int EXTRC(BSTATE& state, Vec9& U, int NDOF, int IDC, int ITYPB) {
  const int nc = NDOF - IDC + 1;
  if (nc <= 0) return 0;
  const std::array<int, 9>& P = release_forward(ITYPB);
  const std::array<int, 9>& Q = release_inverse(ITYPB);
  Vec9 w{};
  for (int k = 1; k <= 6; ++k) w[at(P[at(k)])] = U[at(k)];
  std::array<double, beam_condensed_capacity> x{};
  std::array<float, 25> A{};
  for (int i = 1; i <= nc; ++i) {
    double r = state.FCOND[at(i)];
    for (int m = 1; m < IDC; ++m) r -= static_cast<double>(state.kcond(i, m)) * w[at(m)];
    x[at(i)] = r;
    for (int l = 1; l <= nc; ++l) A[at(i + 5 * (l - 1))] = state.kcond(i, IDC - 1 + l);
  }
  const int bad = INVER(A, std::span<double>(x).first(static_cast<std::size_t>(nc)), nc);
  if (bad != 0) return Q[at(IDC - 1 + bad)];
  for (int l = 1; l <= nc; ++l) w[at(IDC - 1 + l)] = x[at(l)];
  for (int j = 1; j <= NDOF; ++j) {
    const std::size_t q = at(Q[at(j)]);
    U[q] = w[at(j)];
    if (j >= 7) state.UTOT[q] = to_single(state.UTOT[q] + w[at(j)]);
  }
  return 0;
}

ElementPackage beam_element_package() {
  auto package = std::make_shared<BeamPackage>();
  return [package](Solver& s, const ElementCall& call) { BELPC(s, *package, call); };
}

bool beam_points_plastic(std::span<const std::byte> state) {
  if (state.size() != beam_state_bytes) return false;
  BSTATE st;
  unpack(std::span<const std::byte, beam_state_bytes>(state.data(), beam_state_bytes), st);
  // The yield flag is the first of each point's five values; points a section does not use stay 0.
  for (std::size_t i = 0; i < st.SPTM.size(); i += 5) {
    if (st.SPTM[i] != 0.0F || st.SPTR[i] != 0.0F) return true;
  }
  return false;
}

void register_beam_package(ElementPackages& packages) {
  packages.BELPC = beam_element_package();
  packages.beam_block = beam_block;
  packages.beam_history = beam_history;
  packages.beam_plastic = beam_points_plastic;
}

namespace {

// The beam package's part of the element frame: the record buffer, the state and the start of one
// beam, the kernel that KBEAM selects between the turns to element axes and back, the self-weight,
// and the assembly of the six end freedoms.
struct BeamElement {
  BeamElement(Solver& solver, BeamPackage& p, const ElementCall& c)
      : s(solver), package(p), call(c), record(solver.ELREC.beam), state(p.state), start(p.start) {}

  using State = BSTATE;

  Solver& s;
  BeamPackage& package;
  const ElementCall& call;
  BeamRecord& record;
  BSTATE& state;
  BSTATE& start;
  Vec9 U{};  // this pass's increments; the kernel takes their sum since the start of the step
  Vec9 F{};
  Matrix9 K;

  // The condensation rows of the last formation, the forces the last pass left on the condensed
  // freedoms, the sum of all increments and the forces kept at a removal belong to the last pass.
  static void carry_over(const BSTATE& last_pass, BSTATE& next) {
    next.KCOND = last_pass.KCOND;
    next.FCOND = last_pass.FCOND;
    next.UTOT = last_pass.UTOT;
    next.FREM = last_pass.FREM;
  }
  void dummy_state() { state = BSTATE{}; }
  void first_state() { initialise_state(s, record, state); }
  std::span<const int> freedoms() const { return {record.LM.data(), 6}; }
  // The increments of the end freedoms.
  static constexpr Increments takes = Increments::of_pass;
  std::span<double> increments() { return std::span<double>(U).first(6); }

  // The local increments since the start of the step, this pass's U included; kept for the next
  // pass (none once the step's integration ends here).
  Vec9 increments_since_start(const Vec9& pass) {
    Vec9 total = pass;
    if (call.plan.read) {
      const auto& before = package.step_increments[call.IU10];
      const auto kept = before.find(call.element);
      if (kept != before.end()) {
        for (std::size_t i = 0; i < total.size(); ++i) total[i] += kept->second[i];
      }
    }
    package.step_increments[call.IU11][call.element] = call.plan.commit ? Vec9{} : total;
    return total;
  }

  void form(bool added_now) {
    BeamRecord& r = record;
    // The kernels take a copy of the element's step values, and may look up histories of their own
    // into it (the self-weight below takes the value they leave).
    ElementStep step = call.step;
    r.NDOF = r.NDOF9 != 0 ? 9 : 6;
    const int NDOF = r.NDOF;
    const int IDC = condensed_from(r.ITYPB);
    // The increments to element axes.
    ROTAT(K, U, r.COSA, r.SINA, NDOF, 0, 1);
    for (int i = 1; i <= 6; ++i) state.UTOT[at(i)] = to_single(state.UTOT[at(i)] + U[at(i)]);

    const int a = std::abs(r.ITYPB);
    const bool restore = call.IFLAG != 0 && !added_now && !(NDOF == 6 && r.ITYPB == 0) && a < 11 && a != 3;
    if (restore) {
      const int bad = EXTRC(state, U, NDOF, IDC, r.ITYPB);
      if (bad != 0) beam_pivot_stop(s, r.NEL, bad);
      if (NDOF == 9) {
        U[2] += U[7];
        U[5] += U[8];
        state.UTOT[2] = to_single(state.UTOT[2] + U[7]);
        state.UTOT[5] = to_single(state.UTOT[5] + U[8]);
      }
    }
    const Vec9 total = increments_since_start(U);

    BeamKernelContext context{s, r, state, step, package.work, call.NREC, call.HTAB, call.JMAX, beam_temperature(s, r),
                              call.plan.LAGO};
    select_beam_kernel(s)(context, total, F, K, call.IBMPT, IDC);

    // End forces into the first and last section rows, in element axes.
    const int last = r.NGPB;
    state.sfor(1, 1) = to_single(-F[2]);
    state.sfor(2, 1) = to_single(F[0]);
    state.sfor(3, 1) = to_single(F[1]);
    state.sfor(1, last) = to_single(F[5]);
    state.sfor(2, last) = to_single(-F[3]);
    state.sfor(3, last) = to_single(-F[4]);
    require_finite_beam_state(s, r.NEL, state);

    ROTAT(K, F, r.COSA, r.SINA, NDOF, step.KKK != 2 ? 1 : 3, 0);

    // Self-weight, shared by the two ends.
    float gx = 0.0F;
    float gy = 0.0F;
    GET_FR_XY(s.CONTROL, r.YFRX, r.YFRY, gx, gy);
    const bool strip = s.CONTROL.KBEAM == shell_strip_kernel;
    const double share_I = strip ? static_cast<double>(r.FSW) : 0.5;
    const double share_J = strip ? 1.0 - static_cast<double>(r.FSW) : 0.5;
    const double weight = static_cast<double>(r.SWT) * r.XLEN * static_cast<double>(step.HVAL[1]);
    F[0] += gx * share_I * weight;
    F[1] += gy * share_I * weight;
    F[3] += gx * share_J * weight;
    F[4] += gy * share_J * weight;
  }

  int assembly_mode() const { return call.step.KKK != 2 ? 1 : assemble_vector_only; }
  void keep_removal_forces() {
    for (std::size_t i = 0; i < 6; ++i) state.FREM[i] = to_single(F[i]);
  }
  void ramp_removal_forces(int NREMIT, int ITER) {
    const double share = static_cast<double>(NREMIT - ITER) / NREMIT;
    for (std::size_t i = 0; i < 6; ++i) F[i] = static_cast<double>(state.FREM[i]) * share;
  }
  void assemble(BandSystem& band, int MODE) {
    if (!all_finite(F, K, MODE == 1)) not_finite_stop(s, record.NEL);
    ASMBL(band, K.v, F, std::span<const int>(record.LM.data(), record.LM.size()), MODE, 6, 9);
  }
};

}  // namespace

void BELPC(Solver& s, BeamPackage& package, const ElementCall& call) {
  BeamElement element(s, package, call);
  element_frame(s, call, frame_files(s, call), element);
}

}  // namespace kolv
