#pragma once
// Hand-written solver input files "KVQ7DT.DAT" of truss models, in the record layout of the
// preprocessor, and in-process runs of the solver with the truss package plugged into the element
// pass. The truss block of the stress output keeps, for each printed step, the accumulated
// displacements and the truss states.

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../control/solver_test_support.hpp"
#include "solver/continuum_package.hpp"
#include "solver/truss_output.hpp"
#include "solver/truss_package.hpp"
#include "solver/truss_state.hpp"

namespace kolv::truss_test {

inline std::string real(double v) {
  char text[32];
  std::snprintf(text, sizeof text, " %16.9E", v);
  return text;
}

inline std::string integers(std::initializer_list<int> values) {
  std::string line;
  for (const int v : values) line += " " + std::to_string(v);
  return line;
}

inline std::string reals(std::initializer_list<double> values) {
  std::string line;
  for (const double v : values) line += real(v);
  return line;
}

struct ModelNode {
  std::array<int, 5> codes;  // x, y, rotation, x slip, y slip: 0 free
  double x, y;
};

// Boundary codes of a node in the order of ModelNode::codes (1 fixed, 0 free).
inline constexpr std::array<int, 5> fixed = {1, 1, 1, 1, 1};
inline constexpr std::array<int, 5> x_free = {0, 1, 1, 1, 1};
inline constexpr std::array<int, 5> y_free = {1, 0, 1, 1, 1};
inline constexpr std::array<int, 5> xy_free = {0, 0, 1, 1, 1};
inline constexpr std::array<int, 5> x_slip_free = {1, 1, 1, 0, 1};

struct ModelTruss {
  int NEL = 0;
  int I = 0, J = 0, ME = 0, MS = 0;
  double A = 1, WL = 0, E = 1000, STRSI = 0;
  double SIGYC = 0, SIGYT = 0, EPSILONF = 0, inertia = 0, YMAX = 0;
  double Kslip = 0, Cmax = 0, Cres = 0, Umax = 0, Ures = 0, Dslip = 0;
  // Host continuum elements of the ends (0: a plain end) and their nodes by local position.
  int host_I = 0, host_J = 0;
  std::array<int, 8> host_nodes_I{}, host_nodes_J{};
};

// A continuum element of material 1 (nodes by local position), two integration points per
// direction, thickness 1.
struct ModelContinuum {
  std::array<int, 8> nodes{};
};

struct NodalLoad {
  int node, dof;
  double magnitude;
};

// A model of trusses only: nodes, trusses, nodal loads scaled by one load-time curve whose value at
// step k is curve[k] (k = 0 to NSTEP+1), every step printed.
struct TrussModel {
  int NSTEP = 1;
  int NLOPT = 1;
  int NITER = 30;
  int ISCHEME = -1;
  double TOL = 1e-7;
  int NREMIT = 1;
  double GY0 = 0.0;
  std::vector<ModelNode> nodes;
  std::vector<ModelTruss> trusses;
  std::vector<ModelContinuum> continuum;  // all of one elastic material
  int KTYPE = 1;
  double E_continuum = 1000.0, nu_continuum = 0.0;
  std::vector<std::array<int, 4>> activity;  // element, activation, removal, history
  std::vector<NodalLoad> loads;
  std::vector<double> curve;
  int ITEMP = 0;  // temperature loading, from "..\ELTEMP.DAT"
  std::vector<int> history_elements;
  std::vector<int> history_nodes;

