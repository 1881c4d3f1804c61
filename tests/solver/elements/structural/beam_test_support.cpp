/*
 * Builds small beam frames for the tests and takes them through the solver in two ways. The direct
 * way numbers the equations, writes the element records, then repeats an element pass and a band
 * solve until the corrections die out. Each pass reads the states left by the one before and
 * writes new ones, so two scratch units trade places after it. The equation numbers, band and
 * displacement vectors are set up in run, which must come before the state, displacement and
 * removal queries. The other way turns a model into the text lines of an input deck.
 */
#include "beam_test_support.hpp"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "solver/element_input.hpp"

namespace kolv::beam_test {

// Only zone 1 gets layers; zones 2 and 3 keep zero layers and zero thickness. YTOP is half the
// depth, which puts the axis at mid-depth: h = 0.4 gives 0.2.
void rectangular_section(BeamRecord& r, float b, float h, int layers, int material) {
  r.NLAY = {layers, 0, 0};
  r.MATZ = {material, 0, 0};
  r.THZ = {h, 0.0F, 0.0F};
  r.WZ = {b, 1.0F, 1.0F};
  r.YTOP = h / 2.0F;
  r.LAYMOD = 1;
}

MaterialRow elastic_material(float E, float nu) { return {E, nu, -1.0F, 0, 0, 0, 1.0F, 0, 0, 0, 0}; }

BeamRecord test_beam(int nel, int i, int j, const Form& form, int ngpb) {
  BeamRecord r;
  r.NEL = nel;
  r.NODEI = i;
  r.NODEJ = j;
  r.NGPB = ngpb;
  rectangular_section(r, 0.3F, 0.4F, 4);
  r.SHRK = form.SHRK;
  r.XOUT = r.YOUT = 1.0E30F;
  using namespace section;
  // The closed form takes A, I, E and nu from values 4 to 7, while the layers come from the 0.3 by
  // 0.4 section above. Both must describe the same beam (A = 0.12, I = 0.0016), or the forms could
  // no longer be compared with one another.
  r.BPROP = {0, 0, 0, static_cast<float>(A), static_cast<float>(I), static_cast<float>(E), static_cast<float>(nu)};
  return r;
}

// n elements need n + 1 nodes: n = 2, h = 1.5 at angle 0 gives x = 0, 1.5 and 3. Nodes are
// appended, but the one fixed is the first of the whole list, so a second call on the same list
// adds no further support.
void add_line(std::vector<FrameNode>& nodes, int n, double h, double angle) {
  for (int k = 0; k <= n; ++k) nodes.push_back({k * h * std::cos(angle), k * h * std::sin(angle), {0, 0, 0}});
  nodes.front().fixed = {1, 1, 1};
}

BeamKernelTest::BeamKernelTest() {
  SELINT(s.INTRULE, 0, 0);
  step.KSTEP = 1;
  step.ITER = 1;
  step.HVAL = {1.0F, 1.0F};
  step.HVALO = {1.0F, 1.0F};
  s.CONTROL.NLOPT = 1;
  s.CONTROL.KTYPEB = 3;
}

void BeamFrame::number() {
  id_.assign(nodes.size(), {});
  NEQ_ = 0;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    // Free freedoms are numbered from 1 in node order and fixed ones get 0. With node 1 fully
    // fixed and node 2 free, node 2 has equations 1, 2 and 3.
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
    // A dummy beam gets no axis or equations and does not widen the band, yet its record is still
    // written, so that record e stays element e.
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
  // The band can be sized only after the loop, when the widest spread of the live beams is known.
  band_.allocate(NEQ_, spread + 1);
  DU_.assign(static_cast<std::size_t>(NEQ_), 0.0F);
  TU_.assign(static_cast<std::size_t>(NEQ_), 0.0);
}

void BeamFrame::pass(int step, int iteration, int IFLAG, double factor, int KFORM) {
  if (KFORM == 0) band_.clear_band();
  // The solve leaves displacements in RLOAD, so it is cleared in every pass, even when the band is
  // kept.
  std::fill(band_.RLOAD.begin(), band_.RLOAD.end(), 0.0);
  for (const FrameLoad& l : loads) {
    const int e = id_[static_cast<std::size_t>(l.node - 1)][static_cast<std::size_t>(l.dof - 1)];
    // A load on a fixed freedom has equation 0 and is dropped; several loads on one freedom add
    // up.
    if (e >= 1) band_.RLOAD[static_cast<std::size_t>(e - 1)] += factor * l.value;
  }
  s_.T9.rewind();
  s_.scratch_unit(IU10_).rewind();
  s_.scratch_unit(IU11_).rewind();
  STEPVAR& v = s_.STEPVAR;
  v.KSTEP = step;
  v.ITER = iteration;
  v.KFORM = KFORM;
  v.KKK = KFORM == 0 ? 1 : 2;
  ElementCall call{band_};
  call.IFLAG = IFLAG;
  call.NREMIT = s_.CONTROL.NREMIT;
  call.IU10 = IU10_;
  call.IU11 = IU11_;
  call.NEQ = NEQ_;
  call.DU = DU_;
  call.IBMPT = IBMPT;
  call.NREC = NREC;
  call.HTAB = HTAB;
  call.JMAX = JMAX;
  for (std::size_t e = 0; e < beams.size(); ++e) {
    // As the element pass: the step values with the element's own history values (it has none),
    // and its activity.
    call.step = v;
    call.step.NUMCH = 0;
    call.step.HVAL = {1.0F, 1.0F};
    call.step.HVALO = {1.0F, 1.0F};
    call.element = static_cast<int>(e + 1);
    call.IACT = activity(call.element, step);
    BELPC(s_, package, call);
  }
  // The states just written become the old states of the next pass. After any pass IU10_ therefore
  // names the unit with the newest states, which state() relies on.
  std::swap(IU10_, IU11_);
}

void BeamFrame::run(const std::vector<double>& factors) {
  s_.T9.open("T9.TMP", element_record_bytes, true);
  s_.T10.open("T10.TMP", beam_state_bytes, true);
  s_.T11.open("T11.TMP", beam_state_bytes, true);
  number();
  int IFLAG = 0;
  for (std::size_t k = 0; k < factors.size(); ++k) {
    const int step = static_cast<int>(k + 1);
    // Cleared at each step, so after the run only the last step's corrections remain.
    corrections.clear();
    for (int iteration = 1; iteration <= max_iterations; ++iteration) {
      pass(step, iteration, IFLAG, factors[k], 0);
      // IFLAG is 0 in the very first pass of the run alone, not at the start of each step.
      IFLAG = 1;
      MATSOL(1, band_);
      double largest = 0.0;
      double size = 0.0;
      for (std::size_t e = 0; e < TU_.size(); ++e) {
        // After MATSOL the load vector holds the displacement correction. It goes to the next pass
        // as DU_ and is summed in TU_ in double precision.
        const double d = band_.RLOAD[e];
        DU_[e] = static_cast<float>(d);
        TU_[e] += d;
        largest = std::max(largest, std::fabs(d));
        size = std::max(size, std::fabs(TU_[e]));
      }
      corrections.push_back(largest);
      // The test is relative to the largest total displacement. With no load at all both sides are
      // 0, and the <= still ends the step after one iteration.
      if (largest <= 1e-7 * size) break;
    }
  }
  // The extra pass: the states take the last correction.
  pass(static_cast<int>(factors.size()) + 1, 1, IFLAG, factors.empty() ? 0.0 : factors.back());
  // That correction is now in the states. Left in place, it would be applied again by the passes
  // of removal_passes.
  std::fill(DU_.begin(), DU_.end(), 0.0F);
}

// A node or freedom outside the numbered range throws from at().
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

// Assembles without solving, so RLOAD still holds the assembled forces when it is read. The
// freedom asked for must be free: a fixed one has equation 0, and the index below it wraps to a
// huge value that at() rejects. The loads stay cleared afterwards, while the activity rule is put
// back.
std::vector<double> BeamFrame::removal_passes(int element, int step, int NREMIT, int node, int dof) {
  const int equation = id_.at(static_cast<std::size_t>(node - 1)).at(static_cast<std::size_t>(dof - 1));
  const auto previous = activity;
  // The old rule is captured by copy, because a call through the member would reach this lambda
  // again without end.
  activity = [element, step, previous](int e, int k) { return e == element && k == step ? Activity::removed : previous(e, k);
  };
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
  const std::span<const double> BANDK = band_.in_memory()->BANDK();
  return std::all_of(BANDK.begin(), BANDK.end(), [](double v) { return v == 0.0; });
}

}  // namespace kolv::beam_test

