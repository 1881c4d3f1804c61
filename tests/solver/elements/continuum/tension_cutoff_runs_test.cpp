// The tension cut-off through the whole solver: a cavity in a hydrostatic stress field of 1000 in
// Mohr-Coulomb ground of phi 30 degrees, c 100 and a tensile strength of 5, unloaded to 0 in
// four-node elements of equal sectors. Next to the wall the stresses of the four-node elements
// scatter into tension, which the cut-off must hold at the limit without favouring the axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../result_files.hpp"
#include "soil_models.hpp"

namespace {

using kolv::solver_test::Cavity;
using kolv::solver_test::ElementKind;

class TensionCutoffRuns : public kolv::solver_test::ContinuumRun {
 protected:
  bool converged() const { return console_text().find("WITHOUT CONVERGENCE") == std::string::npos; }
};

// The largest principal stress of a printed stress record, in-plane or out-of-plane (tension
// positive), and the largest magnitude of its components.
double printed_largest_principal(const std::array<double, 4>& s) {
  return std::max((s[0] + s[1]) / 2.0 + std::hypot((s[0] - s[1]) / 2.0, s[2]), s[3]);
}
double printed_magnitude(const std::array<double, 4>& s) {
  double m = 0.0;
  for (double v : s) m = std::max(m, std::fabs(v));
  return m;
}

// 16 rings by 10 sectors of four-node elements, E 10000, nu 0.3. Before the cut-off was mended the
// 20 integration points next to the wall ended the last step with principal tensions of up to 31
// at flag 1, and the wall moved 1.3 % more at 45 degrees than on the axes.
TEST_F(TensionCutoffRuns, CavityWithAnActiveCutOffMovesEvenlyAndEveryPointKeepsItsLimit) {
  constexpr double tensile_strength = 5.0;
  std::vector<double> wall_of_scheme;
  for (const int scheme : {-1, 0}) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    const Cavity cavity(16, 10, scheme, scheme == 0 ? 2000 : 60, 1e-4F, ElementKind::quad4, 1000.0,
                        kolv::solver_test::mohr_coulomb(1.0e4F, 0.3F, 30.0, 100.0, tensile_strength));
    ASSERT_EQ(run(cavity.model), 0) << err.str() << console_text();
    EXPECT_TRUE(converged()) << console_text();

    // Every printed point, at the integration points and the corners, in every step: within the
    // limit, or cut with its principal stresses at or below 0. The stresses are printed to five
    // digits: a thousandth of the point's largest component covers the rounding of the printed
    // principal stress.
    int cut_points = 0;
    for (const char* file : {"CONTSS.DAT", "CONTSSN.DAT"}) {
      SCOPED_TRACE(file);
      for (const auto& step : kolv::test::read_stress_file(result(file))) {
        for (const auto& element : step.elements) {
          for (const auto& point : element.points) {
            const double largest = printed_largest_principal(point.stress);
            const double rounding = 1e-3 * printed_magnitude(point.stress);
            const std::string where = "step " + std::to_string(step.step) + " element " +
                                      std::to_string(element.number) + " point " + std::to_string(point.number);
            if (point.flag == 2.0) {
              ++cut_points;
              EXPECT_LE(largest, rounding) << where;
            } else {
              EXPECT_LE(largest, tensile_strength + rounding) << where;
            }
          }
        }
      }
    }
    EXPECT_GT(cut_points, 0) << "the cut-off is active";

    // The wall moves evenly all round, in every step of the unloading.
    const auto displacements = kolv::test::read_displacement_file(result("DISPLT.DAT"));
    ASSERT_EQ(displacements.size(), static_cast<std::size_t>(cavity.model.NSTEP));
    for (std::size_t k = 1; k < displacements.size(); ++k) {
      SCOPED_TRACE("step " + std::to_string(k + 1));
      double least = 1e30;
      double most = -1e30;
      for (int n : cavity.wall_nodes()) {
        const auto& node = cavity.mesh.nodes[static_cast<std::size_t>(n - 1)];
        const double r = std::hypot(node.x, node.y);
        const auto& now = displacements[k].nodes[static_cast<std::size_t>(n - 1)];
        const auto& before = displacements[0].nodes[static_cast<std::size_t>(n - 1)];
        const double inward = -((now[0] - before[0]) * node.x + (now[1] - before[1]) * node.y) / r;
        least = std::min(least, inward);
        most = std::max(most, inward);
      }
      EXPECT_GT(least, 0.0);
      EXPECT_LE(most - least, 5e-3 * most);
      if (k + 1 == displacements.size()) wall_of_scheme.push_back(most);
    }
  }
  // Both schemes converge to the same state.
  ASSERT_EQ(wall_of_scheme.size(), 2U);
  EXPECT_NEAR(wall_of_scheme[0], wall_of_scheme[1], 1e-2 * wall_of_scheme[1]);
}

}  // namespace
