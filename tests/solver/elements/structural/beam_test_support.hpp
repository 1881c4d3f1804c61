#pragma once
// Helpers of the beam tests: a kernel fixture (a solver context with one beam record, its state and
// the step values), and a small frame of beams run through the beam package: the element passes of
// load steps with equilibrium iterations, solved on the band system with the displacement
// increments handed back to the package.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "../../control/solver_test_support.hpp"
#include "solver/band_solver.hpp"
#include "solver/beam_kernel.hpp"
#include "solver/beam_package.hpp"

namespace kolv::beam_test {

// A rectangular section of one zone: width b, depth h, n layers of material 1 about the axis.
void rectangular_section(BeamRecord& r, float b, float h, int layers, int material = 1);
// Material row values 1 to 11 of an elastic main-body material (YTYPE -1).
MaterialRow elastic_material(float E, float nu);

// The section of the closed-form tests: 0.3 by 0.4 in four layers, E 3e7, nu 0.25, so A = 0.12,
// I = 0.0016 and G = E/2.5.
namespace section {
inline constexpr double E = 3.0e7;
inline constexpr double nu = 0.25;
inline constexpr double A = 0.3 * 0.4;
inline constexpr double I = 0.3 * 0.4 * 0.4 * 0.4 / 12.0;
inline constexpr double G = E / (2.0 * (1.0 + nu));
}  // namespace section

// The kernel a test runs: KBEAM and the shear factor (the closed form at or below 0).
struct Form {
  const char* name;
  int KBEAM;
  float SHRK;
};
inline constexpr Form closed_form{"ClosedForm", 2, 0.0F};
inline constexpr Form integrated{"Integrated", 2, 0.8333333F};
inline constexpr Form layered{"Layered", 0, 0.8333333F};

// A beam of the test section from node i to node j with ngpb stations, the shear factor of the form,
// plot points not given.
BeamRecord test_beam(int nel, int i, int j, const Form& form, int ngpb = 2);

struct FrameNode;
// Nodes along a line from the origin at an angle, n elements of length h; the first node fixed.
void add_line(std::vector<FrameNode>& nodes, int n, double h, double angle);

// A solver context in a temporary project with the beam rules of family IRULEB (Gauss-Legendre),
// one beam record, its state, the step values and the kernels' work arrays.
class BeamKernelTest : public solver_test::SolverTest {
 protected:
  BeamKernelTest();
  BeamKernelContext context() { return BeamKernelContext{s, record, state, step, work, {}, {}, 0, {}}; }

  BeamRecord record;
  BSTATE state;
  // The step variables, at step 1 with the history values (1, 1) of an element without a history.
  STEPVAR& step = s.STEPVAR;
  BeamWork work;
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
  // The activity of element e (from 1) at a step; active by default.
  std::function<Activity(int e, int step)> activity = [](int, int) { return Activity::active; };
  // The history tables of the kernels' own lookups: NREC per history, HTAB(3, JMAX, NHTAB).
  std::vector<std::int32_t> NREC;
  std::vector<float> HTAB;
  int JMAX = 0;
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

// A model of beams as a solver input file "KVQ7DT.DAT" (plane strain by default, one load-time curve
// rising from 0 at time 0 to 1): nodes with their fixed freedoms, beam records, activity rows,
// main-body and bar materials, point curves and nodal loads.
struct BeamDeck {
  int KTYPE = 1;  // 0 axisymmetric (the shell strips of KBEAM 3), 1 plane strain
  int KTYPEB = 3;
  int KBEAM = 2;
  int NSTEP = 1;
  // The step at which the load-time curve reaches 1 (0: the last step); it stays 1 after it.
  int full_load_step = 0;
  // The load factor of each step 1 to NSTEP, replacing the rising curve when given.
  std::vector<float> step_factors;
  int NLOPT = 0;
  int NREMIT = 1;
  int NITER = 10;
  int ISCHEME = 0;
  float TOL = 1.0E-6F;
  // Strain increment per sub-increment and the largest count of sub-increments of a section point.
  float DEMAX = 0.0F;
  int NSUBMAX = 10;
  int IBMPT = 0;
  float GX0 = 0.0F;
  float GY0 = 0.0F;
  std::vector<FrameNode> nodes;
  // Element numbers, nodes, section and type; negative NEL for a dummy beam.
  std::vector<BeamRecord> beams;
  // Activity rows: element, activation step, removal step, history.
  std::vector<std::array<int, 4>> activity;
  std::vector<MaterialRow> BMAT;  // rows 1, 2, ...
  std::vector<MaterialRow> RMAT;
  std::vector<std::vector<std::array<float, 2>>> curves;  // point curves 1, 2, ...
  std::vector<FrameLoad> loads;
  std::vector<int> print_steps;

  solver_test::InputDeck deck() const;
};

}  // namespace kolv::beam_test