namespace kolv::beam_test {

namespace {

// Ten significant digits are enough to give a float back exactly. The leading space keeps values
// apart even when a negative number fills the whole width of 16.
std::string real(double v) {
  char text[32];
  std::snprintf(text, sizeof text, " %16.9E", v);
  return text;
}

std::string integers(std::initializer_list<int> values) {
  std::string line;
  for (const int v : values) line += " " + std::to_string(v);
  return line;
}

std::string reals(std::span<const float> values) {
  std::string line;
  for (const float v : values) line += real(v);
  return line;
}

}  // namespace

solver_test::InputDeck BeamDeck::deck() const {
  solver_test::InputDeck d;
  d.title = "Beams";
  const auto count = [](const auto& v) { return static_cast<int>(v.size()); };
  const int NUMNP = count(nodes);
  const int NLOAD = count(loads);
  d.read3 = integers({KTYPE, KTYPEB, KBEAM, NSTEP, 1, 1, 0, 0});
  d.read4 = integers({NLOPT, count(activity), NREMIT, 0, 0, NITER, ISCHEME}) + real(TOL);
  d.read5 = integers({0, 0, 0, 0, 1}) + real(1.0);
  d.read6 = real(0.0) + integers({NUMNP});
  d.read7 = integers({NUMNP, 0, count(beams), 0, count(BMAT), count(RMAT)});
  d.read8 = integers({0, count(curves), NLOAD, IBMPT, 0});
  d.read9 = real(DEMAX) + integers({NSUBMAX, 0});
  // A curve given by step factors has a point at time 0, one per step and one beyond the last
  // step, NSTEP + 2 in all; the rising curve has three. The count must match the points written at
  // the end of the deck.
  const int NTIME = step_factors.empty() ? 3 : NSTEP + 2;
  d.read10 = NLOAD > 0 ? integers({1, NTIME}) : integers({0, 0});
  d.read11 = integers({0}) + real(GX0) + real(GY0) + integers({0, 0});
  d.read12 = integers({0, 0, 0, 1, count(print_steps)});
  d.lists.clear();
  if (!print_steps.empty()) {
    std::string list;
    for (const int p : print_steps) list += " " + std::to_string(p);
    d.lists.push_back(list);
  }
  d.nodes.clear();
  for (int n = 1; n <= NUMNP; ++n) {
    const FrameNode& node = nodes[static_cast<std::size_t>(n - 1)];
    d.nodes.push_back(integers({n, node.fixed[0], node.fixed[1], node.fixed[2], 1, 1}) + real(node.x) + real(node.y));
  }
  d.rest.clear();
  for (const BeamRecord& r : beams) {
    d.rest.push_back(integers({r.NEL, r.NODEI, r.NODEJ, r.IBAR, r.NDOF9, r.ITYPB, r.NGPB, r.LAYMOD}));
    d.rest.push_back(integers({r.NLAY[0], r.MATZ[0], r.NLAY[1], r.MATZ[1], r.NLAY[2], r.MATZ[2], r.NBAR, r.MATR}));
    const std::array<float, 8> third = {r.SWT, r.YTOP, r.THZ[0], r.WZ[0], r.THZ[1], r.WZ[1], r.THZ[2], r.WZ[2]};
    d.rest.push_back(reals(third));
    const std::array<float, 4> fourth = {r.SHRK, r.BARSW, r.XOUT, r.YOUT};
    d.rest.push_back(integers({static_cast<int>(r.IHISB)}) + reals(fourth));
    d.rest.push_back(reals(r.BPROP));
  }
  for (const auto& row : activity) d.rest.push_back(integers({row[0], row[1], row[2], row[3]}));
  for (const auto* table : {&BMAT, &RMAT}) {
    for (std::size_t m = 0; m < table->size(); ++m) {
      const MaterialRow& row = (*table)[m];
      // A row of eleven values is split over two lines, seven after the row number and four on the
      // next.
      d.rest.push_back(integers({static_cast<int>(m + 1)}) + reals(std::span<const float>(row).first(7)));
      d.rest.push_back(reals(std::span<const float>(row).subspan(7)));
    }
  }
  if (!RMAT.empty()) {
    for (const auto& curve : curves) {
      d.rest.push_back(integers({count(curve)}));
      for (const auto& point : curve) d.rest.push_back(reals(point));
    }
  }
  for (const FrameLoad& l : loads) d.rest.push_back(integers({l.node, l.dof, 1}) + real(l.value));
  if (NLOAD > 0 && !step_factors.empty()) {
    std::string times = real(0.0);
    std::string values = real(0.0);
    for (int k = 1; k <= NSTEP + 1; ++k) {
      times += real(k);
      // The point after the last step repeats the last factor. For NSTEP = 2 and factors 0.5 and
      // 1, the times are 0, 1, 2, 3 and the values 0, 0.5, 1, 1. Fewer factors than steps throw
      // from at().
      values += real(step_factors.at(static_cast<std::size_t>(std::min(k, NSTEP) - 1)));
    }
    d.rest.push_back(times);
    d.rest.push_back(values);
  } else if (NLOAD > 0) {
    // With NSTEP = 4 and full_load_step = 2 the times are 0, 2, 5 and the values 0, 1, 1: the load
    // rises up to step 2 and then holds.
    d.rest.push_back(real(0.0) + real(full_load_step > 0 ? full_load_step : NSTEP) + real(NSTEP + 1));
    d.rest.push_back(real(0.0) + real(1.0) + real(1.0));
  }
  return d;
}

}  // namespace kolv::beam_test
