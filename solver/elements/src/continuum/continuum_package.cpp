// CELPC, EXSTATCO and EXINVER: the continuum element package.

#include "solver/continuum_package.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "continuum/non_finite_stop.hpp"
#include "kolv/format.hpp"
#include "solver/continuum_kernel.hpp"
#include "solver/continuum_state.hpp"
#include "solver/element_frame.hpp"
#include "solver/joint_element.hpp"
#include "solver/material_point.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

bool finite(double v) { return std::isfinite(v); }

bool linear_material(int NLOPT) { return NLOPT == 0 || NLOPT == 2; }

// The share of the elastic block that holds the modes' block of a tangent regular.
constexpr double mode_block_share = 1e-2;

[[noreturn]] void singular_modes(Solver& s, int NEL) {
  static const Format message("('0*** Error',' Singular Incompatible Modes for Element (',I5,')')");
  error_stop(s, format_records(message, std::initializer_list<FormatItem>{NEL}));
}

// The state of an element in the first pass: zero, with its number and, at its integration points
// and its four corner points, the tension limit of its material.
CSTATE created_state(const Solver& s, const ContinuumRecord& r) {
  CSTATE state;
  state.NEL = r.NEL;
  const float t = s.MATTAB.CMAT[r.IMAT][9];
  for (int i = 1; i <= r.IPT; ++i) {
    for (int j = 1; j <= r.IPT; ++j) state.point(i, j)[point_word::TLIM] = t;
  }
  for (int k = 1; k <= 4; ++k) state.corner(k)[point_word::TLIM] = t;
  return state;
}

// The increments of the four incompatible modes that leave the mode forces in balance under the
// stiffness of the last formation.
void recover_modes(Solver& s, const CSTATE& state, ElementIncrements& U, int NEL) {
  std::array<double, 4> q{};
  std::array<double, 16> A{};
  for (int r = 1; r <= 4; ++r) {
    double sum = 0.0;
    for (int c = 1; c <= 8; ++c) sum = sum + static_cast<double>(state.crow(r, c)) * U[static_cast<std::size_t>(c - 1)];
    q[static_cast<std::size_t>(r - 1)] = -sum;
    for (int c = 1; c <= 4; ++c) A[static_cast<std::size_t>(4 * (c - 1) + (r - 1))] = state.crow(r, 8 + c);
  }
  if (!EXINVER(A, q, 4)) singular_modes(s, NEL);
  for (std::size_t r = 0; r < 4; ++r) U[8 + r] = q[r];
}

}  // namespace

bool EXSTATCO(ColumnMatrix<16, 16>& S, int N, int NC) {
  for (int m = N; m >= N - NC + 1; --m) {
    const double pivot = S(m, m);
    if (!finite(pivot)) return false;
    if (pivot == 0.0) {
      for (int j = 1; j < m; ++j) {
        if (S(j, m) != 0.0 || S(m, j) != 0.0) return false;
      }
      continue;
    }
    for (int j = 1; j < m; ++j) {
      for (int k = 1; k < m; ++k) S(j, k) = S(j, k) - S(j, m) * S(m, k) / S(m, m);
    }
  }
  for (int j = 1; j <= N - NC; ++j) {
    for (int k = 1; k <= N - NC; ++k) {
      if (!finite(S(j, k))) return false;
    }
  }
  return true;
}

namespace {

template <class T>
bool solve_without_pivoting(std::span<T> A, std::span<T> B, int N) {
  const auto n = static_cast<std::size_t>(N);
  if (A.size() < n * n || B.size() < n) throw std::out_of_range("EXINVER: arrays shorter than N");
  const auto a = [&](std::size_t r, std::size_t c) -> T& { return A[c * n + r]; };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (a(i, i) == T{0}) {
      for (std::size_t r = i + 1; r < n; ++r) {
        if (a(r, i) != T{0}) return false;
      }
      continue;
    }
    for (std::size_t r = i + 1; r < n; ++r) {
      const T f = a(r, i) / a(i, i);
      for (std::size_t c = i + 1; c < n; ++c) a(r, c) = a(r, c) - f * a(i, c);
      B[r] = B[r] - f * B[i];
    }
  }
  for (std::size_t r = n; r-- > 0;) {
    T x = B[r];
    for (std::size_t c = r + 1; c < n; ++c) x = x - a(r, c) * B[c];
    if (a(r, r) == T{0}) {
      if (x != T{0}) return false;
      B[r] = T{0};
    } else {
      B[r] = x / a(r, r);
    }
    if (!std::isfinite(B[r])) return false;
  }
  return true;
}

}  // namespace

bool EXINVER(std::span<float> A, std::span<float> B, int N) { return solve_without_pivoting(A, B, N); }

bool EXINVER(std::span<double> A, std::span<double> B, int N) { return solve_without_pivoting(A, B, N); }

