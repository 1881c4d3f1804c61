// The iterations per load step of the soil and rock model (straight meridian, matched to
// Mohr-Coulomb on both meridians) on two textbook problems, run through the whole chain (DkolvQ7,
// MervaQ7, KolvQ7) under the tangent scheme (-1) and the kept stiffness (0):
//
// - a cylindrical cavity in a hydrostatic stress field (quarter ring, radius 1 to 20, eight-node
//   quadrilaterals with their mid-side nodes on the arcs), unloaded by its internal pressure to 0;
// - a smooth strip footing on weightless soil (half model) loaded in steps of a fifth of Prandtl's
//   pressure up to 1.2 times it.
//
// The pressures act on the curved edges as consistent nodal loads on load-time curves. The solver
// runs with its trace on the console (debug level -1: the trace with its timing lines; convergence
// lines on), each line stamped as it arrives: the line of each step and the element pass of each
// iteration count the iterations, the ratio lines give the last convergence ratio, the console names
// the steps that end without convergence and a run that stops, and the stamps give the time of the
// element passes and of the band solutions. The displacements of the cavity wall and of the
// footing's centre come from the history file "THDIS.DAT".

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "options.hpp"
#include "program_run.hpp"

namespace {

namespace fs = std::filesystem;
using kolv::bench::OptionValue;
using kolv::bench::Run;

// The iteration limit of card 3.1.2 unless --niter gives another.
constexpr int default_NITER = 200;
constexpr double TOL = 1.0e-4;
constexpr double DEMAX = 1.0e-3;
constexpr int NSUBMAX = 10;

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// A structured mesh of eight-node quadrilaterals mapped from the parameter grid u by v (corner
// values given; a mid-side node takes the mean of its corners' parameters, so that it lies on the
// mapped line). The lattice point (I, J) is corner (I/2, J/2) when both are even; the points with
// both odd are the unused element centres. Nodes are numbered along v within each u.
class QuadMesh {
 public:
  QuadMesh(std::vector<double> u, std::vector<double> v, std::function<Point(double, double)> map)
      : u_(std::move(u)), v_(std::move(v)), map_(std::move(map)) {
    number_.assign(static_cast<std::size_t>(columns() * rows()), 0);
    int n = 0;
    for (int I = 0; I < columns(); ++I) {
      for (int J = 0; J < rows(); ++J) {
        if (I % 2 == 1 && J % 2 == 1) continue;
        number_[index(I, J)] = ++n;
        lattice_.push_back({I, J});
      }
    }
  }

  int nu() const { return static_cast<int>(u_.size()) - 1; }
  int nv() const { return static_cast<int>(v_.size()) - 1; }
  int columns() const { return 2 * nu() + 1; }
  int rows() const { return 2 * nv() + 1; }
  int node_count() const { return static_cast<int>(lattice_.size()); }
  int element_count() const { return nu() * nv(); }

  double u(int I) const { return parameter(u_, I); }
  double v(int J) const { return parameter(v_, J); }
  Point at(int I, int J) const { return map_(u(I), v(J)); }
  int node(int I, int J) const { return number_[index(I, J)]; }
  // The lattice point of node n (1 to node_count()).
  std::array<int, 2> lattice(int n) const { return lattice_[static_cast<std::size_t>(n - 1)]; }

  // Element (i, j): corners counter-clockwise from (u_i, v_j), then the mid-side nodes of the edges
  // 1-2, 2-3, 3-4 and 4-1 (the map keeps the orientation of the u-v plane).
  std::array<int, 8> element(int i, int j) const {
    const int I = 2 * i;
    const int J = 2 * j;
    return {node(I, J),         node(I + 2, J),     node(I + 2, J + 2), node(I, J + 2),
            node(I + 1, J),     node(I + 2, J + 1), node(I + 1, J + 2), node(I, J + 1)};
  }

