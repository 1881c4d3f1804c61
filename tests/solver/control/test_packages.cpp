/*
 * Gives the solver's tests small element packages and builds the text decks that feed them. In
 * each pass a package takes its record from IU9 and, unless IFLAG is 0, its state from IU10,
 * exchanges the start of the step through IU16 and writes the state to IU11. An element that does
 * no work still makes these transfers, so that the records of its neighbours stay aligned. The
 * deck helpers share one convention: the last three rows of deck.rest are the nodal load, the time
 * axis and the curve.
 */
#include "test_packages.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "solver/solver.hpp"

namespace kolv::solver_test {

namespace {

// The state at the start of the step of a state read (or created) in this pass: the state itself,
// or the record kept on IU16; kept there in the pass that keeps the starts.
template <class T, std::size_t n>
std::array<T, n> step_start(Solver& s, const ElementCall& call, const std::array<T, n>& state) {
  std::array<T, n> start = state;
  if (call.plan.read && !s.scratch_unit(call.IU16).read_values(std::span<T>(start))) {
    throw std::runtime_error("start of the step missing");
  }
  if (call.plan.keep) s.scratch_unit(call.IU16).write_values(std::span<const T>(start));
  return start;
}

// The increment of equation e since the start of the step.
double step_increment(const ElementCall& call, int e) {
  // Must match step_start: with a start read from IU16 the increment is W, counted from that
  // start; otherwise the start is the current state and only DU is still to be added.
  return call.plan.read && !call.W.empty() ? call.W(e) : static_cast<double>(call.DU(e));
}

}  // namespace

void inert_continuum_package(Solver& s, const ElementCall& call) {
  ContinuumRecord& r = s.ELREC.continuum;
  if (!read_element_record(s.scratch_unit(call.IU9), r)) throw std::runtime_error("continuum record missing");
  std::array<std::int32_t, 1> state{r.NEL};
  if (call.IFLAG != 0 && !s.scratch_unit(call.IU10).read_values(std::span<std::int32_t>(state))) {
    throw std::runtime_error("continuum state missing");
  }
  // Called for its IU16 transfers only; the returned start is not needed.
  step_start(s, call, state);
  s.scratch_unit(call.IU11).write_values(std::span<const std::int32_t>(state));
}

namespace {

// Updates the four displacements, then assembles force and stiffness from them. tangent_factor
// scales the stiffness alone, so it changes the path of the iterations but not the equilibrium
// they aim at.
void spring(Solver& s, const ElementCall& call, double tangent_factor) {
  TrussRecord& r = s.ELREC.truss;
  if (!read_element_record(s.scratch_unit(call.IU9), r)) throw std::runtime_error("truss record missing");
  std::array<float, 4> u{};
  if (call.IFLAG != 0 && !s.scratch_unit(call.IU10).read_values(std::span<float>(u))) {
    throw std::runtime_error("truss state missing");
  }
  const std::array<float, 4> start = step_start(s, call, u);
  if (r.NEL >= 1 && (call.IACT == kolv::Activity::active || call.IACT == kolv::Activity::added)) {
    for (std::size_t k = 0; k < 4; ++k) {
      // LM holds equation numbers counted from 1; a degree of freedom without an equation keeps
      // its stored value.
      if (r.LM[k] > 0) u[k] = static_cast<float>(start[k] + step_increment(call, r.LM[k]));
    }
    const auto i = static_cast<std::size_t>(r.NODEI - 1);
    const auto j = static_cast<std::size_t>(r.NODEJ - 1);
    const double dx = static_cast<double>(call.X[j]) - call.X[i];
    const double dy = static_cast<double>(call.Y[j]) - call.Y[i];
    const double length = std::sqrt(dx * dx + dy * dy);
    // The product of c and u is the elongation. For a spring along x, c = {-1, 0, 1, 0}; with k =
    // 500 and u = {0.01, 0, 0.03, 0} the elongation is 0.02 and F becomes {10, 0, -10, 0}.
    const double c[4] = {-dx / length, -dy / length, dx / length, dy / length};
    const double k = static_cast<double>(r.E) * r.A / r.XL0;
    std::array<double, 16> K{};
    std::array<double, 4> F{};
    for (std::size_t a = 0; a < 4; ++a) {
      for (std::size_t b = 0; b < 4; ++b) {
        const double kab = k * c[a] * c[b];
        // K is stored column by column; F below uses the unscaled kab.
        K[b * 4 + a] = tangent_factor * kab;
        F[a] -= kab * u[b];
      }
    }
    const std::array<int, 4> LM{r.LM[0], r.LM[1], r.LM[2], r.LM[3]};
    // Mode 1 brings in the stiffness with the force, mode 3 the force alone.
    ASMBL(call.band, K, F, LM, call.step.KFORM == 0 ? 1 : 3, 4, 4);
  }
  s.scratch_unit(call.IU11).write_values(std::span<const float>(u));
}

std::string real(float v) {
  char text[32];
  // The leading blank keeps neighbouring fields apart even when a negative value fills all 16
  // columns.
  std::snprintf(text, sizeof text, " %16.9E", static_cast<double>(v));
  return text;
}

}  // namespace

void spring_package(Solver& s, const ElementCall& call) { spring(s, call, 1.0); }

ElementPackage spring_with_tangent(double tangent_factor) {
  // The factor is captured by value, so the package stays valid after this function returns.
  return [tangent_factor](Solver& s, const ElementCall& call) { spring(s, call, tangent_factor); };
}

void inert_truss_package(Solver& s, const ElementCall& call) {
  TrussRecord& r = s.ELREC.truss;
  if (!read_element_record(s.scratch_unit(call.IU9), r)) throw std::runtime_error("truss record missing");
  std::array<float, 4> u{};
  if (call.IFLAG != 0 && !s.scratch_unit(call.IU10).read_values(std::span<float>(u))) {
    throw std::runtime_error("truss state missing");
  }
  step_start(s, call, u);
  s.scratch_unit(call.IU11).write_values(std::span<const float>(u));
}

void add_activity_rows(InputDeck& deck, const std::vector<std::string>& rows) {
  // The nodal load, the time axis and the curve close the deck.
  deck.rest.insert(deck.rest.end() - 3, rows.begin(), rows.end());
}

// Replaces the whole load row, third from the end. Activity rows go in ahead of it, so both
// helpers can be used in either order.
void move_chain_load(InputDeck& deck, int n) {
  deck.rest[deck.rest.size() - 3] = "     " + std::to_string(n) + "     1     1  1.000000000E+01";
}

std::string control_read3(int NSTEP, int NOUTI, int NFORMI) {
  return "    1     0     3 " + std::to_string(NSTEP) + " " + std::to_string(NOUTI) + " " + std::to_string(NFORMI) +
         "     0     0";
}

std::string control_read4(int NLOPT, int ISTAGE, int NREMIT, int NKOTYP, int IHTAB, int NITER, int ISCHEME, float TOL) {
  return " " + std::to_string(NLOPT) + " " + std::to_string(ISTAGE) + " " + std::to_string(NREMIT) + " " +
         std::to_string(NKOTYP) + " " + std::to_string(IHTAB) + " " + std::to_string(NITER) + " " +
         std::to_string(ISCHEME) + real(TOL);
}

std::string control_read5(int IRANGE, int ITEMP, int NHTAB, int JMAX, float RELAX) {
  return " " + std::to_string(IRANGE) + " 0 " + std::to_string(ITEMP) + " " + std::to_string(NHTAB) + " " +
         std::to_string(JMAX) + real(RELAX);
}

InputDeck spring_chain() {
  InputDeck d;
  d.title = "Chain of three springs";
  d.read3 = control_read3(5, 1, 1);
  d.read4 = control_read4(1, 0, 1, 0, 0, 5, 0, 1.0E-3F);
  d.read5 = control_read5(0, 0, 0, 1, 1.0F);
  d.read6 = "  0.000000000E+00     4";
  d.read7 = "    4     3     0     0     0     0";
  d.read8 = "    0     0     1     0     0";
  d.read10 = "    1     2";
  d.read11 = "    0  0.000000000E+00  0.000000000E+00     0     0";
  d.read12 = "      0      0      0      1      3";
  d.lists = {"      1      3      5"};
  d.nodes = {
      "     1  1  1  1  1  1  0.000000000E+00  0.000000000E+00",
      "     2  0  1  1  1  1  1.000000000E+00  0.000000000E+00",
      "     3  0  1  1  1  1  2.000000000E+00  0.000000000E+00",
      "     4  0  1  1  1  1  3.000000000E+00  0.000000000E+00",
  };
  // Drops any rows already in the deck, so that only the chain's own remain.
  d.rest.clear();
  const char* const stiffness[] = {"1.000000000E+03", "5.000000000E+02", "2.500000000E+02"};
  // Six rows per spring; spring t joins nodes t and t + 1.
  for (int t = 1; t <= 3; ++t) {
    d.rest.push_back("    " + std::to_string(t) + "     " + std::to_string(t) + "     " + std::to_string(t + 1) +
                     "     0     0");
    // The nodes are 1 apart and the leading factor is 1, so the third figure is the stiffness
    // itself. Under the first load of 10 the springs stretch by 0.01, 0.02 and 0.04, which puts
    // node 4 at 0.07.
    d.rest.push_back("  1.000000000E+00  0.000000000E+00  " + std::string(stiffness[t - 1]) + "  0.000000000E+00");
    d.rest.push_back("  0.0  0.0  0.0  0.0  0.0");
    d.rest.push_back("  0.0  0.0  0.0  0.0  0.0  0.0");
    d.rest.push_back("  0  0  0  0  0  0  0  0  0");
    d.rest.push_back("  0  0  0  0  0  0  0  0  0");
  }
  // The nodal load, the time axis and the curve.
  d.rest.push_back("     4     1     1  1.000000000E+01");
  // Times first, then curve values: equal figures give a slope of 1, so the factor equals the
  // time.
  d.rest.push_back("  0.000000000E+00  6.000000000E+00");
  d.rest.push_back("  0.000000000E+00  6.000000000E+00");
  return d;
}

ElementPackages spring_packages() {
  ElementPackages p;
  p.TELPC = spring_package;
  p.truss_block = [](Solver&, const StressBlockCall&) {};
  return p;
}

}  // namespace kolv::solver_test