  std::string text() const {
    solver_test::InputDeck d;
    d.title = "Truss model";
    d.read3 = integers({KTYPE, 0, 3, NSTEP, 1, 1, 0, 0});
    d.read4 = integers({NLOPT, static_cast<int>(activity.size()), NREMIT, 0, 0, NITER, ISCHEME}) + real(TOL);
    d.read5 = integers({0, 0, ITEMP, 0, 1}) + real(1.0);
    d.read6 = real(0.0) + " " + std::to_string(nodes.size());
    const int NCONT = static_cast<int>(continuum.size());
    d.read7 = integers({static_cast<int>(nodes.size()), static_cast<int>(trusses.size()), 0, NCONT, 0, 0});
    const int NLOAD = static_cast<int>(loads.size());
    const int NMATC = NCONT > 0 ? 1 : 0;
    d.read8 = integers({NMATC, 0, NLOAD, 0, 0});
    d.read10 = NLOAD > 0 ? integers({1, NSTEP + 2}) : integers({0, 0});
    d.read11 = " 0" + real(0.0) + real(GY0) + " 0 0";
    d.read12 = integers({0, static_cast<int>(history_elements.size()), static_cast<int>(history_nodes.size()), 1,
                         NSTEP});
    d.lists.clear();
    for (const std::vector<int>* list : {&history_elements, &history_nodes}) {
      std::string values;
      for (int v : *list) values += " " + std::to_string(v);
      if (!list->empty()) d.lists.push_back(values);
    }
    std::string steps;
    for (int k = 1; k <= NSTEP; ++k) steps += " " + std::to_string(k);
    d.lists.push_back(steps);
    d.nodes.clear();
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      const ModelNode& m = nodes[n];
      d.nodes.push_back(std::to_string(n + 1) +
                        integers({m.codes[0], m.codes[1], m.codes[2], m.codes[3], m.codes[4]}) + reals({m.x, m.y}));
    }
    d.rest.clear();
    for (std::size_t e = 0; e < continuum.size(); ++e) {
      const auto& n = continuum[e].nodes;
      d.rest.push_back(integers({static_cast<int>(e + 1), n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], 1, 2, 2}) +
                       reals({1.0, 0.0, 0.0}));
    }
    for (const ModelTruss& t : trusses) {
      d.rest.push_back(integers({t.NEL, t.I, t.J, t.ME, t.MS}));
      d.rest.push_back(reals({t.A, t.WL, t.E, t.STRSI}));
      d.rest.push_back(reals({t.SIGYC, t.SIGYT, t.EPSILONF, t.inertia, t.YMAX}));
      d.rest.push_back(reals({t.Kslip, t.Cmax, t.Cres, t.Umax, t.Ures, t.Dslip}));
      if (t.NEL > 0) {
        for (const auto& [host, n] : {std::pair{t.host_I, t.host_nodes_I}, std::pair{t.host_J, t.host_nodes_J}}) {
          d.rest.push_back(integers({host, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]}));
        }
      }
    }
    for (const auto& a : activity) d.rest.push_back(integers({a[0], a[1], a[2], a[3]}));
    if (NMATC > 0) {
      d.rest.push_back(" 1" + reals({E_continuum, nu_continuum, -1, 0, 0, 0, 1}));
      d.rest.push_back(reals({1, 1, 0, 0, 0}));
      d.rest.push_back(reals({0, 0, 0, 0, 0, 0, 0, 0}));
    }
    for (const NodalLoad& l : loads) d.rest.push_back(integers({l.node, l.dof, 1}) + real(l.magnitude));
    if (NLOAD > 0) {
      std::string times, values;
      for (int k = 0; k <= NSTEP + 1; ++k) {
        times += real(k);
        values += real(curve.at(static_cast<std::size_t>(k)));
      }
      d.rest.push_back(times);
      d.rest.push_back(values);
    }
    return d.text();
  }
};

// What the stress output of a printed step saw: the step, the accumulated displacements and the
// states of the elements (all trusses).
struct PrintedStep {
  int step = 0;
  std::vector<float> TU;
  std::vector<TSTATE> states;
};

class TrussRun : public solver_test::SolverTest {
 protected:
  TrussRun() {
    register_continuum_package(s.packages);
    register_truss_package(s.packages);
    // The truss block writes its files and keeps what it was given.
    s.packages.truss_block = [this](Solver& solver, const StressBlockCall& call) {
      if (printed.empty() || printed.back().step != call.step) {
        PrintedStep p;
        p.step = call.step;
        const std::span<const float> TU = solver.TU();
        p.TU.assign(TU.begin(), TU.end());
        printed.push_back(p);
      }
      TSTATE t;
      EXPECT_EQ(call.state.size(), truss_state_bytes);
      std::memcpy(&t, call.state.data(), truss_state_bytes);
      printed.back().states.push_back(t);
      truss_block(solver, call);
    };
  }
  // Runs the model; true when the run ends normally.
  bool run(const TrussModel& model) {
    write_input(model.text());
    const int status_code = run_solver_program(s, err);
    EXPECT_EQ(status_code, 0) << err.str() << console_text();
    return status_code == 0;
  }
  // The printed step k (from 1).
  const PrintedStep& step(int k) const { return printed.at(static_cast<std::size_t>(k - 1)); }
  // The lines of a result file in the project folder.
  std::vector<std::string> result_lines(const char* name) {
    return test::lines_of(test::TempProject::read(project.project() / name));
  }

  std::vector<PrintedStep> printed;  // the trusses' states, in element order
  std::ostringstream err;
};

}  // namespace kolv::truss_test