 private:
  static double parameter(const std::vector<double>& p, int K) {
    const auto k = static_cast<std::size_t>(K / 2);
    return K % 2 == 0 ? p[k] : 0.5 * (p[k] + p[k + 1]);
  }
  std::size_t index(int I, int J) const { return static_cast<std::size_t>(I * rows() + J); }

  std::vector<double> u_;
  std::vector<double> v_;
  std::function<Point(double, double)> map_;
  std::vector<int> number_;
  std::vector<std::array<int, 2>> lattice_;
};

// A model as the user's deck gives it: the mesh, one material of model 3, the nodal loads on their
// load-time curves and the history nodes whose displacements the bench reads back.
struct SoilModel {
  SoilModel(std::string name_, std::string title_, std::string load_label_, QuadMesh mesh_, double E_, double nu_,
            double phi_, double c_)
      : name(std::move(name_)),
        title(std::move(title_)),
        load_label(std::move(load_label_)),
        mesh(std::move(mesh_)),
        E(E_),
        nu(nu_),
        phi(phi_),
        c(c_) {}

  std::string name;
  std::string title;
  std::string load_label;  // the heading of the per-step load column
  QuadMesh mesh;
  std::vector<std::array<int, 2>> fixed;  // IDX, IDY per node
  double E = 0.0;
  double nu = 0.0;
  double phi = 0.0;  // degrees
  double c = 0.0;
  double TSTR = 1000.0;
  int NSTEP = 0;
  std::vector<std::vector<double>> curves;            // per curve its factor at times 0 to NSTEP + 1
  std::vector<double> step_load;                      // the load shown for each step
  std::map<std::tuple<int, int, int>, double> loads;  // (node, freedom, curve) -> magnitude
  std::vector<int> history_nodes;
};

// Consistent nodal loads of a pressure p pushing into the element across the quadratic edge of
// lattice points a, m, b (three-point Gauss rule, exact for the quadratic edge); inner is a lattice
// point inside the element, which fixes the side the pressure pushes towards.
void edge_pressure(SoilModel& model, std::array<int, 2> a, std::array<int, 2> m, std::array<int, 2> b,
                   std::array<int, 2> inner, double p, int curve) {
  const QuadMesh& mesh = model.mesh;
  const std::array<std::array<int, 2>, 3> edge = {a, m, b};
  std::array<Point, 3> X;
  for (std::size_t k = 0; k < 3; ++k) X[k] = mesh.at(edge[k][0], edge[k][1]);
  const Point C = mesh.at(inner[0], inner[1]);
  // The normal (dy, -dx) of the edge's tangent, turned towards the element.
  const double side = (X[2].y - X[0].y) * (C.x - X[1].x) - (X[2].x - X[0].x) * (C.y - X[1].y);
  const double sign = side > 0.0 ? 1.0 : -1.0;
  const double g = std::sqrt(0.6);
  const std::array<double, 3> xi = {-g, 0.0, g};
  const std::array<double, 3> w = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
  for (std::size_t q = 0; q < 3; ++q) {
    const double s = xi[q];
    const std::array<double, 3> N = {0.5 * s * (s - 1.0), 1.0 - s * s, 0.5 * s * (s + 1.0)};
    const std::array<double, 3> dN = {s - 0.5, -2.0 * s, s + 0.5};
    double tx = 0.0;
    double ty = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
      tx += dN[k] * X[k].x;
      ty += dN[k] * X[k].y;
    }
    for (std::size_t k = 0; k < 3; ++k) {
      const int node = mesh.node(edge[k][0], edge[k][1]);
      model.loads[{node, 1, curve}] += w[q] * N[k] * p * sign * ty;
      model.loads[{node, 2, curve}] += w[q] * N[k] * p * sign * -tx;
    }
  }
}

double eccentricity(double phi_degrees) {
  const double s = std::sin(phi_degrees * std::numbers::pi / 180.0);
  return (3.0 - s) / (3.0 + s);
}