namespace {

// The continuum package's part of the element frame: the record buffer, the state, the state at
// the start of the step and the element arrays of one element, the continuum or joint kernel with
// the incompatible modes, and the assembly of the element's 2 NNODE freedoms.
struct ContinuumElement {
  ContinuumElement(Solver& solver, const ElementCall& c) : s(solver), call(c), record(solver.ELREC.continuum) {}

  using State = CSTATE;

  Solver& s;
  const ElementCall& call;
  ContinuumRecord& record;
  CSTATE state;
  CSTATE start;
  ElementIncrements W{};  // the corrections since the start of the step, with the modes they excite
  ColumnMatrix<16, 16> S;
  ElementVector F{};
  // The size of the forces of the element at each of its degrees of freedom (its stresses and the
  // loads it applies); none for the released forces of a removal, whose own size is theirs.
  ElementVector force_size{};
  bool sized = false;

  bool joint() const { return record.JCODE < 0.0F; }
  int NEDOF() const { return 2 * record.NNODE; }
  // Two incompatible modes for a quadrilateral of four nodes when they are switched on.
  int NINC() const {
    const bool quadrilateral = record.NODES[3] != 0;
    return quadrilateral && s.SUBINC.INCOMP != 0 && record.NNODE < 5 && !joint() ? 2 : 0;
  }
  std::span<const int> LM() const { return {record.LM.data(), static_cast<std::size_t>(NEDOF())}; }

  // The condensation rows of the last formation and the forces kept at a removal belong to the
  // last pass.
  static void carry_over(const CSTATE& last_pass, CSTATE& next) {
    next.CROWS = last_pass.CROWS;
    next.FREM = last_pass.FREM;
  }
  void dummy_state() { state.NEL = record.NEL; }
  void first_state() { state = created_state(s, record); }
  std::span<const int> freedoms() const { return LM(); }
  static constexpr Increments takes = Increments::of_step;
  std::span<double> increments() { return W; }

  void form(bool added_now) {
    const int NEDOF = this->NEDOF();
    const int NINC = this->NINC();
    const bool modes_recovered = !added_now && call.IFLAG != 0 && NINC != 0;
    if (modes_recovered) recover_modes(s, state, W, record.NEL);
    sized = true;
    if (joint()) {
      JELEM(s, call.step, record, state, W, S, F, &force_size);
    } else {
      // The modes of an elastic element balance with the recovery itself.
      const bool elastic = linear_material(s.CONTROL.NLOPT) || s.MATTAB.CMAT[record.IMAT][2] == -1.0F;
      if (modes_recovered && call.NKOARG == 0 && !elastic) balance_modes(NINC);
      PackedStiffness P{};
      ModeTerms modes;
      CELEM(s, call.step, record, state, W, P, F, call.NKOARG, NINC, modes, true, &force_size);
      const int n = NEDOF + 2 * NINC;
      std::size_t next = 0;
      for (int j = 1; j <= n; ++j) {
        for (int i = j; i <= n; ++i) {
          S(i, j) = P[next];
          S(j, i) = P[next];
          ++next;
        }
      }
      if (call.step.KFORM == 0 && NINC != 0) regularise_mode_block(modes);
    }
    for (int k = 0; k < NEDOF; ++k) F[static_cast<std::size_t>(k)] = -F[static_cast<std::size_t>(k)];
    if (call.step.KFORM == 0 && NINC != 0) {
      for (int rr = 1; rr <= 4; ++rr) {
        for (int c = 1; c <= 12; ++c) state.crow(rr, c) = static_cast<float>(S(8 + rr, c));
      }
      if (!EXSTATCO(S, 12, 4)) singular_modes(s, record.NEL);
    }
  }

