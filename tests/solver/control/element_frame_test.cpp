// The element frame's bookkeeping of the start of a step, with a kernel whose state is one number
// and whose law is linear in it: the pass that ends a step's integration, the pass that keeps the
// starts, the passes that read them, dummies in between; the state of a pass is always the start
// of its step plus the increment since then, whatever the earlier passes of the step left.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver/element_frame.hpp"
#include "solver/element_records.hpp"
#include "solver_test_support.hpp"

namespace {

using kolv::ElementCall;
using kolv::RecordFile;

// Where a pass finds the start of the step.
constexpr bool from_state = false;
constexpr bool from_file = true;

// The state of the kernel below: the displacement of its one freedom, and a count of the passes
// that is the last pass's, not the start's.
struct PointState {
  float u = 0.0F;
  float passes = 0.0F;
};

bool read_state_record(RecordFile& file, PointState& state) {
  std::array<float, 2> words{};
  if (!file.read_values(std::span<float>(words))) return false;
  state = {words[0], words[1]};
  return true;
}

void write_state_record(RecordFile& file, const PointState& state) {
  const std::array<float, 2> words{state.u, state.passes};
  file.write_values(std::span<const float>(words));
}

// A kernel whose state is u = start + increment, and that counts the passes that formed it; it
// takes the increments Taken.
template <kolv::Increments Taken>
struct PointKernelTaking {
  using State = PointState;
  kolv::TrussRecord record;
  PointState state;
  PointState start;
  float created = 0.0F;  // the state of the first pass
  std::array<double, 1> W{};
  std::array<int, 1> LM{1};
  std::array<double, 1> F{};

  static void carry_over(const PointState& last_pass, PointState& next) { next.passes = last_pass.passes; }
  void dummy_state() { state.u = -1.0F; }
  void first_state() { state.u = created; }
  std::span<const int> freedoms() const { return LM; }
  static constexpr kolv::Increments takes = Taken;
  std::span<double> increments() { return W; }
  void form(bool) {
    state.u = static_cast<float>(state.u + W[0]);
    state.passes += 1.0F;
    F[0] = -state.u;
  }
  int assembly_mode() const { return kolv::assemble_vector_only; }
  void keep_removal_forces() {}
  void ramp_removal_forces(int, int) {}
  void assemble(kolv::BandSystem&, int) {}
};
using PointKernel = PointKernelTaking<kolv::Increments::of_step>;

class ElementFrame : public kolv::solver_test::SolverTest {
 protected:
  ElementFrame() {
    records.open("T9.TMP", kolv::element_record_bytes, true);
    states[0].open("T10.TMP", 8, true);
    states[1].open("T11.TMP", 8, true);
    starts.open("T16.TMP", 8, true);
    band.allocate(1, 1);
    kolv::TrussRecord real;
    real.NEL = 1;
    kolv::TrussRecord dummy;
    dummy.NEL = -2;
    for (const auto& r : {real, dummy, real}) kolv::write_element_record(records, r);
  }

  // One pass over the three elements with the last correction DU and the corrections W since the
  // start of the step; the state files change roles afterwards. The states the pass wrote (u; the
  // counts of passes in passes_seen).
  template <class Kernel = PointKernel>
  std::vector<float> pass(int IFLAG, int ITER, bool read_start, bool keep_start, double DU, double W) {
    records.rewind();
    states[0].rewind();
    states[1].rewind();
    starts.rewind();
    std::vector<float> du{static_cast<float>(DU)};
    std::vector<double> w{W};
    ElementCall call{band};
    call.IFLAG = IFLAG;
    call.step.ITER = ITER;
    call.plan.read = read_start;
    call.plan.keep = keep_start;
    call.plan.commit = ITER == 1;
    call.NEQ = 1;
    call.DU = du;
    call.W = w;
    std::vector<float> written;
    passes_seen.clear();
    received.clear();
    for (int e = 1; e <= 3; ++e) {
      Kernel k;
      k.created = 10.0F;
      call.element = e;
      kolv::element_frame(s, call, kolv::FrameFiles{records, states[0], states[1], &starts}, k);
      written.push_back(k.state.u);
      passes_seen.push_back(k.state.passes);
      received.push_back(k.W[0]);
    }
    std::swap(states[0], states[1]);
    return written;
  }