// Prandtl's pressure of a smooth strip footing on weightless soil, c Nc.
double prandtl(double phi_degrees, double c) {
  const double phi = phi_degrees * std::numbers::pi / 180.0;
  const double Nq =
      std::exp(std::numbers::pi * std::tan(phi)) * std::pow(std::tan(std::numbers::pi / 4.0 + phi / 2.0), 2);
  return c * (Nq - 1.0) / std::tan(phi);
}

// The cavity: radius 1 in a quarter ring to radius 20, 32 rings graded geometrically towards the
// cavity by 20 equal sectors; E 1000, nu 0.3, phi 30 degrees, c 1. Step 1 puts the pressure 10 on
// the wall and the outer boundary, steps 2 to 14 take the wall's down to 0 in 13 equal steps. The
// x axis on rollers in y, the y axis on rollers in x.
SoilModel cavity() {
  constexpr double a = 1.0;
  constexpr double b = 20.0;
  constexpr double p0 = 10.0;
  constexpr int rings = 32;
  constexpr int sectors = 20;
  constexpr int unloading = 13;
  std::vector<double> r;
  std::vector<double> t;
  for (int i = 0; i <= rings; ++i) r.push_back(a * std::pow(b / a, static_cast<double>(i) / rings));
  for (int j = 0; j <= sectors; ++j) t.push_back(0.5 * std::numbers::pi * static_cast<double>(j) / sectors);
  const double top = t.back();
  SoilModel m("cavity",
              "Cavity in a hydrostatic stress field, unloaded to p_i = 0",
              "p_i",
              QuadMesh(r, t,
                       [top](double radius, double angle) {
                         // The y axis exactly: x = 0 there, not the rounding of cos(pi/2).
                         if (angle == top) return Point{0.0, radius};
                         return Point{radius * std::cos(angle), radius * std::sin(angle)};
                       }),
              1000.0,
              0.3,
              30.0,
              1.0);
  const QuadMesh& mesh = m.mesh;
  for (int n = 1; n <= mesh.node_count(); ++n) {
    const auto [I, J] = mesh.lattice(n);
    m.fixed.push_back({J == mesh.rows() - 1 ? 1 : 0, J == 0 ? 1 : 0});
  }
  m.NSTEP = 1 + unloading;
  m.curves.assign(2, {});
  for (int k = 0; k <= m.NSTEP + 1; ++k) {
    const int down = std::clamp(k - 1, 0, unloading);
    m.curves[0].push_back(k == 0 ? 0.0 : 1.0);
    m.curves[1].push_back(k == 0 ? 0.0 : 1.0 - static_cast<double>(down) / unloading);
    if (k >= 1 && k <= m.NSTEP) m.step_load.push_back(p0 * m.curves[1].back());
  }
  const int last = mesh.columns() - 1;
  for (int J = 0; J + 2 < mesh.rows(); J += 2) {
    edge_pressure(m, {last, J}, {last, J + 1}, {last, J + 2}, {last - 1, J + 1}, p0, 1);
    edge_pressure(m, {0, J}, {0, J + 1}, {0, J + 2}, {1, J + 1}, p0, 2);
  }
  for (int J = 0; J < mesh.rows(); ++J) m.history_nodes.push_back(mesh.node(0, J));
  return m;
}

