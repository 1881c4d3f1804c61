/*
 * Builds inputs for the beam tests and drives a small frame through the beam package. A run
 * numbers the free freedoms, writes the beam records to T9, then alternates element passes, which
 * assemble the band and load vector, with solves whose result is the next displacement increment.
 * Two state units swap roles after each pass. Displacements, states and removal passes use what a
 * run leaves behind, so run comes first.
 */
#include "beam_test_support.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "solver/element_input.hpp"

namespace kolv::beam_test {

// Fills the first zone only, with the axis at mid-depth: h = 0.4 gives YTOP = 0.2. BPROP is left
// to the caller.
void rectangular_section(BeamRecord& r, float b, float h, int layers, int material) {
  r.NLAY = {layers, 0, 0};
  r.MATZ = {material, 0, 0};
  r.THZ = {h, 0.0F, 0.0F};
  r.WZ = {b, 1.0F, 1.0F};
  r.YTOP = h / 2.0F;
  r.LAYMOD = 1;
}

MaterialRow elastic_material(float E, float nu) { return {E, nu, -1.0F, 0, 0, 0, 1.0F, 0, 0, 0, 0}; }

BeamKernelTest::BeamKernelTest() {
  SELINT(s.INTRULE, 0, 0);
  s.CONTROL.NLOPT = 1;
  s.CONTROL.KTYPEB = 3;
}

// Fixed freedoms get equation 0 and free ones count up from 1 in node order: a fixed node followed
// by two free ones gives 0 0 0, 1 2 3, 4 5 6 and NEQ_ = 6. Dummy beams get no axis or equations
// but still take a record, because a pass calls the package once per beam in the same order.
void BeamFrame::number() {
  id_.assign(nodes.size(), {});
  NEQ_ = 0;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    for (std::size_t k = 0; k < 3; ++k) id_[n][k] = nodes[n].fixed[k] != 0 ? 0 : ++NEQ_;
  }
  std::vector<float> X;
  std::vector<float> Y;
  for (const FrameNode& n : nodes) {
    X.push_back(static_cast<float>(n.x));
    Y.push_back(static_cast<float>(n.y));
  }
  const int NUMNP = static_cast<int>(nodes.size());
  int spread = 0;
  s_.T9.rewind();
  for (BeamRecord& r : beams) {
    if (r.NEL >= 1) {
      NEWCD(X, Y, NUMNP, r.NODEI, r.NODEJ, r.XLEN, r.COSA, r.SINA, r.XI, r.YI);
      for (std::size_t k = 0; k < 3; ++k) {
        r.LM[k] = id_[static_cast<std::size_t>(r.NODEI - 1)][k];
        r.LM[k + 3] = id_[static_cast<std::size_t>(r.NODEJ - 1)][k];
      }
      spread = std::max(spread, equation_spread(std::span<const std::int32_t>(r.LM).first(6)));
    }
    write_element_record(s_.T9, r);
  }
  band_.allocate(NEQ_, spread + 1);
  DU_.assign(static_cast<std::size_t>(NEQ_), 0.0F);
  TU_.assign(static_cast<std::size_t>(NEQ_), 0.0);
}

// Assembles without solving. With KFORM 1 the band is kept, since it holds the factors the next
// solve reuses; the load vector is rebuilt every time because the last solve left displacements in
// it.
void BeamFrame::pass(int step, int iteration, int IFLAG, double factor, int KFORM) {
  if (KFORM == 0) band_.clear_band();
  std::fill(band_.RLOAD.begin(), band_.RLOAD.end(), 0.0);
  for (const FrameLoad& l : loads) {
    const int e = id_[static_cast<std::size_t>(l.node - 1)][static_cast<std::size_t>(l.dof - 1)];
    if (e >= 1) band_.RLOAD[static_cast<std::size_t>(e - 1)] += factor * l.value;
  }
  s_.T9.rewind();
  s_.scratch_unit(IU10_).rewind();
  s_.scratch_unit(IU11_).rewind();
  for (std::size_t e = 0; e < beams.size(); ++e) {
    BeamStep values;
    values.KSTEP = step;
    values.ITER = iteration;
    values.KFORM = KFORM;
    values.KKK = KFORM == 0 ? 1 : 2;
    BELPC(s_, package, values, IFLAG, 9, IU10_, IU11_, DU_, band_, IBMPT, activity(static_cast<int>(e + 1), step));
  }
  std::swap(IU10_, IU11_);
}