  std::vector<float> passes_seen;
  std::vector<double> received;  // the increment each element received
  RecordFile records;
  std::array<RecordFile, 2> states;
  RecordFile starts;
  kolv::BandSystem band;
};

TEST_F(ElementFrame, EveryPassStartsFromTheStartOfItsStep) {
  // Step 1: created at 10 (the first pass ends no integration); the next pass keeps the start
  // and applies 0.5; the pass after that starts from 10 again with the 0.75 of both corrections.
  EXPECT_EQ(pass(0, 1, from_state, false, 0.0, 0.0), (std::vector<float>{10.0F, -1.0F, 10.0F}));
  EXPECT_EQ(pass(1, 2, from_state, true, 0.5, 0.5), (std::vector<float>{10.5F, -1.0F, 10.5F}));
  EXPECT_EQ(pass(1, 3, from_file, false, 0.25, 0.75), (std::vector<float>{10.75F, -1.0F, 10.75F}));
  // The kept starts: the state of the first pass, the dummy's passed through, in element order.
  starts.rewind();
  std::array<float, 3> kept{};
  for (float& v : kept) {
    PointState start;
    EXPECT_TRUE(read_state_record(starts, start));
    v = start.u;
  }
  EXPECT_EQ(kept, (std::array<float, 3>{10.0F, -1.0F, 10.0F}));
  // Step 2: its first pass ends step 1's integration from 10 with all its corrections, whatever the
  // last pass left; the next keeps that as the new start.
  EXPECT_EQ(pass(1, 1, from_file, false, 0.125, 0.875), (std::vector<float>{10.875F, -1.0F, 10.875F}));
  EXPECT_EQ(pass(1, 2, from_state, true, 1.0, 1.0), (std::vector<float>{11.875F, -1.0F, 11.875F}));
  EXPECT_EQ(pass(1, 3, from_file, false, -0.5, 0.5), (std::vector<float>{11.375F, -1.0F, 11.375F}));
}

// What the kernel carries over comes from the last pass, everything else from the start: the count
// of passes grows by one in every pass of a real element, though the start holds the count of the
// pass that kept it; a dummy forms nothing.
TEST_F(ElementFrame, ThePassTakesWhatItCarriesOverFromTheLastPass) {
  const struct {
    int IFLAG;
    int ITER;
    bool read;
    bool keep;
    float passes;
  } run[] = {{0, 1, from_state, false, 1.0F}, {1, 2, from_state, true, 2.0F}, {1, 3, from_file, false, 3.0F},
             {1, 4, from_file, false, 4.0F},  {1, 1, from_file, false, 5.0F}, {1, 2, from_state, true, 6.0F}};
  for (const auto& p : run) {
    SCOPED_TRACE("iteration " + std::to_string(p.ITER));
    pass(p.IFLAG, p.ITER, p.read, p.keep, 0.0, 0.0);
    EXPECT_EQ(passes_seen, (std::vector<float>{p.passes, 0.0F, p.passes}));
  }
}

// The frame fills the one increment array with what the kernel takes: this pass's correction, or
// the corrections since the start of the step once the start is read from the start file (before,
// the start is the last state, and the two are the same). A dummy receives nothing.
TEST_F(ElementFrame, AKernelReceivesTheIncrementsItTakes) {
  constexpr double DU = 0.25;
  constexpr double W = 0.75;
  const struct {
    bool read;
    bool step_kernel;
    double expected;
  } cases[] = {{from_state, true, DU}, {from_file, true, W}, {from_state, false, DU}, {from_file, false, DU}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step_kernel ? "of step" : "of pass") + (c.read ? ", start read" : ", last state"));
    pass(0, 1, from_state, false, 0.0, 0.0);
    pass(1, 2, from_state, true, 0.0, 0.0);
    if (c.step_kernel) {
      pass<PointKernelTaking<kolv::Increments::of_step>>(1, 3, c.read, false, DU, W);
    } else {
      pass<PointKernelTaking<kolv::Increments::of_pass>>(1, 3, c.read, false, DU, W);
    }
    EXPECT_EQ(received, (std::vector<double>{c.expected, 0.0, c.expected}));
  }
}

TEST_F(ElementFrame, AMissingStartStopsTheRun) {
  pass(0, 1, from_state, false, 0.0, 0.0);
  s.ERROR_TMP.open("ERROR.TMP");
  EXPECT_THROW(pass(1, 3, from_file, false, 0.0, 0.0), kolv::StopError);
  EXPECT_NE(message_file().find("AT THE START OF THE STEP IS MISSING IN T16.TMP"), std::string::npos);
}

}  // namespace