// The footing: half-width 1 on a half model 8 wide and 6 deep, 22 by 14 elements: 8 columns under
// the footing and 14 beyond, both graded towards its edge, rows graded towards the surface; phi 20
// degrees, c 10, E 10000, nu 0.3. The pressure rises by 0.2 q_u a step to 1.2 q_u. Both sides on
// rollers, the base fixed.
SoilModel footing() {
  constexpr double half_width = 1.0;
  constexpr double width = 8.0;
  constexpr double depth = 6.0;
  constexpr int under = 8;
  constexpr int beyond = 14;
  constexpr int layers = 14;
  constexpr int steps = 6;
  std::vector<double> x;
  std::vector<double> y;
  for (int i = 0; i <= under; ++i) {
    x.push_back(half_width * (1.0 - std::pow(1.0 - static_cast<double>(i) / under, 1.5)));
  }
  for (int i = 1; i <= beyond; ++i) {
    x.push_back(half_width + (width - half_width) * std::pow(static_cast<double>(i) / beyond, 1.8));
  }
  for (int j = 0; j <= layers; ++j) y.push_back(depth - depth * std::pow(1.0 - static_cast<double>(j) / layers, 1.5));
  SoilModel m("footing",
              "Smooth strip footing on weightless soil, to 1.2 q_u",
              "q/q_u",
              QuadMesh(x, y, [](double u, double v) { return Point{u, v}; }),
              10000.0,
              0.3,
              20.0,
              10.0);
  const QuadMesh& mesh = m.mesh;
  for (int n = 1; n <= mesh.node_count(); ++n) {
    const auto [I, J] = mesh.lattice(n);
    const bool side = I == 0 || I == mesh.columns() - 1;
    m.fixed.push_back({side || J == 0 ? 1 : 0, J == 0 ? 1 : 0});
  }
  m.NSTEP = steps;
  m.curves.assign(1, {});
  for (int k = 0; k <= m.NSTEP + 1; ++k) {
    m.curves[0].push_back(0.2 * std::min(k, steps));
    if (k >= 1 && k <= m.NSTEP) m.step_load.push_back(m.curves[0].back());
  }
  const double q_u = prandtl(m.phi, m.c);
  const int surface = mesh.rows() - 1;
  for (int I = 0; I < 2 * under; I += 2) {
    edge_pressure(m, {I, surface}, {I + 1, surface}, {I + 2, surface}, {I + 1, surface - 1}, q_u, 1);
  }
  m.history_nodes.push_back(mesh.node(0, surface));
  return m;
}

