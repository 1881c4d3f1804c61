#pragma once
// Continuum models for the solver's tests, written as solver input files "KVQ7DT.DAT" in the
// record order of the preprocessor: nodes with their fixities, continuum elements, materials,
// nodal loads on one load-time curve, activity rows and print steps; and the runs of such a model
// through the solver with the continuum package registered.

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "../../control/solver_test_support.hpp"
#include "solver/continuum_package.hpp"

namespace kolv::solver_test {

inline std::string real_field(double v) {
  char text[32];
  std::snprintf(text, sizeof text, " %16.9E", static_cast<double>(static_cast<float>(v)));
  return text;
}

struct ContinuumModel {
  std::string title = "Continuum test model";
  int KTYPE = 1;  // 0 axisymmetric, 1 plane strain, 2 plane stress
  int NSTEP = 1;
  int NOUTI = 1;
  int NFORMI = 1;  // stiffness formation interval: 1 every step, 0 only step 1
  int NLOPT = 0;
  int NREMIT = 1;
  int NKOTYP = 0;  // initial stresses from the first two steps: 1 elastic, 2 with the lateral coefficient
  int NITER = 1;
  int ISCHEME = 0;
  float TOL = 1.0e-4F;
  float DEMAX = 1.0e-3F;
  int NSUBMAX = 10;
  int INCOMP = 0;
  float GX0 = 0.0F;
  float GY0 = 0.0F;
  float water_level = 0.0F;
  std::vector<int> print_steps;

  struct Node {
    double x = 0.0;
    double y = 0.0;
    bool fix_x = false;
    bool fix_y = false;
  };
  std::vector<Node> nodes;
  int NCORN = 0;  // nodes above it are mid-side nodes; 0: all nodes are corners

  struct Element {
    std::array<int, 8> nodes{};  // by local position; 0 where there is none
    int material = 1;
    int IPT = 2;
    int NGP = 2;
    double thickness = 1.0;
    double unit_weight = 0.0;  // JCODE: the factor of the body forces
    bool dummy = false;        // inactive at input: its number negated, its values zero
  };
  std::vector<Element> elements;

  struct Material {
    std::array<float, 11> values{};
    float pore_water = 0.0F;
    std::array<float, 8> curve{};  // the joint normal-closure curve
  };
  std::vector<Material> materials;

  // Nodal loads (node, degree of freedom 1 x or 2 y, magnitude, load-time curve).
  struct Load {
    int node = 0;
    int dof = 0;
    double value = 0.0;
    int curve = 1;
  };
  std::vector<Load> loads;
  // The load-time curves at their time points; without them one curve makes the load of step k
  // equal to k times its magnitude.
  std::vector<float> times;
  std::vector<std::vector<float>> curves;

  // Activity rows: element, activation step, removal step.
  std::vector<std::array<int, 3>> activity;

  // Edge-load rows (element, edge, curve, kind, a0, a1, a2), sorted by element: each element's
  // record names its first row.
  std::vector<std::array<float, 7>> edge_rows;
  int ITEMP = 0;  // temperature loading, from "..\ELTEMP.DAT"
  std::vector<int> history_elements;
  std::vector<int> history_nodes;

  // The first edge-load row of element e (from 1), 0 when it has none.
  int first_edge_row(int e) const {
    for (std::size_t r = 0; r < edge_rows.size(); ++r) {
      if (static_cast<int>(edge_rows[r][0]) == e) return static_cast<int>(r) + 1;
    }
    return 0;
  }

  // An elastic material of modulus E and Poisson's ratio nu.
  static Material elastic(float E, float nu) {
    Material m;
    m.values = {E, nu, -1.0F, 0.0F, 0.0F, 0.0F, 1.0F, 1.0F, 1.0F, 0.0F, 0.0F};
    return m;
  }

