#pragma once
// Helpers of the beam tests: a kernel fixture (a solver context with one beam record, its state and
// the step values), and a small frame of beams run through the beam package: the element passes of
// load steps with equilibrium iterations, solved on the band system with the displacement
// increments handed back to the package.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "../control/solver_test_support.hpp"
#include "solver/band_solver.hpp"
#include "solver/beam_kernel.hpp"
#include "solver/beam_package.hpp"

namespace kolv::beam_test {

// A rectangular section of one zone: width b, depth h, n layers of material 1 about the axis.
void rectangular_section(BeamRecord& r, float b, float h, int layers, int material = 1);
// Material row values 1 to 11 of an elastic main-body material (YTYPE -1).
MaterialRow elastic_material(float E, float nu);

// A solver context in a temporary project with the beam rules of family IRULEB (Gauss-Legendre),
// one beam record, its state, the step values and the kernels' work arrays.
class BeamKernelTest : public solver_test::SolverTest {
 protected:
  BeamKernelTest();
  BeamKernelContext context() { return BeamKernelContext{s, record, state, step, work, history, {}}; }

  BeamRecord record;
  BSTATE state;
  BeamStep step;
  BeamWork work;
  // Every history gives (1, 1) unless a test sets its own.
  HistoryLookup history = [](int, int, std::array<float, 2>& v) { v = {1.0F, 1.0F}; };
};

struct FrameNode {
  double x = 0.0;
  double y = 0.0;
  std::array<int, 3> fixed{};  // x, y, rotation: nonzero fixes the freedom
};

struct FrameLoad {
  int node = 1;
  int dof = 1;  // 1 x, 2 y, 3 rotation
  double value = 0.0;
};

// A frame of beams on numbered nodes (from 1), run through BELPC in load steps: step k applies
// factor k of the loads. Each step iterates (a new stiffness in every pass) until the correction is
// below 1e-7 of the displacements; an extra pass after the last step brings the states up to date.
class BeamFrame {
 public:
  explicit BeamFrame(Solver& s) : s_(s) {}

  std::vector<FrameNode> nodes;
  // The beams in element order; the frame fills their axis and equation numbers. NEL below 1 makes
  // a dummy beam.
  std::vector<BeamRecord> beams;
  std::vector<FrameLoad> loads;
  int IBMPT = 0;
  int max_iterations = 40;
  // Form the stiffness in the first iteration of a step only; later iterations reuse its factors.
  bool modified_newton = false;
  // The activity code of element e (from 1) at a step; 0 by default.
  std::function<int(int e, int step)> activity = [](int, int) { return 0; };
  BeamPackage package;

  void run(const std::vector<double>& factors);
  // The accumulated displacement of a node's freedom (1 x, 2 y, 3 rotation); 0 when it is fixed.
  double displacement(int node, int dof) const;
  // The state record of element e written by the last pass.
  BSTATE state(int element);
  // Largest correction of each iteration of the last step.
  std::vector<double> corrections;
  // After run: the passes of a removal step for element e with NREMIT iterations, without loads and
  // displacement increments; the load-vector entry of a node's freedom after each pass.
  std::vector<double> removal_passes(int element, int step, int NREMIT, int node, int dof);
  // No stiffness entry in the band.
  bool band_is_zero();

 private:
  void number();
  void pass(int step, int iteration, int IFLAG, double factor, int KFORM = 0);

  Solver& s_;
  std::vector<std::array<int, 3>> id_;
  int NEQ_ = 0;
  BandSystem band_;
  std::vector<float> DU_;
  std::vector<double> TU_;
  int IU10_ = 10;
  int IU11_ = 11;
};

}  // namespace kolv::beam_test