std::string real(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

std::ofstream open_file(const fs::path& path) {
  std::ofstream out(path);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return out;
}

// Writes "<name>.prj", "<name>.msh", "<name>.dat" and "<name>.pos" into the project folder.
void write_deck(const SoilModel& m, int scheme, int NITER, const fs::path& folder) {
  const QuadMesh& mesh = m.mesh;
  {
    std::ofstream prj = open_file(folder / (m.name + ".prj"));
    prj << "* " << m.title << "\nMesh file\n"
        << m.name << ".msh\nData file\n"
        << m.name << ".dat\nPost file\n"
        << m.name << ".pos\n";
  }
  {
    std::ofstream pos = open_file(folder / (m.name + ".pos"));
    pos << "* 11.1\n0\n* 12.1\n0\n";
  }
  {
    std::ofstream msh = open_file(folder / (m.name + ".msh"));
    msh << m.title << "\n" << mesh.nu() << " x " << mesh.nv() << " eight-node quadrilaterals\n";
    msh << ' ' << mesh.node_count() << ' ' << mesh.element_count() << " 0 0\nNodes\n NODE IDX IDY IDT IEX IEY X Y\n";
    for (int n = 1; n <= mesh.node_count(); ++n) {
      const auto [I, J] = mesh.lattice(n);
      const Point p = mesh.at(I, J);
      const auto& f = m.fixed[static_cast<std::size_t>(n - 1)];
      msh << n << ' ' << f[0] << ' ' << f[1] << " 1 1 1 " << real(p.x) << ' ' << real(p.y) << '\n';
    }
    msh << "Continuum elements\n NEL I1 I2 I3 I4 M5 M6 M7 M8 MATC THIC DEN\n";
    int e = 0;
    for (int i = 0; i < mesh.nu(); ++i) {
      for (int j = 0; j < mesh.nv(); ++j) {
        msh << ++e;
        for (const int n : mesh.element(i, j)) msh << ' ' << n;
        msh << " 1 1.0 0.0\n";
      }
    }
  }
  std::ofstream dat = open_file(folder / (m.name + ".dat"));
  dat << "* 1.1\n1\n* 2 title\n" << m.title << "\n"
      << "* 3.1.1 NLOPT NSTEP NOUTI quadratic DEMAX\n1 " << m.NSTEP << " 1 0 " << real(DEMAX) << "\n"
      << "* 3.1.2 NSUBMAX - NITER scheme TOL\n" << NSUBMAX << " 1 " << NITER << ' ' << scheme << ' ' << real(TOL)
      << "\n* 3.1.2 IRANGE ITEMP\n0 0\n"
      << "* 4.1 NUMNP\n" << mesh.node_count() << "\n"
      << "* 5.1 NCONT\n" << mesh.element_count() << "\n"
      << "* 5.2.1 KTYPE rule INCOMP: plane strain\n1 0 0\n* 5.2.2 NKOTYP\n0\n* 5.3.1\n1\n"
      << "* 5.3.2.1 material 1, model 3\n1 3 0.0 0\n"
      << "* 5.3.2.2-1 E nu K0\n" << real(m.E) << ' ' << real(m.nu) << " 0.0\n"
      << "* 5.3.2.2-2 phi c ECC TSTR CUTN CUTS: ECC = (3 - sin phi)/(3 + sin phi)\n"
      << real(m.phi) << ' ' << real(m.c) << ' ' << real(eccentricity(m.phi)) << ' ' << real(m.TSTR) << " 100.0 100.0\n"
      << "* 5.5.1 NUMEST\n0\n* 6.1\n0\n* 7.1\n0\n* 8.1\n0\n* 9.1 weightless\n0 0.0 0.0\n";
  // The consistent nodal loads of the pressures; loads on fixed freedoms are left out.
  std::vector<std::string> cards;
  for (const auto& [key, P] : m.loads) {
    const auto [node, dof, curve] = key;
    if (m.fixed[static_cast<std::size_t>(node - 1)][static_cast<std::size_t>(dof - 1)] != 0) continue;
    if (P == 0.0) continue;
    cards.push_back(std::to_string(node) + ' ' + std::to_string(dof) + ' ' + std::to_string(curve) + ' ' + real(P));
  }
  dat << "* 10.1 NLOAD: consistent nodal loads of the pressures\n" << cards.size() << "\n";
  for (const std::string& card : cards) dat << card << '\n';
  dat << "* 10.3 NUMLH NUMSP\n" << m.curves.size() << ' ' << m.NSTEP + 2 << "\n";
  for (int k = 0; k <= m.NSTEP + 1; ++k) {
    dat << k << ".0";
    for (const auto& curve : m.curves) dat << ' ' << real(curve[static_cast<std::size_t>(k)]);
    dat << '\n';
  }
  dat << "* 10.5.1\n0\n* 10.6.1 history nodes\n" << m.history_nodes.size() << "\n";
  for (std::size_t k = 0; k < m.history_nodes.size(); ++k) {
    dat << m.history_nodes[k] << ((k + 1) % 10 == 0 || k + 1 == m.history_nodes.size() ? "\n" : " ");
  }
  dat << "* 10.7.1 print steps\n0\n";
}

// What the solver's console says of one load step.
struct StepRecord {
  int iterations = 0;                                       // element passes of the step
  double ratio = std::numeric_limits<double>::quiet_NaN();  // last convergence ratio traced
  bool named = false;                                       // named as ending without convergence
};

struct SolverRun {
  Run run;
  std::vector<StepRecord> steps;  // the steps begun, 1 to NSTEP
  std::string stop;               // the solver's message when it stopped
  kolv::bench::TraceSplit split;  // seconds in the element passes and the band solutions
  // Displacements of the history nodes per output step: step -> node values (x, y).
  std::map<int, std::vector<std::array<double, 2>>> history;
};

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

int number_after(const std::string& text, const std::string& key) {
  const auto at = text.find(key);
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size());
}

