// TELPC: one truss of the element pass.

#include <cmath>
#include <stdexcept>
#include <string>

#include "solver/element_frame.hpp"
#include "solver/loads.hpp"
#include "solver/truss_state_update.hpp"
#include "solver/truss_output.hpp"
#include "solver/truss_package.hpp"

namespace kolv {

namespace {

float coordinate(LogicalArray<const float> V, std::int32_t node) {
  if (node < 1 || static_cast<std::size_t>(node) > V.size()) {
    throw std::out_of_range("TELPC: node " + std::to_string(node) + " outside the coordinates");
  }
  return V(node);
}

// The 4 by 4 stiffness of a plain truss: k along the axis and kg on the diagonal of each node block,
// K12 = K21 = -K11.
void plain_stiffness(std::span<double> K, double cx, double cy, double k, double kg) {
  constexpr std::size_t ld = truss_max_freedoms;
  const double block[2][2] = {{cx * cx * k + kg, cx * cy * k}, {cx * cy * k, cy * cy * k + kg}};
  for (std::size_t j = 0; j < 4; ++j) {
    for (std::size_t i = 0; i < 4; ++i) {
      const double v = block[i % 2][j % 2];
      K[j * ld + i] = (i < 2) == (j < 2) ? v : -v;
    }
  }
}

// The modulus of the stiffness: the tangent ET, or under a kept stiffness the elastic modulus of a
// member at its yield stress or slack (states 1 and 3) or on the post-buckling path (5 and 6), which
// answers unloading, being made taut again or straightening with it. A fractured member carries
// nothing either way and keeps its tangent.
double stiffness_modulus(const TrussInputs& pass, const TrussRecord& r, const TSTATE& t, double ET) {
  namespace ts = truss_state;
  const bool softened = t.ISTAT == ts::tension_yield || t.ISTAT == ts::compression_yield ||
                        t.ISTAT == ts::buckled || t.ISTAT == ts::buckled_yielding;
  if (!pass.kept_stiffness || !softened || r.NONLIN == 0) return ET;
  return static_cast<double>(r.E) * pass.HVALO1;
}

}  // namespace

int truss_forces(const CONTROL& control, const TrussInputs& pass, TrussRecord& r, TSTATE& t, TrussArrays& a,
                 LogicalArray<const float> X, LogicalArray<const float> Y) {
  const int ND = truss_freedoms(r);
  const bool plain = ND == plain_truss_freedoms;
  const auto& D = a.D;

  // Geometry from the current coordinates.
  const double dx = static_cast<double>(coordinate(X, r.NODEJ)) - coordinate(X, r.NODEI);
  const double dy = static_cast<double>(coordinate(Y, r.NODEJ)) - coordinate(Y, r.NODEI);
  const double Lc = std::sqrt(dx * dx + dy * dy);
  const double cx = dx / Lc;
  const double cy = dy / Lc;
  r.work = {static_cast<float>(cx), static_cast<float>(cy)};

  // Strain increment (positive in shortening) and the length Lu of the law and the self-weight.
  double DEPS = 0.0;
  double DS = 0.0;
  double Lu = r.XL0;
  if (plain) {
    if (pass.added_now) {
      // A truss added to a deformed mesh starts from its initial strain at its current length.
      const auto ex = static_cast<float>(dx - D[2] + D[0]);
      const auto ey = static_cast<float>(dy - D[3] + D[1]);
      t.TLEN = std::sqrt(ex * ex + ey * ey) / (1.0F + r.EPS0);
    }
    if (control.NLOPT >= 2) {
      Lu = t.TLEN;
      DEPS = (t.TLEN - Lc) / t.TLEN - t.TEPS;
    } else {
      DEPS = -((D[2] - D[0]) * cx + (D[3] - D[1]) * cy) / r.XL0;
    }
  } else {
    TRUSS_BMATRIX(r, a.B, a.S);
    EMMULT(a.B, 1, 1, ND, a.D, truss_max_freedoms, 1, 1.0, std::span<double>(&DEPS, 1));
    if (r.MS != 0) {
      for (std::size_t j = 0; j < 4; ++j) DS += a.S[j] * D[32 + j];
      t.TSLIP = static_cast<float>(t.TSLIP + DS);
    }
  }
  if (pass.heated) DEPS += pass.EPST0;

  double ET = 0.0;
  MODLT(r, t, pass.HVALO1, control.NLOPT, DEPS, ET);
  if (r.MS != 0) MODLT_SLIP(r, t, DS);

  double sigma = t.TSIG;
  if (pass.heated) sigma += ET * pass.EPST;
  const double N = -static_cast<double>(pass.HVAL[1]) * r.A * sigma;

  const double ES = stiffness_modulus(pass, r, t, ET);
  // Modulus factor of the stiffness.
  const double F = pass.HVALO1 != 0.0F ? static_cast<double>(pass.HVAL[0]) * pass.HVAL[1] / pass.HVALO1 : 0.0;
  a.R.fill(0.0);
  if (plain) {
    a.R[0] = N * cx;
    a.R[1] = N * cy;
    a.R[2] = -N * cx;
    a.R[3] = -N * cy;
    const bool on_path = t.ISTAT >= truss_state::buckled;
    const double k = r.A * ES * F / (on_path ? Lu : Lc);
    const double kg = control.NLOPT >= 2 && !on_path ? N / Lc : 0.0;
    plain_stiffness(a.K, cx, cy, k, kg);
    float gx = 0.0F;
    float gy = 0.0F;
    GET_FR_XY(control, r.YFRX, r.YFRY, gx, gy);
    const double w = 0.5 * r.WL * pass.HVAL[1] * Lu;
    a.R[0] += w * gx;
    a.R[1] += w * gy;
    a.R[2] += w * gx;
    a.R[3] += w * gy;
  } else {
    TRUSS_RLV(r, a.B, N, a.S, t.TBOND, a.R, ND);
    // A bond at its strength answers a reversal with its bond stiffness.
    const double bond_tangent = pass.kept_stiffness ? static_cast<double>(r.Kslip) : static_cast<double>(t.TKSLIP);
    TRUSS_STIF(r, a.B, F * ES, a.S, bond_tangent, a.K, ND);
    TRUSS_GRAVITY(r, control, pass.HVAL[1], a.R, ND);
  }
  return ND;
}

namespace {

// The truss package's part of the element frame: the record buffer, the state and the start of one
// truss, its law's inputs, the forces and stiffness of truss_forces, and the assembly of its ND
// freedoms.
struct TrussElement {
  TrussElement(Solver& solver, const ElementCall& c) : s(solver), call(c), record(solver.ELREC.truss) {
    law.HVAL = call.step.HVAL;
    law.HVALO1 = call.step.HVALO[0];
    law.kept_stiffness = call.step.kept_stiffness;
  }

