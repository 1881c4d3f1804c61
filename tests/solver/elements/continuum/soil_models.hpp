#pragma once
// Two textbook models of the soil and rock model (straight meridian, matched to Mohr-Coulomb on both
// meridians): a cylindrical cavity in a hydrostatic stress field unloaded by its internal pressure,
// and a smooth strip footing on weightless soil loaded towards and past Prandtl's pressure.

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "continuum_models.hpp"

namespace kolv::solver_test {

// The material row of the soil and rock model with a straight meridian for friction angle phi
// (degrees) and cohesion c, matched to Mohr-Coulomb on both meridians (ECC = (3 - sin phi)/(3 +
// sin phi)), as the preprocessor writes it (pi as 3.1416).
inline ContinuumModel::Material mohr_coulomb(float E, float nu, double phi_degrees, double c, float tension) {
  const double phi = phi_degrees * 3.1416 / 180.0;
  const double s = std::sin(phi);
  ContinuumModel::Material m;
  m.values = {E,
              nu,
              1.0F,
              1000.0F,
              static_cast<float>(6.0 * s / (3.0 - s)),
              static_cast<float>(6.0 * c * std::cos(phi) / (3.0 - s) - 1000.0),
              static_cast<float>((3.0 - s) / (3.0 + s)),
              100.0F,
              100.0F,
              tension,
              0.0F};
  return m;
}

// A quarter of the ring a <= r <= b in nr graded rings (finer at the cavity) by nt equal sectors
// of quadrilaterals (eight-node, or four-node); the x axis on rollers in y, the y axis on rollers
// in x. Side 3 of the mesh is the cavity wall, side 1 the outer boundary.
inline MappedMesh quarter_ring(double a, double b, int nr, int nt, ElementKind kind = ElementKind::quad8) {
  MappedMesh mesh = mapped_mesh(nr, nt, kind, [a, b](double u, double v) -> std::array<double, 2> {
    const double r = a * std::pow(b / a, u);
    // The y axis exactly: x = 0 there, not the rounding of cos(pi/2).
    if (v == 1.0) return {0.0, r};
    const double t = v * std::numbers::pi / 2.0;
    return {r * std::cos(t), r * std::sin(t)};
  });
  for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
    if (mesh.parameters[n][1] == 0.0) mesh.nodes[n].fix_y = true;
    if (mesh.parameters[n][1] == 1.0) mesh.nodes[n].fix_x = true;
  }
  return mesh;
}

// The cavity: radius 1 in a ring to radius 20, by default E 1000, nu 0.3, phi 30 degrees, c 1 in
// eight-node elements. Step 1 puts the pressure p0 (by default 10) on the cavity wall and the outer
// boundary (a uniform state in the plane); steps 2 to 14 take the pressure on the wall down to 0 in
// 13 equal steps.
struct Cavity {
  static constexpr double a = 1.0;
  static constexpr double b = 20.0;
  static constexpr int unloading_steps = 13;
  double p0 = 10.0;
  MappedMesh mesh;
  ContinuumModel model;

  explicit Cavity(int nr = 12, int nt = 6, int ISCHEME = -1, int NITER = 50, float TOL = 1e-4F,
                  ElementKind kind = ElementKind::quad8, double pressure = 10.0,
                  const ContinuumModel::Material& material = mohr_coulomb(1000.0F, 0.3F, 30.0, 1.0, 100.0F))
      : p0(pressure), mesh(quarter_ring(a, b, nr, nt, kind)) {
    model.KTYPE = 1;
    model.NLOPT = 1;
    model.NSTEP = 1 + unloading_steps;
    model.NITER = NITER;
    model.ISCHEME = ISCHEME;
    model.TOL = TOL;
    model.nodes = mesh.nodes;
    model.NCORN = mesh.NCORN;
    model.elements = mesh.elements;
    model.materials = {material};
    // Curve 1 the outer pressure, curve 2 the pressure on the wall, at steps 0 to NSTEP + 1.
    model.times.clear();
    model.curves = {{}, {}};
    for (int k = 0; k <= model.NSTEP + 1; ++k) {
      model.times.push_back(static_cast<float>(k));
      model.curves[0].push_back(k == 0 ? 0.0F : static_cast<float>(p0));
      const int down = std::min(std::max(k - 1, 0), unloading_steps);
      model.curves[1].push_back(k == 0 ? 0.0F : static_cast<float>(p0 * (1.0 - down / double(unloading_steps))));
    }
    for (auto l : pressure_loads(mesh.nodes, mesh.sides[1], 1.0, false)) {
      l.curve = 1;
      model.loads.push_back(l);
    }
    for (auto l : pressure_loads(mesh.nodes, mesh.sides[3], 1.0, false)) {
      l.curve = 2;
      model.loads.push_back(l);
    }
    for (int k = 1; k <= model.NSTEP; ++k) model.print_steps.push_back(k);
  }