void read_console(SolverRun& r, int NSTEP) {
  int step = 0;
  for (std::size_t k = 0; k < r.run.lines.size(); ++k) {
    const std::string& t = r.run.lines[k].text;
    if (t.find("====================== STEP =") != std::string::npos) {
      step = number_after(t, "STEP =");
      if (step >= 1 && step <= NSTEP) r.steps.resize(static_cast<std::size_t>(step));
    } else if (step < 1 || step > NSTEP) {
      continue;
    } else if (t.find("B CALL ELPAC") != std::string::npos) {
      ++r.steps.back().iterations;
    } else if (t.find("ITERATION NO. =") != std::string::npos && t.find("RATIO (DU/U) =") != std::string::npos) {
      r.steps.back().ratio = std::atof(t.c_str() + t.find("RATIO (DU/U) =") + 15);
    } else if (t.find("ENDS WITHOUT CONVERGENCE") != std::string::npos) {
      const int named = number_after(t, "LOAD STEP");
      if (named >= 1 && named <= static_cast<int>(r.steps.size())) {
        r.steps[static_cast<std::size_t>(named - 1)].named = true;
      }
    } else if (r.stop.empty() && r.run.exit_status != 0 &&
               (t.find("DIVERGE") != std::string::npos || t.find("ERROR") != std::string::npos ||
                t.find("NOT FINITE") != std::string::npos)) {
      // The message and the line that says where.
      r.stop = trimmed(t);
      if (k + 1 < r.run.lines.size()) r.stop += " " + trimmed(r.run.lines[k + 1].text);
    }
  }
  r.split = kolv::bench::trace_split(r.run);
}

void read_history(SolverRun& r, const fs::path& file) {
  std::ifstream in(file);
  int step = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::vector<double> v;
    for (double x; fields >> x;) v.push_back(x);
    if (v.size() == 1) {
      step = static_cast<int>(std::lround(v[0]));
      r.history[step].clear();
    } else if (v.size() == 4 && step > 0) {
      r.history[step].push_back({v[1], v[2]});
    }
  }
}

std::string converged_text(const SolverRun& r, std::size_t k, int NITER) {
  const StepRecord& s = r.steps[k];
  if (r.run.exit_status != 0 && k + 1 == r.steps.size()) return "stopped";
  if (s.named) return "no";
  if (s.iterations < NITER) return "yes";
  return s.ratio <= TOL ? "yes" : "no (not named)";
}

struct Options {
  fs::path reader = KOLV_READER_EXE;
  fs::path preprocessor = KOLV_PREPROCESSOR_EXE;
  fs::path solver = KOLV_SOLVER_EXE;
  std::vector<std::string> cases = {"cavity", "footing"};
  std::vector<int> schemes = {-1, 0};
  int repeats = 1;
  int threads = 0;
  int NITER = default_NITER;
  fs::path keep;
};

// The chain on the model under one scheme in a fresh project folder; the solver repeated for its
// best time.
SolverRun run_chain(const Options& o, const SoilModel& m, int scheme, const fs::path& root) {
  const fs::path project = root / "project";
  const fs::path work = project / "work";
  const fs::path kolv_root = root / "KOLV";
  const fs::path config = kolv_root / "ZQ" / "ZQDATA";
  fs::create_directories(work);
  kolv::bench::write_file(config / "PROGRAM.DAT", " 1\n");
  kolv::bench::write_file(config / "MANUAL.DAT", " 0\n");
  kolv::bench::write_file(config / "Merva" / "Merva_Q7.dat", " 0 0 0\n");
  // The trace on the console for every step with the timing lines (level -1) and the convergence
  // lines on, no element traced.
  kolv::bench::write_file(config / "DEBUG" / "Kolv_Q7.dat", " -1 100000 0 1 0\n");
  kolv::bench::write_unit_file(config);
  kolv::bench::write_file(work / "TFNAME.TMP", "..\\" + m.name + ".prj\n");
  write_deck(m, scheme, o.NITER, project);

  SolverRun r;
  const Run reader = kolv::bench::run_program(o.reader, work, kolv_root);
  if (reader.exit_status != 0) {
    throw std::runtime_error(m.name + ": the reader stopped with " + std::to_string(reader.exit_status));
  }
  const Run preprocessor = kolv::bench::run_program(o.preprocessor, work, kolv_root);
  if (preprocessor.exit_status != 0) {
    throw std::runtime_error(m.name + ": the preprocessor stopped with " + std::to_string(preprocessor.exit_status));
  }
  for (int k = 0; k < o.repeats; ++k) {
    Run run = kolv::bench::run_program(o.solver, work, kolv_root);
    if (run.exit_status == 127 && run.lines.empty()) throw std::runtime_error("cannot run " + o.solver.string());
    if (k == 0 || run.seconds < r.run.seconds) r.run = std::move(run);
  }
  read_console(r, m.NSTEP);
  if (r.run.exit_status != 0 && r.stop.empty()) {
    std::ifstream err(work / "bench_stderr.txt");
    std::getline(err, r.stop);
  }
  read_history(r, project / "THDIS.DAT");
  return r;
}