  using State = TSTATE;

  Solver& s;
  const ElementCall& call;
  TrussRecord& record;
  TrussInputs law;
  TSTATE state;
  TSTATE start;
  TrussArrays a;

  std::size_t ND() const { return static_cast<std::size_t>(truss_freedoms(record)); }
  std::span<const int> LM() const { return {record.LM.data(), record.LM.size()}; }

  // The forces kept at a removal belong to the last pass.
  static void carry_over(const TSTATE& last_pass, TSTATE& next) { next.TFREM = last_pass.TFREM; }
  void dummy_state() { state = initial_truss_state(record); }
  void first_state() { state = initial_truss_state(record); }
  std::span<const int> freedoms() const { return LM().first(ND()); }
  static constexpr Increments takes = Increments::of_step;
  std::span<double> increments() { return a.D; }

  void form(bool added_now) {
    state.NEL = record.NEL;
    law.added_now = added_now;
    const TEMPDAT& T = s.TEMPDAT;
    if (heated(T, record.NEL)) {
      const ThermalStrains thermal = TEMPGET(T, record.NEL, 1.0F);
      law.heated = true;
      law.EPST0 = thermal.EPST0;
      law.EPST = thermal.EPST;
    }
    truss_forces(s.CONTROL, law, record, state, a, LogicalArray<const float>(call.X, "X"),
                 LogicalArray<const float>(call.Y, "Y"));
  }

  int assembly_mode() const { return call.step.KKK != 2 ? 1 : assemble_vector_only; }
  // The truss's forces are released in NREMIT equal parts, as loads only.
  void keep_removal_forces() {
    for (std::size_t i = 0; i < ND(); ++i) state.TFREM[i] = static_cast<float>(a.R[i]);
  }
  void ramp_removal_forces(int NREMIT, int ITER) {
    const auto share = static_cast<float>(NREMIT - ITER);
    for (std::size_t i = 0; i < ND(); ++i) a.R[i] = state.TFREM[i] * share / static_cast<float>(NREMIT);
  }
  void assemble(BandSystem& band, int MODE) {
    ASMBL(band, a.K, a.R, LM(), MODE, static_cast<int>(ND()), truss_max_freedoms);
  }
};

}  // namespace

void TELPC(Solver& s, const ElementCall& call, const FrameFiles& files) {
  TrussElement element(s, call);
  element_frame(s, call, files, element);
}

void TELPC(Solver& s, const ElementCall& call) { TELPC(s, call, frame_files(s, call)); }

void register_truss_package(ElementPackages& packages) {
  packages.TELPC = [](Solver& s, const ElementCall& call) { TELPC(s, call); };
  packages.truss_block = truss_block;
  packages.truss_history = truss_history;
}

}  // namespace kolv