  std::string text() const {
    std::ostringstream t;
    const auto ints = [&t](std::initializer_list<long> values) {
      for (long v : values) t << ' ' << v;
    };
    t << "    0\n" << title << "\n";
    ints({KTYPE, 0, 0, NSTEP, NOUTI, NFORMI, 0, 0});
    t << "\n";
    ints({NLOPT, static_cast<long>(activity.size()), NREMIT, NKOTYP, 0, NITER, ISCHEME});
    t << real_field(TOL) << "\n";
    ints({0, static_cast<long>(edge_rows.size()), ITEMP, 0, 1});
    t << real_field(1.0) << "\n";
    t << real_field(water_level) << ' ' << (NCORN > 0 ? NCORN : static_cast<int>(nodes.size())) << "\n";
    ints({static_cast<long>(nodes.size()), 0, 0, static_cast<long>(elements.size()), 0, 0});
    t << "\n";
    ints({static_cast<long>(materials.size()), 0, static_cast<long>(loads.size()), 0, 0});
    t << "\n" << real_field(DEMAX) << ' ' << NSUBMAX << " 0\n";
    const std::vector<float> axis = load_times();
    const std::vector<std::vector<float>> values = load_curves();
    ints({loads.empty() ? 0 : static_cast<long>(values.size()), loads.empty() ? 0 : static_cast<long>(axis.size())});
    t << "\n 0" << real_field(GX0) << real_field(GY0) << " 0 0\n";
    ints({INCOMP, static_cast<long>(history_elements.size()), static_cast<long>(history_nodes.size()), 1,
          static_cast<long>(print_steps.size())});
    t << "\n";
    for (const std::vector<int>* list : {&history_elements, &history_nodes}) {
      if (list->empty()) continue;
      for (int v : *list) t << ' ' << v;
      t << "\n";
    }
    if (!print_steps.empty()) {
      for (int p : print_steps) t << ' ' << p;
      t << "\n";
    }
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      const Node& d = nodes[n];
      t << ' ' << n + 1 << ' ' << (d.fix_x ? 1 : 0) << ' ' << (d.fix_y ? 1 : 0) << " 1 1 1" << real_field(d.x)
        << real_field(d.y) << "\n";
    }
    for (const auto& row : edge_rows) {
      for (float v : row) t << real_field(v);
      t << real_field(0) << "\n";
    }
    for (std::size_t e = 0; e < elements.size(); ++e) {
      const Element& el = elements[e];
      const long number = static_cast<long>(e + 1);
      if (el.dummy) {
        t << ' ' << -number << " 0 0 0 0 0 0 0 0 0 0 0" << real_field(0) << real_field(0) << real_field(0) << "\n";
        continue;
      }
      t << ' ' << number;
      for (int n : el.nodes) t << ' ' << n;
      t << ' ' << el.material << ' ' << el.IPT << ' ' << el.NGP << real_field(el.thickness)
        << real_field(el.unit_weight) << real_field(first_edge_row(static_cast<int>(number))) << "\n";
    }
    for (const auto& row : activity) t << ' ' << row[0] << ' ' << row[1] << ' ' << row[2] << " 0\n";
    for (std::size_t m = 0; m < materials.size(); ++m) {
      const Material& mat = materials[m];
      t << ' ' << m + 1;
      for (std::size_t k = 0; k < 7; ++k) t << real_field(mat.values[k]);
      t << "\n";
      for (std::size_t k = 7; k < 11; ++k) t << real_field(mat.values[k]);
      t << real_field(mat.pore_water) << "\n";
    }
    for (const Material& mat : materials) {
      for (float v : mat.curve) t << real_field(v);
      t << "\n";
    }
    for (const Load& l : loads) t << ' ' << l.node << ' ' << l.dof << ' ' << l.curve << real_field(l.value) << "\n";
    if (!loads.empty()) {
      for (float v : axis) t << real_field(v);
      t << "\n";
      for (const auto& curve : values) {
        for (float v : curve) t << real_field(v);
      }
      t << "\n";
    }
    return t.str();
  }

  std::vector<float> load_times() const {
    if (!times.empty()) return times;
    return {0.0F, static_cast<float>(NSTEP + 1)};
  }
  std::vector<std::vector<float>> load_curves() const {
    if (!curves.empty()) return curves;
    return {{0.0F, static_cast<float>(NSTEP + 1)}};
  }
};

// Structured meshes of a mapped square: the grid parameters (u, v) in [0, 1]^2 go through map to
// (x, y); nx by ny cells, each one quadrilateral or two triangles (split along the diagonal from
// its first corner), with mid-side nodes for the quadratic kinds at the middle of the parameter
// edges (curved edges), or with straight_edges at the middle of their two corners. Corner nodes come
// first (row by row), mid-side nodes after them.
enum class ElementKind { tri3, tri6, quad4, quad8 };