// The cavity wall's inward radial displacement since step 1, least and largest, and the largest
// tangential displacement, at the step.
std::optional<std::array<double, 3>> wall_movement(const SoilModel& m, const SolverRun& r, int step) {
  const auto first = r.history.find(1);
  const auto now = r.history.find(step);
  if (step < 2 || first == r.history.end() || now == r.history.end()) return std::nullopt;
  const std::size_t count = m.history_nodes.size();
  if (now->second.size() != count || first->second.size() != count) return std::nullopt;
  std::array<double, 3> w = {1e30, -1e30, 0.0};
  for (std::size_t k = 0; k < m.history_nodes.size(); ++k) {
    const auto [I, J] = m.mesh.lattice(m.history_nodes[k]);
    const Point p = m.mesh.at(I, J);
    const double radius = std::hypot(p.x, p.y);
    const double c = p.x / radius;
    const double s = p.y / radius;
    const double ux = now->second[k][0] - first->second[k][0];
    const double uy = now->second[k][1] - first->second[k][1];
    const double inward = -(ux * c + uy * s);
    w[0] = std::min(w[0], inward);
    w[1] = std::max(w[1], inward);
    w[2] = std::max(w[2], std::fabs(-ux * s + uy * c));
  }
  return w;
}

void report(const SoilModel& m, const std::vector<std::pair<int, SolverRun>>& runs, int NITER) {
  const bool is_cavity = m.name == "cavity";
  std::printf("\n%s: %d eight-node elements, %d nodes, phi %g, c %g, E %g, nu %g, ECC %.4f; NITER %d, TOL %g, DEMAX "
              "%g, NSUBMAX %d\n",
              m.title.c_str(), m.mesh.element_count(), m.mesh.node_count(), m.phi, m.c, m.E, m.nu, eccentricity(m.phi),
              NITER, TOL, DEMAX, NSUBMAX);
  if (!is_cavity) std::printf("q_u = c Nc = %.2f\n", prandtl(m.phi, m.c));
  std::printf("| step | %s |", m.load_label.c_str());
  for (const auto& [scheme, r] : runs) {
    std::printf(" scheme %d: iterations | converged | last ratio | %s |", scheme,
                is_cavity ? "wall inward u_r since step 1, least..largest (largest tangential)" : "centre settlement");
  }
  std::printf("\n|---|---|");
  for (std::size_t k = 0; k < runs.size(); ++k) std::printf("---|---|---|---|");
  std::printf("\n");
  for (int step = 1; step <= m.NSTEP; ++step) {
    std::printf("| %d | %.4g |", step, m.step_load[static_cast<std::size_t>(step - 1)]);
    for (const auto& [scheme, r] : runs) {
      if (step > static_cast<int>(r.steps.size())) {
        std::printf(" | not run | | |");
        continue;
      }
      const auto k = static_cast<std::size_t>(step - 1);
      const StepRecord& s = r.steps[k];
      char ratio[32] = "";
      if (!std::isnan(s.ratio)) std::snprintf(ratio, sizeof ratio, "%.3e", s.ratio);
      std::string result;
      if (is_cavity) {
        if (const auto w = wall_movement(m, r, step)) {
          char text[96];
          std::snprintf(text, sizeof text, "%.5f..%.5f (%.5f)", (*w)[0], (*w)[1], (*w)[2]);
          result = text;
        }
      } else if (const auto h = r.history.find(step); h != r.history.end() && !h->second.empty()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.5f", -h->second[0][1]);
        result = text;
      }
      std::printf(" %d | %s | %s | %s |", s.iterations, converged_text(r, k, NITER).c_str(), ratio, result.c_str());
    }
    std::printf("\n");
  }
  for (const auto& [scheme, r] : runs) {
    int total = 0;
    for (const StepRecord& s : r.steps) total += s.iterations;
    std::printf("scheme %d: solver exit status %d, %.2f s (CPU %.2f s; element passes %.2f s, band solutions %.2f s), "
                "peak %.1f MB, %d iterations in %zu steps%s%s\n",
                scheme, r.run.exit_status, r.run.seconds, r.run.cpu_seconds, r.split.passes, r.split.solutions,
                static_cast<double>(r.run.peak_kilobytes) / 1024.0, total, r.steps.size(),
                r.stop.empty() ? "" : "; stopped: ", r.stop.c_str());
  }
  std::fflush(stdout);
}