void BeamFrame::run(const std::vector<double>& factors) {
  s_.T9.open("T9.TMP", element_record_bytes, true);
  s_.T10.open("T10.TMP", beam_state_bytes, true);
  s_.T11.open("T11.TMP", beam_state_bytes, true);
  if (!package.history) package.history = [](int, int, std::array<float, 2>& v) { v = {1.0F, 1.0F}; };
  number();
  int IFLAG = 0;
  for (std::size_t k = 0; k < factors.size(); ++k) {
    const int step = static_cast<int>(k + 1);
    corrections.clear();
    for (int iteration = 1; iteration <= max_iterations; ++iteration) {
      const int KFORM = modified_newton && iteration > 1 ? 1 : 0;
      pass(step, iteration, IFLAG, factors[k], KFORM);
      IFLAG = 1;
      MATSOL(KFORM == 0 ? 1 : 2, band_);
      double largest = 0.0;
      double size = 0.0;
      for (std::size_t e = 0; e < TU_.size(); ++e) {
        const double d = band_.RLOAD[e];
        DU_[e] = static_cast<float>(d);
        TU_[e] += d;
        largest = std::max(largest, std::fabs(d));
        size = std::max(size, std::fabs(TU_[e]));
      }
      corrections.push_back(largest);
      // The first correction of a run equals the total, so a frame that moves needs at least a
      // second iteration; without movement 0 <= 0 ends the step at once.
      if (largest <= 1e-7 * size) break;
    }
  }
  // The extra pass: the states take the last correction.
  pass(static_cast<int>(factors.size()) + 1, 1, IFLAG, factors.empty() ? 0.0 : factors.back());
  // The states have taken this correction; left in place, it would be handed to the removal passes
  // a second time.
  std::fill(DU_.begin(), DU_.end(), 0.0F);
}

double BeamFrame::displacement(int node, int dof) const {
  const int e = id_.at(static_cast<std::size_t>(node - 1)).at(static_cast<std::size_t>(dof - 1));
  return e >= 1 ? TU_[static_cast<std::size_t>(e - 1)] : 0.0;
}

BSTATE BeamFrame::state(int element) {
  BSTATE st;
  std::array<std::byte, beam_state_bytes> bytes{};
  // The last pass wrote to the unit that is now the old-state one.
  if (!s_.scratch_unit(IU10_).read_record(static_cast<std::size_t>(element), bytes)) {
    throw std::out_of_range("no state of element " + std::to_string(element));
  }
  unpack(bytes, st);
  return st;
}

}  // namespace kolv::beam_test

namespace kolv::beam_test {

// Needs a free freedom: a fixed one has equation 0, and the checked index throws. The loads stay
// cleared afterwards, while activity is restored. No solve follows a pass, so each value read is
// an assembled load, not a displacement.
std::vector<double> BeamFrame::removal_passes(int element, int step, int NREMIT, int node, int dof) {
  const int equation = id_.at(static_cast<std::size_t>(node - 1)).at(static_cast<std::size_t>(dof - 1));
  const auto previous = activity;
  activity = [element, step, previous](int e, int k) { return e == element && k == step ? 1 : previous(e, k); };
  loads.clear();
  std::vector<double> out;
  for (int iteration = 1; iteration <= NREMIT; ++iteration) {
    pass(step, iteration, 1, 0.0, 0);
    out.push_back(band_.RLOAD.at(static_cast<std::size_t>(equation - 1)));
  }
  activity = previous;
  return out;
}

bool BeamFrame::band_is_zero() {
  return std::all_of(band_.BANDK.begin(), band_.BANDK.end(), [](double v) { return v == 0.0; });
}

}  // namespace kolv::beam_test