  // The corner nodes on the cavity wall, from the x axis to the y axis.
  std::vector<int> wall_nodes() const {
    std::vector<int> nodes;
    for (auto it = mesh.sides[3].rbegin(); it != mesh.sides[3].rend(); ++it) {
      if (nodes.empty()) nodes.push_back((*it)[2]);
      nodes.push_back((*it)[0]);
    }
    return nodes;
  }
};

// A smooth strip footing of half-width 1 on weightless soil (phi 20 degrees, c 10, E 10000, nu
// 0.3), a half model 8 wide and 6 deep in nx by ny eight-node quadrilaterals graded towards the
// footing's edge; the symmetry line and the far side on rollers, the base fixed. The footing
// pressure of step k is fractions[k-1] times Prandtl's pressure (c + 0) Nc.
struct StripFootingOnSoil {
  static constexpr double half_width = 1.0;
  static constexpr double width = 8.0;
  static constexpr double depth = 6.0;
  static constexpr double phi_degrees = 20.0;
  static constexpr double c = 10.0;
  MappedMesh mesh;
  ContinuumModel model;

  // Prandtl's pressure of a smooth strip footing on weightless soil: c Nc.
  static double prandtl() {
    const double phi = phi_degrees * std::numbers::pi / 180.0;
    const double Nq = std::exp(std::numbers::pi * std::tan(phi)) * std::pow(std::tan(std::numbers::pi / 4.0 + phi / 2.0), 2);
    return c * (Nq - 1.0) / std::tan(phi);
  }

  StripFootingOnSoil(const std::vector<double>& fractions, int ISCHEME, int nx = 10, int ny = 7, int NITER = 60,
                     float TOL = 1e-4F)
      : mesh(mapped_mesh(nx, ny, ElementKind::quad8, [](double u, double v) -> std::array<double, 2> {
          // x: fine near the footing's edge (u = 0.25 maps to x = 1), coarser beyond; y: fine at the top.
          const double x = u <= 0.25 ? 4.0 * u * half_width
                                     : half_width + (width - half_width) * std::pow((u - 0.25) / 0.75, 1.6);
          const double y = depth * (1.0 - std::pow(1.0 - v, 1.5));
          return {x, y};
        })) {
    for (auto& n : mesh.nodes) {
      n.fix_x = n.x == 0.0 || n.x == width || n.y == 0.0;
      n.fix_y = n.y == 0.0;
    }
    model.KTYPE = 1;
    model.NLOPT = 1;
    model.NSTEP = static_cast<int>(fractions.size());
    model.NITER = NITER;
    model.ISCHEME = ISCHEME;
    model.TOL = TOL;
    model.nodes = mesh.nodes;
    model.NCORN = mesh.NCORN;
    model.elements = mesh.elements;
    model.materials = {mohr_coulomb(10000.0F, 0.3F, phi_degrees, c, 1.0e6F)};
    std::vector<std::array<int, 3>> footing;
    for (const auto& e : mesh.sides[2]) {
      const double left = std::min(mesh.nodes[static_cast<std::size_t>(e[0] - 1)].x,
                                   mesh.nodes[static_cast<std::size_t>(e[2] - 1)].x);
      if (left < half_width - 1e-9) footing.push_back(e);
    }
    model.loads = pressure_loads(mesh.nodes, footing, 1.0, false);
    model.times = {0.0F};
    model.curves = {{0.0F}};
    for (std::size_t k = 0; k <= fractions.size(); ++k) {
      model.times.push_back(static_cast<float>(k + 1));
      model.curves[0].push_back(static_cast<float>(fractions[std::min(k, fractions.size() - 1)] * prandtl()));
    }
    for (int k = 1; k <= model.NSTEP; ++k) model.print_steps.push_back(k);
  }

  // The top corner on the symmetry line, where the centre settlement is read.
  int centre_node() const {
    for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
      if (mesh.nodes[n].x == 0.0 && mesh.nodes[n].y == depth) return static_cast<int>(n) + 1;
    }
    return 0;
  }
};

}  // namespace kolv::solver_test