Options parse(int argc, char** argv) {
  Options o;
  kolv::bench::OptionParser(
      "usage: soil_bench [--cases cavity,footing] [--schemes -1,0] [--niter N] [--repeats N] [--threads N]\n"
      "                  [--keep DIR] [--reader FILE] [--preprocessor FILE] [--solver FILE]\n")
      .option("--cases",
              [&](const OptionValue& v) {
                o.cases = v.list();
                for (const std::string& c : o.cases) {
                  if (c != "cavity" && c != "footing") v.reject("unknown case " + c);
                }
              })
      .option("--schemes", [&](const OptionValue& v) { o.schemes = v.integers(); })
      .option("--niter", [&](const OptionValue& v) { o.NITER = std::max(1, v.integer()); })
      .option("--repeats", [&](const OptionValue& v) { o.repeats = std::max(1, v.integer()); })
      .option("--threads", [&](const OptionValue& v) { o.threads = v.integer(); })
      .option("--keep", [&](const OptionValue& v) { o.keep = v.text(); })
      .option("--reader", [&](const OptionValue& v) { o.reader = v.text(); })
      .option("--preprocessor", [&](const OptionValue& v) { o.preprocessor = v.text(); })
      .option("--solver", [&](const OptionValue& v) { o.solver = v.text(); })
      .parse(argc, argv);
  // The programs run in their working folders.
  o.reader = fs::absolute(o.reader);
  o.preprocessor = fs::absolute(o.preprocessor);
  o.solver = fs::absolute(o.solver);
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse(argc, argv);
    const int threads = kolv::bench::program_threads(options.threads);
    const fs::path scratch =
        options.keep.empty() ? fs::temp_directory_path() / ("soil_bench." + std::to_string(getpid())) : options.keep;
    std::printf("Iterations per load step of the soil and rock model; solver %s, %d thread(s)\n",
                options.solver.c_str(), threads);
    for (const std::string& name : options.cases) {
      const SoilModel model = name == "cavity" ? cavity() : footing();
      std::vector<std::pair<int, SolverRun>> runs;
      for (const int scheme : options.schemes) {
        const fs::path root = scratch / (name + "_scheme" + std::to_string(scheme));
        runs.emplace_back(scheme, run_chain(options, model, scheme, root));
        if (options.keep.empty()) fs::remove_all(root);
      }
      report(model, runs, options.NITER);
    }
    if (options.keep.empty()) fs::remove_all(scratch);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soil_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
