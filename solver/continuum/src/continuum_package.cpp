// CELPC, EXSTATCO and EXINVER: the continuum element package.

#include "solver/continuum_package.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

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

  Solver& s;
  const ElementCall& call;
  ContinuumRecord& record;
  CSTATE state;
  CSTATE start;
  ElementIncrements U{};  // this pass's correction
  ElementIncrements W{};  // the corrections since the start of the step, with the modes they excite
  ColumnMatrix<16, 16> S;
  ElementVector F{};

  bool joint() const { return record.JCODE < 0.0F; }
  int NEDOF() const { return 2 * record.NNODE; }
  // Two incompatible modes for a quadrilateral of four nodes when they are switched on.
  int NINC() const {
    const bool quadrilateral = record.NODES[3] != 0;
    return quadrilateral && s.SUBINC.INCOMP != 0 && record.NNODE < 5 && !joint() ? 2 : 0;
  }
  std::span<const int> LM() const { return {record.LM.data(), static_cast<std::size_t>(NEDOF())}; }

  bool read_state(RecordFile& file) { return read_state_record(file, state); }
  void write_state(RecordFile& file) { write_state_record(file, state); }
  bool read_start(RecordFile& file) { return read_state_record(file, start); }
  void write_start(RecordFile& file) { write_state_record(file, start); }
  void start_from_state() { start = state; }
  // The condensation rows of the last formation and the forces kept at a removal belong to the
  // last pass.
  void restart() {
    const auto CROWS = state.CROWS;
    const auto FREM = state.FREM;
    state = start;
    state.CROWS = CROWS;
    state.FREM = FREM;
  }
  void dummy_state() { state.NEL = record.NEL; }
  void first_state() { state = created_state(s, record); }
  std::span<const int> freedoms() const { return LM(); }
  std::span<double> increments() { return U; }
  std::span<double> step_increments() { return W; }

  void form(bool added_now) {
    const int NEDOF = this->NEDOF();
    const int NINC = this->NINC();
    if (!added_now && call.IFLAG != 0 && NINC != 0) recover_modes(s, state, W, record.NEL);
    if (joint()) {
      JELEM(s, state, W, S, F, call.NKOARG);
    } else {
      PackedStiffness P{};
      CELEM(s, state, W, P, F, call.NKOARG, NINC);
      const int n = NEDOF + 2 * NINC;
      std::size_t next = 0;
      for (int j = 1; j <= n; ++j) {
        for (int i = j; i <= n; ++i) {
          S(i, j) = P[next];
          S(j, i) = P[next];
          ++next;
        }
      }
    }
    for (int k = 0; k < NEDOF; ++k) F[static_cast<std::size_t>(k)] = -F[static_cast<std::size_t>(k)];
    if (s.STEPVAR.KFORM == 0 && NINC != 0) {
      for (int rr = 1; rr <= 4; ++rr) {
        for (int c = 1; c <= 12; ++c) state.crow(rr, c) = static_cast<float>(S(8 + rr, c));
      }
      if (!EXSTATCO(S, 12, 4)) singular_modes(s, record.NEL);
    }
  }

  int assembly_mode() const { return s.STEPVAR.KFORM == 0 ? 1 : assemble_vector_only; }
  void keep_removal_forces() {
    for (std::size_t k = 0; k < 16; ++k) state.FREM[k] = static_cast<float>(F[k]);
  }
  void ramp_removal_forces(int NREMIT, int ITER) {
    for (std::size_t k = 0; k < 16; ++k) {
      F[k] = static_cast<double>(state.FREM[k]) * static_cast<double>(NREMIT - ITER) / static_cast<double>(NREMIT);
    }
  }
  void assemble(BandSystem& band, int MODE) { ASMBL(band, S.v, F, LM(), MODE, NEDOF(), 16); }
};

}  // namespace

void CELPC(Solver& s, const ElementCall& call) {
  ContinuumElement element(s, call);
  element_frame(s, call, frame_files(s, call), element);
}

void register_continuum_package(ElementPackages& packages) {
  packages.CELPC = CELPC;
  packages.continuum_block = continuum_block;
  packages.continuum_history = continuum_history;
  packages.continuum_plastic = continuum_points_plastic;
}

}  // namespace kolv