struct MappedMesh {
  std::vector<ContinuumModel::Node> nodes;
  std::vector<ContinuumModel::Element> elements;
  int NCORN = 0;
  // The boundary edges of the four sides (0 v = 0, 1 u = 1, 2 v = 1, 3 u = 0), each (a, m, b) with
  // m the mid-side node or 0, in counter-clockwise order around the domain.
  std::array<std::vector<std::array<int, 3>>, 4> sides;
  std::vector<std::array<double, 2>> parameters;  // (u, v) of each node
};

inline MappedMesh mapped_mesh(int nx, int ny, ElementKind kind,
                              const std::function<std::array<double, 2>(double, double)>& map,
                              bool straight_edges = false) {
  MappedMesh m;
  const bool quadratic = kind == ElementKind::tri6 || kind == ElementKind::quad8;
  std::map<std::pair<int, int>, int> number;  // node by doubled grid index
  const auto add = [&](int i2, int j2) {
    const auto [it, added] = number.emplace(std::make_pair(i2, j2), static_cast<int>(m.nodes.size()) + 1);
    if (added) {
      const double u = i2 / (2.0 * nx);
      const double v = j2 / (2.0 * ny);
      std::array<double, 2> xy = map(u, v);
      if (straight_edges && (i2 % 2 != 0 || j2 % 2 != 0)) {
        // The corners of the edge: the neighbouring even indices across each odd one.
        const auto corner_xy = [&](int a, int b) { return map(a / (2.0 * nx), b / (2.0 * ny)); };
        const int ia = i2 % 2 != 0 ? i2 - 1 : i2, ib = i2 % 2 != 0 ? i2 + 1 : i2;
        const int ja = j2 % 2 != 0 ? j2 - 1 : j2, jb = j2 % 2 != 0 ? j2 + 1 : j2;
        // On a diagonal both indices are odd; its corners are (ia, ja) and (ib, jb).
        const auto a = corner_xy(ia, ja);
        const auto b = corner_xy(ib, jb);
        xy = {(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0};
      }
      m.nodes.push_back({xy[0], xy[1], false, false});
      m.parameters.push_back({u, v});
    }
    return it->second;
  };
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) add(2 * i, 2 * j);
  }
  m.NCORN = static_cast<int>(m.nodes.size());
  const auto mid = [&](std::array<int, 2> a, std::array<int, 2> b) {
    return quadratic ? add((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) : 0;
  };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const std::array<int, 2> c00{2 * i, 2 * j}, c10{2 * i + 2, 2 * j};
      const std::array<int, 2> c11{2 * i + 2, 2 * j + 2}, c01{2 * i, 2 * j + 2};
      const auto corner = [&](std::array<int, 2> c) { return number.at({c[0], c[1]}); };
      ContinuumModel::Element e;
      if (kind == ElementKind::quad4 || kind == ElementKind::quad8) {
        e.nodes = {corner(c00), corner(c10), corner(c11), corner(c01), mid(c00, c10), mid(c10, c11), mid(c11, c01),
                   mid(c01, c00)};
        m.elements.push_back(e);
      } else {
        e.nodes = {corner(c00), corner(c10), corner(c11), 0, mid(c00, c10), mid(c10, c11), mid(c11, c00), 0};
        m.elements.push_back(e);
        e.nodes = {corner(c00), corner(c11), corner(c01), 0, mid(c00, c11), mid(c11, c01), mid(c01, c00), 0};
        m.elements.push_back(e);
      }
    }
  }
  const auto edge = [&](std::array<int, 2> a, std::array<int, 2> b) {
    return std::array<int, 3>{number.at({a[0], a[1]}), mid(a, b), number.at({b[0], b[1]})};
  };
  for (int i = 0; i < nx; ++i) m.sides[0].push_back(edge({2 * i, 0}, {2 * i + 2, 0}));
  for (int j = 0; j < ny; ++j) m.sides[1].push_back(edge({2 * nx, 2 * j}, {2 * nx, 2 * j + 2}));
  for (int i = nx; i > 0; --i) m.sides[2].push_back(edge({2 * i, 2 * ny}, {2 * i - 2, 2 * ny}));
  for (int j = ny; j > 0; --j) m.sides[3].push_back(edge({0, 2 * j}, {0, 2 * j - 2}));
  return m;
}

// An elastic model of the mesh (E, nu) in analysis type KTYPE with print step 1, its nodes free.
inline ContinuumModel elastic_model(const MappedMesh& mesh, int KTYPE, float E, float nu) {
  ContinuumModel model;
  model.KTYPE = KTYPE;
  model.print_steps = {1};
  model.nodes = mesh.nodes;
  model.NCORN = mesh.NCORN;
  model.elements = mesh.elements;
  model.materials = {ContinuumModel::elastic(E, nu)};
  return model;
}

