#pragma once
// Steps shared by the beam kernels: positions along the axis, strain increments of a point, the
// condensation through the stored rows, and the single freedom of a spring.

#include <cmath>
#include <cstddef>
#include <optional>

#include "solver/beam_kernel.hpp"

namespace kolv::beam_steps {

// Normalised position and weight of row i of the n-point rule along the axis.
inline double row_position(const INTRULE& rules, int i, int n) {
  return (static_cast<double>(rules.XG5[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(i - 1)]) + 1.0) / 2.0;
}
inline double row_weight(const INTRULE& rules, int i, int n) {
  return static_cast<double>(rules.WG5[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(i - 1)]) / 2.0;
}

// Row (1 axial, 2 shear) of B times U over the NDOF freedoms.
inline double strain_of(const StrainRows& B, int row, const Vec9& U, int NDOF) {
  double sum = 0.0;
  for (int j = 1; j <= NDOF; ++j) sum += B(row, j) * U[static_cast<std::size_t>(j - 1)];
  return sum;
}

// The thermal strain at section coordinate y: of the changes the correction brings (old: removed
// from the strain increment) or of those still loaded (as an initial strain).
inline double thermal_strain(const BeamTemperature& t, double y, bool old) {
  if (!t.heated) return 0.0;
  return old ? t.CURVT0 * y + t.EPST0 : t.CURVT * y + t.EPST;
}

// Clears what a kernel accumulates: the section forces, F(1..NDOF), K when a stiffness is formed, and
// the point rows.
void clear_kernel_output(BeamKernelContext& c, Vec9& F, Matrix9& K);

// The stress of a sampling point after its update: (axial, shear); and, when the law gives one, the
// tangent for the element stiffness in place of the point's tangent.
struct PointStress {
  double sigma = 0.0;
  double tau = 0.0;
  std::optional<Tangent2> stiffness;
};

// One sampling point of the section at coordinate y, over the rows of the beam rule. The section
// law law(row, de, dg, e0, D) updates the point's state at a row for the strain increments of that
// row's station (e0, the old temperature strain, already taken off de, to be added to the stored
// strain) and returns its new stress and tangent. Every station keeps its own state, whatever points
// the output prints: the forces and the stiffness then come from the same strains, so a linear beam
// is in equilibrium after one solution. Each update adds the stress times area (and times y for the
// moment) to the section forces of its row; with add_forces the point's forces, less the current
// temperature strain's stress, and stiffness are integrated with the weight factor x L x area x the
// rule weight.
template <class Law>
void integrate_point(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, double y, double area, double factor,
                     bool add_forces, Law law) {
  const BeamRecord& r = c.record;
  BeamWork& w = c.work;
  const INTRULE& rules = c.s.INTRULE;
  const int NDOF = r.NDOF;
  const int NGPB = r.NGPB;
  const double L = r.XLEN;
  const double e0 = thermal_strain(c.temperature, y, true);
  const double e1 = thermal_strain(c.temperature, y, false);
  Tangent2 D;
  for (int i = 1; i <= NGPB; ++i) {
    BMTXB(w.B1, row_position(rules, i, NGPB), y, NDOF, L);
    const PointStress stress = law(i, strain_of(w.B1, 1, U, NDOF) - e0, strain_of(w.B1, 2, U, NDOF), e0, D);
    BSTATE& st = c.state;
    st.sfor(1, i) = static_cast<float>(st.sfor(1, i) + stress.sigma * y * area);
    st.sfor(2, i) = static_cast<float>(st.sfor(2, i) + stress.sigma * area);
    st.sfor(3, i) = static_cast<float>(st.sfor(3, i) + stress.tau * area);
    if (!add_forces) continue;
    const double weight = factor * L * area * row_weight(rules, i, NGPB);
    const double sigma = stress.sigma - D(1, 1) * e1;
    const double tau = stress.tau - D(2, 1) * e1;
    for (int j = 1; j <= NDOF; ++j) F[static_cast<std::size_t>(j - 1)] -= (w.B1(1, j) * sigma + w.B1(2, j) * tau) * weight;
    if (c.step.KFORM == 0) ELSTF(NDOF, w.B1, stress.stiffness ? *stress.stiffness : D, K, weight);
  }
}

// The main body of the section: for each layer from the bottom, history(m) makes the layer's history
// lookup for its material m; the bottom extreme fibre (with the first layer) and the top one (with
// the last) are updated by fibre_law(point, row, de, dg, e0, m) at every station; then the layer's
// two points by integrate_point with point_law(point, row, de, dg, e0, D, m).
template <class History, class FibreLaw, class PointLaw>
void integrate_main_body(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, bool add_forces, History history,
                         FibreLaw fibre_law, PointLaw point_law) {
  const BeamRecord& r = c.record;
  BeamWork& w = c.work;
  const int NDOF = r.NDOF;
  const int NL = r.NLAY[0] + r.NLAY[1] + r.NLAY[2];
  const double depth = static_cast<double>(r.THZ[0]) + r.THZ[1] + r.THZ[2];
  const double top = r.YTOP;
  for (int l = 1; l <= NL; ++l) {
    double yc = 0.0;
    double t = 0.0;
    int m = 0;
    double b = 0.0;
    BMPOINT(c, l, yc, t, m, b);
    const double h = t / 2.0;
    history(m);

    const int fibre = l == 1 ? 2 * NL + 1 : l == NL ? 2 * NL + 2 : 0;
    if (fibre != 0) {
      const double yf = l == 1 ? top - depth : top;
      const double e0 = thermal_strain(c.temperature, yf, true);
      for (int i = 1; i <= r.NGPB; ++i) {
        BMTXB(w.B1, row_position(c.s.INTRULE, i, r.NGPB), yf, NDOF, r.XLEN);
        fibre_law(fibre, i, strain_of(w.B1, 1, U, NDOF) - e0, strain_of(w.B1, 2, U, NDOF), e0, m);
      }
    }
    for (int side = 1; side <= 2; ++side) {
      const double y = side == 1 ? yc - h / std::sqrt(3.0) : yc + h / std::sqrt(3.0);
      const int p = 2 * (l - 1) + side;
      integrate_point(c, U, F, K, y, h * b, static_cast<double>(c.step.HVAL[1]), add_forces,
                      [&](int i, double de, double dg, double e0, Tangent2& D) { return point_law(p, i, de, dg, e0, D, m); });
    }
  }
}

// The freedom a spring type keeps: 11, 12, 13 give 1, 2, 3; -11, -12, -13 give 4, 5, 6; 0 for any
// other type.
int spring_freedom(int ITYPB);

// Where the forces of the condensed freedoms come from: the layered kernel keeps them (and stores
// them for the restoring), the numerical elastic kernel condenses them without storing them, and the
// closed-form elastic kernel has none after the package's recovery.
enum class CondensedForces { stored, condensed, none };

// Condenses the freedoms IDC..NDOF of the record out of K and F: reorders them, stores (KFORM = 0)
// or restores the condensation rows of the state, condenses, and puts them back in freedom order
// with the released rotations cleared. A zero or undefined pivot stops the run.
void condense_freedoms(BeamKernelContext& c, Matrix9& K, Vec9& F, int IDC, CondensedForces forces);

// Keeps only the spring's freedom of F and, when a stiffness is formed, of K (nothing for a type
// of 14 or more).
void keep_spring(BeamKernelContext& c, Matrix9& K, Vec9& F);

// The history lookup of a layer or the bars: history n at the step and the step before.
void look_up_history(BeamKernelContext& c, int n);

}  // namespace kolv::beam_steps
