// CELEM, NLCON and GETST: the continuum element kernel.

#include "solver/continuum_kernel.hpp"

#include <cmath>

#include "solver/edge_tractions.hpp"
#include "solver/material_point.hpp"
#include "solver/shape_functions.hpp"
#include "solver/soil_model.hpp"

namespace kolv {

namespace {

// The triangle rule: area coordinates L1, L2 and the weights for the triangle of area 1/2 in them.
struct TrianglePoint {
  double L1;
  double L2;
  double w;
};
// The weights sum to (-27 + 3 * 25) / 96 = 1/2, the area of the triangle in L1 and L2. CELEM takes
// the entries by its running point number, so the centroid is its first point and NGP = 2 uses all
// four.
constexpr std::array<TrianglePoint, 4> triangle_rule = {{{1.0 / 3.0, 1.0 / 3.0, -27.0 / 96.0},
                                                         {0.6, 0.2, 25.0 / 96.0},
                                                         {0.2, 0.6, 25.0 / 96.0},
                                                         {0.2, 0.2, 25.0 / 96.0}}};

// Natural coordinates of the corner points.
constexpr std::array<std::array<double, 2>, 4> quadrilateral_corners = {{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};
// The third area coordinate is 1 - L1 - L2, so the third corner is (0, 0).
constexpr std::array<std::array<double, 2>, 3> triangle_corners = {{{1, 0}, {0, 1}, {0, 0}}};

using Strain = std::array<double, 5>;

// The strain increment (du/dx, dv/dy, du/dy, dv/dx, u/r) of the increments U over the slots 1 to
// slots; the hoop term in axisymmetric analysis only.
Strain strain_increment(const ColumnMatrix<4, 16>& B, const ElementIncrements& U, int slots, bool axisymmetric) {
  Strain DE{};
  for (int k = 1; k <= slots; ++k) {
    const double ux = U[static_cast<std::size_t>(2 * k - 2)];
    const double uy = U[static_cast<std::size_t>(2 * k - 1)];
    DE[0] += B(1, 2 * k - 1) * ux;
    DE[1] += B(2, 2 * k) * uy;
    // The two parts of the shear strain stay apart because the thickness change in CELEM needs
    // du/dy and dv/dx separately in its quadratic terms.
    DE[2] += B(3, 2 * k - 1) * ux;
    DE[3] += B(3, 2 * k) * uy;
    if (axisymmetric) DE[4] += B(4, 2 * k - 1) * ux;
  }
  return DE;
}

ElementShape shape_of(const ContinuumRecord& r, int NINC) {
  ElementShape e;
  e.NEL = r.NEL;
  e.NNODE = r.NNODE;
  e.NINC = NINC;
  for (std::size_t p = 0; p < 8; ++p) e.NODES[p] = r.NODES[p];
  for (int k = 1; k <= r.NNODE && k <= 8; ++k) {
    e.XYD(1, k) = r.XY[static_cast<std::size_t>(2 * k - 2)];
    e.XYD(2, k) = r.XY[static_cast<std::size_t>(2 * k - 1)];
  }
  return e;
}

// P += B^T (D dV) B over n degrees of freedom, with the leading NSTR by NSTR block of D taken from
// its upper triangle.
void add_stiffness(PackedStiffness& P, const ColumnMatrix<4, 16>& B, const Matrix4& D, double dV, int NSTR, int n) {
  // DB holds D dV B, so each column of D dV B is formed once and reused for all rows below it.
  // Reading D from its upper triangle keeps the result symmetric even when the tangent is not.
  ColumnMatrix<4, 16> DB;
  for (int c = 1; c <= n; ++c) {
    for (int i = 1; i <= NSTR; ++i) {
      double sum = 0.0;
      for (int k = 1; k <= NSTR; ++k) sum += (i <= k ? D(i, k) : D(k, i)) * dV * B(k, c);
      DB(i, c) = sum;
    }
  }
  // P is the lower triangle packed column by column: for n = 3 the order is (1,1), (2,1), (3,1),
  // (2,2), (3,2), (3,3). The running index fits only if P was laid out for the same n.
  std::size_t index = 0;
  for (int c = 1; c <= n; ++c) {
    for (int r = c; r <= n; ++r) {
      double sum = 0.0;
      for (int i = 1; i <= NSTR; ++i) sum += B(i, r) * DB(i, c);
      P[index++] += sum;
    }
  }
}

// The mode terms of one point: the forces of its stresses (times dV, the temperature terms taken
// off) on the modes in the slots NNODE + 1 to NNODE + NINC, their magnitudes, and the modes' block
// of B^T D B dV for the point's tangent D and its elastic matrix.
void add_mode_terms(ModeTerms& modes, const ColumnMatrix<4, 16>& B, int NNODE, int NINC, double sxx, double syy,
                    double sxy, double szz, bool axisymmetric, const Matrix4& D, const Matrix4& elastic, double dV,
                    int NSTR) {
  // With NNODE = 4 and NINC = 2 the modes take columns 9 to 12 of B. The odd columns are x
  // freedoms, hence the test on a below.
  const int first = 2 * NNODE + 1;
  const int count = 2 * NINC;
  for (int a = 0; a < count; ++a) {
    const int c = first + a;
    const bool x = a % 2 == 0;
    const std::array<double, 3> terms = x ? std::array<double, 3>{B(1, c) * sxx, B(3, c) * sxy,
                                                                  axisymmetric ? B(4, c) * szz : 0.0}
                                          : std::array<double, 3>{B(2, c) * syy, B(3, c) * sxy, 0.0};
    modes.forces[static_cast<std::size_t>(a)] += terms[0] + terms[1] + terms[2];
    // The magnitudes are summed term by term, so scale does not shrink when the forces of
    // different points cancel.
    modes.scale += std::fabs(terms[0]) + std::fabs(terms[1]) + std::fabs(terms[2]);
  }
  for (int a = 0; a < count; ++a) {
    for (int b = 0; b < count; ++b) {
      double t = 0.0;
      double e = 0.0;
      for (int i = 1; i <= NSTR; ++i) {
        for (int k = 1; k <= NSTR; ++k) {
          const double bb = B(i, first + a) * B(k, first + b);
          t += bb * (i <= k ? D(i, k) : D(k, i));
          e += bb * (i <= k ? elastic(i, k) : elastic(k, i));
        }
      }
      // The stride is 4 whatever the count, so a single mode slot fills the entries 0, 1, 4 and 5.
      // More than two mode slots would not fit this layout.
      modes.tangent[static_cast<std::size_t>(4 * b + a)] += t * dV;
      modes.elastic[static_cast<std::size_t>(4 * b + a)] += e * dV;
    }
  }
}

}  // namespace

void GETST(int IPT, std::array<float, 4>& SIG, const CSTATE& state, int I, int J) {
  const std::span<const float, 9> point = IPT == 1 ? state.point(1, 1) : state.point(I, J);
  SIG = {point[point_word::SXX], point[point_word::SYY], point[point_word::SXY], point[point_word::SZZ]};
}

// Adds the stiffness that the present stresses give through the rotation and stretch of the
// element. The stresses must already be multiplied by dV. The same g goes to the x-x and y-y
// entries of a pair of slots, and x never couples with y; with sxx = 10 alone, dxj = 0.5 and dxk =
// 0.2 it is 1. The hoop stress adds to x-x only, and k starts at j because P keeps just the lower
// triangle.
void NLCON(int NSTR, int NDOFT, double sxx, double sxy, double syy, double szz, const ColumnMatrix<4, 16>& B,
           PackedStiffness& P) {
  const int slots = NDOFT / 2;
  for (int j = 1; j <= slots; ++j) {
    const double dxj = B(1, 2 * j - 1);
    const double dyj = B(3, 2 * j - 1);
    for (int k = j; k <= slots; ++k) {
      const double dxk = B(1, 2 * k - 1);
      const double dyk = B(3, 2 * k - 1);
      const double g = dxk * (sxx * dxj + sxy * dyj) + dyk * (sxy * dxj + syy * dyj);
      P[packed_index(2 * k - 1, 2 * j - 1, NDOFT)] += g;
      P[packed_index(2 * k, 2 * j, NDOFT)] += g;
      if (NSTR != 3) P[packed_index(2 * k - 1, 2 * j - 1, NDOFT)] += B(4, 2 * k - 1) * B(4, 2 * j - 1) * szz;
    }
  }
}

MaterialPointSettings material_point_settings(const Solver& s, const ElementStep& step) {
  MaterialPointSettings settings;
  settings.KTYPE = s.CONTROL.KTYPE;
  settings.NLOPT = s.CONTROL.NLOPT;
  settings.water_level = s.WTAB[0];
  settings.DEMAX = s.SUBINC.DEMAX;
  settings.NSUBMAX = s.SUBINC.NSUBMAX;
  // Holds only in step 1, and only when NKOTYP is positive.
  settings.weight_step = s.CONTROL.NKOTYP > 0 && step.KSTEP == 1;
  settings.forming = step.KFORM == 0;
  return settings;
}

// For callers that need no mode terms: they are gathered in a local and dropped, and the stiffness
// is asked for.
void CELEM(Solver& s, const ElementStep& step, const ContinuumRecord& r, CSTATE& state, const ElementIncrements& U,
           PackedStiffness& P, ElementVector& F, int NKOARG, int NINC) {
  ModeTerms modes;
  CELEM(s, step, r, state, U, P, F, NKOARG, NINC, modes, true);
}

// At each integration point the strain increment goes through MATPC, which works on the point's
// stored state; the stresses are then read back from that state and integrated into forces, mode
// terms and stiffness. The edge tractions follow, and last the corner points. The point loop adds
// to F, P, modes and force_size without clearing them, so the caller decides what they start from.
void CELEM(Solver& s, const ElementStep& step, const ContinuumRecord& r, CSTATE& state, const ElementIncrements& U,
           PackedStiffness& P, ElementVector& F, int NKOARG, int NINC, ModeTerms& modes, bool form_stiffness,
           ElementVector* force_size) {
  const CONTROL& C = s.CONTROL;
  const ElementStep& v = step;
  const int KTYPE = C.KTYPE;
  const bool axisymmetric = KTYPE == 0;
  const bool geometric = C.NLOPT >= 2;
  // A zero fourth node number marks a triangle.
  const bool quadrilateral = r.NODES[3] != 0;

  float gx = 0.0F;
  float gy = 0.0F;
  GET_FR_XY(C, r.YFRX, r.YFRY, gx, gy);
  const int NSTR = axisymmetric ? 4 : 3;
  // Plane strain takes a unit thickness.
  const float THICK = KTYPE == 1 ? 1.0F : r.THICK;
  const bool is_heated = heated(s.TEMPDAT, r.NEL);
  const ThermalStrains thermal = is_heated ? TEMPGET(s.TEMPDAT, r.NEL, 1.0F) : ThermalStrains{};
  const double e_thermal = is_heated ? thermal.EPST : 0.0;

  const ElementShape element = shape_of(r, NINC);
  const int NNODE = r.NNODE;
  // The modes sit behind the nodes as extra slots of two freedoms: 4 nodes and 2 modes give 12. B
  // has 16 columns, so nodes and modes together may not exceed 8 slots.
  const int NDOFT = 2 * NNODE + 2 * NINC;
  const int NGP = r.NGP;
  const int IPT = r.IPT;
  // The second history value scales dV, and with it the stress forces, the body forces and the
  // stiffness alike.
  const double h2 = v.HVAL[1];
  const double JCODE = r.JCODE;

  MaterialPointInput in;
  in.material = s.MATTAB.CMAT[r.IMAT];
  // Entry 0 of WTAB is the water level, so the factors of the materials start at index 1.
  in.pore_water_factor = s.WTAB.at(static_cast<std::size_t>(r.IMAT));
  in.HVAL1 = v.HVAL[0];
  in.HVALO1 = v.HVALO[0];
  in.ITER = v.ITER;
  in.heated = is_heated;
  in.EPST0 = is_heated ? thermal.EPST0 : 0.0F;
  in.kept_stiffness = v.kept_stiffness;
  const MaterialPointSettings settings = material_point_settings(s, step);

  // Both matrices must outlive the loop body: with IPT 1 only the first point calls MATPC, and the
  // later points reuse what it left here.
  Matrix4 D;
  Matrix4 D_stiffness;
  StrainDisplacement B1;
  StrainDisplacement B2;
  int m = 0;
  for (int I = 1; I <= NGP; ++I) {
    for (int J = 1; J <= NGP; ++J) {
      ++m;
      double XSI = 0.0;
      double ETA = 0.0;
      double w = 0.0;
      double strain_xsi = 0.0;
      double strain_eta = 0.0;
      if (quadrilateral) {
        const auto n = static_cast<std::size_t>(NGP - 1);
        XSI = s.INTRULE.XG4[n][static_cast<std::size_t>(I - 1)];
        ETA = s.INTRULE.XG4[n][static_cast<std::size_t>(J - 1)];
        w = static_cast<double>(s.INTRULE.WG4[n][static_cast<std::size_t>(I - 1)]) *
            static_cast<double>(s.INTRULE.WG4[n][static_cast<std::size_t>(J - 1)]);
        // With IPT 1 the strain coordinates of a quadrilateral stay at the centre (0, 0), so B1
        // gives one strain for the element while B2 still follows the integration point.
        if (IPT != 1) {
          strain_xsi = XSI;
          strain_eta = ETA;
        }
      } else {
        const TrianglePoint& p = triangle_rule.at(static_cast<std::size_t>(m - 1));
        XSI = strain_xsi = p.L1;
        ETA = strain_eta = p.L2;
        w = p.w;
      }

      BMTXC(s, element, KTYPE, strain_xsi, strain_eta, B1);
      const Strain DE = strain_increment(B1.B, U, NNODE + NINC, axisymmetric);
      // B1 serves the strains alone; forces, stiffness, radius and determinant come from B2.
      BMTXC(s, element, KTYPE, XSI, ETA, B2);
      // The material point lies at the y of the point itself.
      const auto YPT = static_cast<float>(B2.YP);

      // A null pointer tells MATPC that no stiffness matrix is wanted; D is still returned, since
      // the thermal and mode terms below use it.
      Matrix4* const stiffness = form_stiffness ? &D_stiffness : nullptr;
      if (IPT != 1) {
        MATPC(s.MATCUR, settings, MaterialPointName{r.NEL, 0, I, J}, in,
              PointState{state.point(I, J), state.point_strain(I, J)}, YPT, DE, D, NKOARG, stiffness);
      } else if (m == 1) {
        MATPC(s.MATCUR, settings, MaterialPointName{r.NEL, 0, 1, 1}, in,
              PointState{state.point(1, 1), state.point_strain(1, 1)}, YPT, DE, D, NKOARG, stiffness);
      }

      // The radius stands in for the thickness without a factor 2 pi, so axisymmetric forces and
      // stiffness are per radian.
      double t = axisymmetric ? B2.RAD : static_cast<double>(THICK);
      if (KTYPE == 2 && geometric) {
        // The thickness follows the through-thickness strain of the point; a point without
        // stiffness across the thickness keeps its thickness.
        const double a = DE[0] - (DE[0] * DE[0] + DE[3] * DE[3]) / 2.0;
        const double b = DE[1] - (DE[1] * DE[1] + DE[2] * DE[2]) / 2.0;
        const double c = DE[2] + DE[3] - DE[0] * DE[2] - DE[1] * DE[3];
        // This is the strain that leaves no stress across the thickness. With D(4,1) = 3, D(4,4) =
        // 7, a = 0.007 and b = c = 0 it is -0.003.
        const double ezz = D(4, 4) == 0.0 ? 0.0 : -(D(4, 1) * a + D(4, 2) * b + D(4, 3) * c) / D(4, 4);
        t = static_cast<double>(THICK) * std::sqrt(1.0 - 2.0 * ezz);
      }
      const double dV = h2 * t * B2.DET * w;

      std::array<float, 4> SIG{};
      // Must follow MATPC, because the forces are to balance the updated stresses and not those of
      // the previous state.
      GETST(IPT, SIG, state, I, J);
      const double sxx = SIG[0] * dV;
      const double syy = SIG[1] * dV;
      const double sxy = SIG[2] * dV;
      const double szz = SIG[3] * dV;
      // The stored stresses do not hold the temperature change of this step yet: the forces take
      // the stress of its thermal strain off (in plane stress that of the plane-stress law).
      double sxx_t = sxx;
      double syy_t = syy;
      double szz_t = szz;
      if (is_heated) {
        const double ed = e_thermal * dV;
        if (KTYPE == 2) {
          sxx_t = sxx - (D(1, 1) + D(1, 2)) * ed;
          syy_t = syy - (D(2, 1) + D(2, 2)) * ed;
          szz_t = 0.0;
        } else {
          // A free thermal strain is equal in the three normal directions, so the row is summed
          // over columns 1, 2 and 4 and shear is untouched. With D(1,1) = 200, D(1,2) = D(1,4) =
          // 80 and ed = 0.001, 0.36 comes off sxx.
          sxx_t = sxx - (D(1, 1) + D(1, 2) + D(1, 4)) * ed;
          syy_t = syy - (D(2, 1) + D(2, 2) + D(2, 4)) * ed;
          szz_t = szz - (D(4, 1) + D(4, 2) + D(4, 4)) * ed;
        }
      }

      // Only node slots go into F; the forces on the mode slots are gathered by add_mode_terms.
      for (int k = 1; k <= NNODE; ++k) {
        const auto x = static_cast<std::size_t>(2 * k - 2);
        const auto y = static_cast<std::size_t>(2 * k - 1);
        F[x] += B2.B(1, 2 * k - 1) * sxx_t + B2.B(3, 2 * k - 1) * sxy;
        F[y] += B2.B(2, 2 * k) * syy_t + B2.B(3, 2 * k) * sxy;
        if (axisymmetric) F[x] += B2.B(4, 2 * k - 1) * szz_t;
      }
      for (int k = 1; k <= NNODE; ++k) {
        const double N = B2.SN[static_cast<std::size_t>(k - 1)];
        // The body force is subtracted, so F holds internal forces less applied loads.
        F[static_cast<std::size_t>(2 * k - 2)] -= N * JCODE * gx * dV;
        F[static_cast<std::size_t>(2 * k - 1)] -= N * JCODE * gy * dV;
      }
      if (force_size != nullptr) {
        ElementVector& f = *force_size;
        for (int k = 1; k <= NNODE; ++k) {
          const auto x = static_cast<std::size_t>(2 * k - 2);
          const auto y = static_cast<std::size_t>(2 * k - 1);
          const double N = B2.SN[static_cast<std::size_t>(k - 1)];
          // Takes the same terms as F but by magnitude, so it shows the size of the contributions
          // even where F itself cancels to nearly zero.
          f[x] += std::fabs(B2.B(1, 2 * k - 1) * sxx_t) + std::fabs(B2.B(3, 2 * k - 1) * sxy) +
                  std::fabs(N * JCODE * gx * dV);
          f[y] += std::fabs(B2.B(2, 2 * k) * syy_t) + std::fabs(B2.B(3, 2 * k) * sxy) + std::fabs(N * JCODE * gy * dV);
          if (axisymmetric) f[x] += std::fabs(B2.B(4, 2 * k - 1) * szz_t);
        }
      }

      if (NINC != 0) {
        Matrix4 elastic;
        if (s.MATCUR.E != 0.0) elastic = elastic_tangent(s.MATCUR, KTYPE);
        add_mode_terms(modes, B2.B, NNODE, NINC, sxx_t, syy_t, sxy, szz_t, axisymmetric, D, elastic, dV, NSTR);
      }
      // Forces are formed on every call, the stiffness only when it is asked for and KFORM is 0.
      // It is built from D_stiffness, which MATPC fills apart from the tangent D.
      if (form_stiffness && v.KFORM == 0) {
        add_stiffness(P, B2.B, D_stiffness, dV, NSTR, NDOFT);
        // The stresses passed here are the stored ones, without the thermal part taken off for the
        // forces.
        if (geometric) NLCON(NSTR, NDOFT, sxx, sxy, syy, szz, B2.B, P);
      }
    }
  }

  // The copy lets force_size take the change that ESTRS makes to F. It is the net change of each
  // component, so tractions of two edges that cancel at a node leave no trace.
  const ElementVector before_edges = F;
  ESTRS(s, v.KSTEP, quadrilateral ? 1 : 2, F, THICK);
  if (force_size != nullptr) {
    for (std::size_t i = 0; i < F.size(); ++i) (*force_size)[i] += std::fabs(F[i] - before_edges[i]);
  }

  const int corners = quadrilateral ? 4 : 3;
  // The corners keep their own stress and strain state and add nothing to F or P. They come last,
  // and the D they return is not used again.
  for (int k = 1; k <= corners; ++k) {
    const auto& corner = quadrilateral ? quadrilateral_corners[static_cast<std::size_t>(k - 1)]
                                       : triangle_corners[static_cast<std::size_t>(k - 1)];
    double XSI = corner[0];
    double ETA = corner[1];
    StrainDisplacement B3;
    BMTXCN(s, element, KTYPE, XSI, ETA, B3);
    // The slots read from U are the corner nodes and those directly behind them, which hold the
    // mode increments when the element has no nodes besides its corners.
    const Strain DE = strain_increment(B3.B, U, corners + NINC, axisymmetric);
    MATPC(s.MATCUR, settings, MaterialPointName{r.NEL, k, 0, 0}, in,
          PointState{state.corner(k), state.corner_strain(k)}, static_cast<float>(B3.YP), DE, D, NKOARG);
  }
}

}  // namespace kolv