// The nodal loads of a normal pressure p (positive pushing into the material) on boundary edges
// (a, m, b) traversed with the material on their left, integrated over the edge geometry (straight,
// or the parabola through the mid-side node); in axisymmetric analysis per radian (times x).
inline std::vector<ContinuumModel::Load> pressure_loads(const std::vector<ContinuumModel::Node>& nodes,
                                                        const std::vector<std::array<int, 3>>& edges, double p,
                                                        bool axisymmetric) {
  std::map<int, std::array<double, 2>> force;
  // Seven-point Gauss rule on [0, 1].
  const double gx[] = {0.0254460438286207, 0.1292344072003028, 0.2970774243113014, 0.5, 0.7029225756886986,
                       0.8707655927996972, 0.9745539561713793};
  const double gw[] = {0.0647424830844349, 0.1398526957446383, 0.1909150252525595, 0.2089795918367347,
                       0.1909150252525595, 0.1398526957446383, 0.0647424830844349};
  for (const auto& e : edges) {
    const auto& A = nodes[static_cast<std::size_t>(e[0] - 1)];
    const auto& B = nodes[static_cast<std::size_t>(e[2] - 1)];
    const bool curved = e[1] != 0;
    const auto& M = curved ? nodes[static_cast<std::size_t>(e[1] - 1)] : A;
    for (int q = 0; q < 7; ++q) {
      const double s = gx[q];
      double N[3];
      double dN[3];
      if (curved) {
        N[0] = (1 - s) * (1 - 2 * s);
        N[1] = 4 * s * (1 - s);
        N[2] = s * (2 * s - 1);
        dN[0] = 4 * s - 3;
        dN[1] = 4 - 8 * s;
        dN[2] = 4 * s - 1;
      } else {
        N[0] = 1 - s;
        N[1] = 0;
        N[2] = s;
        dN[0] = -1;
        dN[1] = 0;
        dN[2] = 1;
      }
      const double x = N[0] * A.x + N[1] * M.x + N[2] * B.x;
      const double dx = dN[0] * A.x + dN[1] * M.x + dN[2] * B.x;
      const double dy = dN[0] * A.y + dN[1] * M.y + dN[2] * B.y;
      // The outward normal times the length element is (dy, -dx); the traction is -p times it.
      const double factor = gw[q] * (axisymmetric ? x : 1.0);
      for (int k = 0; k < 3; ++k) {
        if (e[static_cast<std::size_t>(k)] == 0) continue;
        auto& f = force[e[static_cast<std::size_t>(k)]];
        f[0] += -p * dy * N[k] * factor;
        f[1] += p * dx * N[k] * factor;
      }
    }
  }
  std::vector<ContinuumModel::Load> loads;
  for (const auto& [n, f] : force) {
    if (f[0] != 0.0) loads.push_back({n, 1, f[0]});
    if (f[1] != 0.0) loads.push_back({n, 2, f[1]});
  }
  return loads;
}

// A solver context in a temporary project with the continuum package registered. Each run after
// the first runs in a fresh context (in the same project).
class ContinuumRun : public SolverTest {
 protected:
  ContinuumRun() { register_continuum_package(s.packages); }
  // The context of the last run.
  Solver& solver() { return fresh ? *fresh : s; }
  // Runs the model through the whole solver, after setup has prepared the context; the exit
  // status.
  int run(const ContinuumModel& model, const std::function<void(Solver&)>& setup = {}) {
    write_input(model.text());
    if (runs++ > 0) {
      fresh.emplace(console);
      register_continuum_package(fresh->packages);
    }
    if (setup) setup(solver());
    return run_solver_program(solver(), err);
  }
  std::filesystem::path result(const char* name) const { return project.project() / name; }
  // The displacement of node n (from 1) in direction d (0 x, 1 y), from the accumulated
  // displacements; 0 for a fixed degree of freedom.
  double displacement(int n, int d) {
    Solver& r = solver();
    const std::int32_t e = r.ID()(std::int64_t{d} * r.SIZES.NUMNP + n);
    return e >= 1 ? static_cast<double>(r.TU()(e)) : 0.0;
  }
  std::ostringstream err;

 private:
  std::optional<Solver> fresh;
  int runs = 0;
};

}  // namespace kolv::solver_test