  // The modes of a nonlinear element carry no force of their own in the state the pass ends with:
  // the amplitudes that the stored rows give for the step's increments are corrected, with the
  // element integrated anew from the start of the step each time, until the forces of the
  // stresses on the modes vanish against the magnitudes of their terms. The corrections solve with
  // the modes' block of the points' tangents (held regular by a share of the elastic block),
  // improved by secant updates, and are halved while they do not bring the forces down. Without
  // this balance a converged step would depend on the stiffness of the last formation: the
  // tangent under scheme -1, the elastic matrix under scheme 0.
  void balance_modes(int NINC) {
    constexpr int most_corrections = 25;
    constexpr double balanced = 1e-7;
    const CSTATE from_start = state;
    const auto integrate = [&](ModeTerms& modes) {
      state = from_start;
      PackedStiffness P{};
      ElementVector forces{};
      CELEM(s, call.step, record, state, W, P, forces, 0, NINC, modes, false);
    };
    const auto size = [](const ModeTerms& m) {
      double r = 0.0;
      for (double f : m.forces) r = std::max(r, std::fabs(f));
      return r;
    };
    ModeTerms modes;
    integrate(modes);
    // The Jacobian of the mode forces by the amplitudes.
    std::array<double, 16> J = modes.tangent;
    for (std::size_t k = 0; k < 16; ++k) J[k] += mode_block_share * modes.elastic[k];
    for (int pass = 0; pass < most_corrections && size(modes) > balanced * modes.scale; ++pass) {
      std::array<double, 16> A = J;
      std::array<double, 4> step = modes.forces;
      if (!EXINVER(std::span<double>(A), std::span<double>(step), 4)) break;
      const ElementIncrements before = W;
      const double residual = size(modes);
      bool reduced = false;
      for (double f = 1.0; f > 1.0 / 64.0 && !reduced; f /= 2.0) {
        for (std::size_t r = 0; r < 4; ++r) W[8 + r] = before[8 + r] - f * step[r];
        ModeTerms trial;
        integrate(trial);
        if (!(size(trial) < residual)) continue;
        // J += (dr - J da) da^T / (da . da): da the correction taken, dr the change of the forces.
        std::array<double, 4> da{};
        double dd = 0.0;
        for (std::size_t r = 0; r < 4; ++r) {
          da[r] = W[8 + r] - before[8 + r];
          dd += da[r] * da[r];
        }
        if (dd > 0.0) {
          std::array<double, 4> miss{};
          for (std::size_t r = 0; r < 4; ++r) {
            double Jda = 0.0;
            for (std::size_t c = 0; c < 4; ++c) Jda += J[4 * c + r] * da[c];
            miss[r] = trial.forces[r] - modes.forces[r] - Jda;
          }
          for (std::size_t r = 0; r < 4; ++r) {
            for (std::size_t c = 0; c < 4; ++c) J[4 * c + r] += miss[r] * da[c] / dd;
          }
        }
        modes = trial;
        reduced = true;
      }
      if (!reduced) {
        W = before;
        break;
      }
    }
    state = from_start;
  }

  // Under a tangent whose modes' block is singular (or all but singular), as points in perfectly
  // plastic flow can make it, the block takes a share of its elastic block, so that the modes can
  // be condensed and recovered; the balance of the modes, not the block, decides the converged
  // state. A block singular on the element's elastic matrix too is a fault of its geometry.
  void regularise_mode_block(const ModeTerms& modes) {
    std::array<double, 16> L{};
    bool regular = true;
    for (int j = 0; j < 4 && regular; ++j) {
      double pivot = S(9 + j, 9 + j);
      for (int k = 0; k < j; ++k) pivot -= L[static_cast<std::size_t>(4 * k + j)] * L[static_cast<std::size_t>(4 * k + j)];
      const double elastic = modes.elastic[static_cast<std::size_t>(5 * j)];
      if (!(pivot > 1e-6 * elastic)) {
        regular = false;
        break;
      }
      const double root = std::sqrt(pivot);
      L[static_cast<std::size_t>(5 * j)] = root;
      for (int i = j + 1; i < 4; ++i) {
        double v = S(9 + i, 9 + j);
        for (int k = 0; k < j; ++k) {
          v -= L[static_cast<std::size_t>(4 * k + i)] * L[static_cast<std::size_t>(4 * k + j)];
        }
        L[static_cast<std::size_t>(4 * j + i)] = v / root;
      }
    }
    if (regular) return;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) S(9 + i, 9 + j) += mode_block_share * modes.elastic[static_cast<std::size_t>(4 * j + i)];
    }
  }

  int assembly_mode() const { return call.step.KFORM == 0 ? 1 : assemble_vector_only; }
  void keep_removal_forces() {
    for (std::size_t k = 0; k < 16; ++k) state.FREM[k] = static_cast<float>(F[k]);
  }
  void ramp_removal_forces(int NREMIT, int ITER) {
    sized = false;
    for (std::size_t k = 0; k < 16; ++k) {
      F[k] = static_cast<double>(state.FREM[k]) * static_cast<double>(NREMIT - ITER) / static_cast<double>(NREMIT);
    }
  }
  void assemble(BandSystem& band, int MODE) {
    ASMBL(band, S.v, F, LM(), MODE, NEDOF(), 16, sized ? std::span<const double>(force_size) : std::span<const double>{});
  }
};

}  // namespace

void CELPC(Solver& s, const ElementCall& call) {
  ContinuumElement element(s, call);
  stopping_at_non_finite_points(s, [&] { element_frame(s, call, frame_files(s, call), element); });
}

void register_continuum_package(ElementPackages& packages) {
  packages.CELPC = CELPC;
  packages.continuum_block = continuum_block;
  packages.continuum_history = continuum_history;
  packages.continuum_plastic = continuum_points_plastic;
}

}  // namespace kolv
