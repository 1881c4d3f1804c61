// BELEM: the nonlinear layered beam kernel. The section is integrated over its layers (two points
// each) and its reinforcing-bar layers, along the axis at the points of the beam rule; every point
// keeps its own state and follows its section law.

#include <cstdlib>

#include "beam/beam_kernel_steps.hpp"
#include "solver/beam_section_laws.hpp"

namespace kolv {

namespace {

using namespace beam_steps;

// Adds the temperature strain of the previous change to a stored axial strain.
void add_strain(float& strain, double e0) { strain = static_cast<float>(static_cast<double>(strain) + e0); }

}  // namespace

void BELEM(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, int /*IBMPT*/, int IDC) {
  Solver& s = c.s;
  BeamRecord& r = c.record;
  BSTATE& st = c.state;
  const int KBEAM = s.CONTROL.KBEAM;
  const float k = r.SHRK;
  // The section depth as the record gives it (the layer positions may drop a zone without layers).
  const double depth = static_cast<double>(r.THZ[0]) + r.THZ[1] + r.THZ[2];
  clear_kernel_output(c, F, K);

  // The layers follow the history of their material, or of the beam when KBEAM is 0; a layer
  // without one keeps the values in place.
  const auto history = [&](int m) {
    const int n = KBEAM != 0 ? static_cast<int>(s.MATTAB.BMAT[m][10]) : static_cast<int>(r.IHISB);
    if (n >= 1) look_up_history(c, n);
  };
  const auto fibre = [&](int p, int i, double de, double dg, double e0, int m) {
    Tangent2 D;
    MODLB(c, 1, p, i, de, dg, k, D, m, 0);
    add_strain(st.epsm(1, p, i), e0);
  };
  const auto point = [&](int p, int i, double de, double dg, double e0, Tangent2& D, int m) {
    Tangent2 stiffness;
    MODLB(c, 1, p, i, de, dg, k, D, m, 0, &stiffness);
    add_strain(st.epsm(1, p, i), e0);
    return PointStress{st.sptm(2, p, i), st.sptm(3, p, i), stiffness};
  };
  integrate_main_body(c, U, F, K, true, history, fibre, point);

  if (r.NBAR > 0) {
    const MaterialRow& bar = s.MATTAB.RMAT[r.MATR];
    if (KBEAM != 0 && static_cast<int>(bar[10]) >= 1) look_up_history(c, static_cast<int>(bar[10]));
    const int mode = r.BARSW == -1.0F && s.CONTROL.KTYPEB == 2 ? 3 : 2;
    const PointCurve& curve = s.MATTAB.CURV[r.IBAR];
    for (int j = 1; j <= r.NBAR; ++j) {
      const auto& layer = curve[static_cast<std::size_t>(j - 1)];
      const double y = static_cast<double>(r.YTOP) - depth / 2.0 + static_cast<double>(layer[0]);
      integrate_point(c, U, F, K, y, layer[1], 1.0, true,
                      [&](int i, double de, double dg, double e0, Tangent2& D) {
                        Tangent2 stiffness;
                        MODLB(c, mode, j, i, de, dg, k, D, 0, r.MATR, &stiffness);
                        add_strain(st.epsr(1, j, i), e0);
                        return PointStress{st.sptr(2, j, i), st.sptr(3, j, i), stiffness};
                      });
    }
  }

  const int KFORM = c.step.KFORM;
  if (r.NDOF == 9) TRNSF(K, F, r.NDOF, KFORM == 0 ? 1 : 3);
  if (r.NDOF == 6 && r.ITYPB == 0) return;
  if (std::abs(r.ITYPB) < 11) {
    condense_freedoms(c, K, F, IDC, CondensedForces::stored);
  } else {
    keep_spring(c, K, F);
  }
}

}  // namespace kolv
