// The tension cut-off through the whole solver: a cavity in a hydrostatic stress field with a small
// tensile strength, unloaded to 0 in four-node elements of equal sectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../result_files.hpp"
#include "soil_models.hpp"

namespace {

using kolv::solver_test::Cavity;
using kolv::solver_test::ElementKind;

// Runs a cavity model with scheme -1 and then 0, and prints how far the stresses of the last
// printed step exceed the tensile strength of 5 and how the cavity wall has moved. Mesh counts and
// stiffness come from the environment variables NR, NT and EMOD, which must be set. The sole
// assertion is that the run returns 0; the printed figures are left to the reader.
class TensionCutoffRuns : public kolv::solver_test::ContinuumRun {};

// Largest principal stress (tension positive) of a printed stress record.
double largest_principal(const std::array<double, 4>& s) {
  // Mohr's circle gives the larger in-plane principal stress, and s[3] competes with it: (4, 0,
  // 1.5, 1) has centre 2 and radius 2.5, so the result is 4.5.
  const double centre = (s[0] + s[1]) / 2.0;
  const double radius = std::hypot((s[0] - s[1]) / 2.0, s[2]);
  return std::max(centre + radius, s[3]);
}

TEST_F(TensionCutoffRuns, Explore) {
  const int nr = std::atoi(std::getenv("NR"));
  const int nt = std::atoi(std::getenv("NT"));
  const float E = static_cast<float>(std::atof(std::getenv("EMOD")));
  for (const int scheme : {-1, 0}) {
    const Cavity cavity(nr, nt, scheme, scheme == 0 ? 2000 : 60, 1e-6F, ElementKind::quad4, 1000.0,
                        kolv::solver_test::mohr_coulomb(E, 0.3F, 30.0, 100.0, 5.0F));
    ASSERT_EQ(run(cavity.model), 0) << err.str() << console_text();
    const auto steps = kolv::test::read_stress_file(result("CONTSS.DAT"));
    const auto& last = steps.back();
    int above = 0;
    double worst = -1e30;
    int flag2 = 0;
    for (const auto& e : last.elements) {
      for (const auto& p : e.points) {
        const double t = largest_principal(p.stress);
        if (p.flag == 2.0) ++flag2;
        // Points flagged 2 are counted apart and kept out of worst; the others may pass the
        // strength by 0.1 %, up to 5.005.
        if (t > 5.0 * 1.001 && p.flag != 2.0) {
          ++above;
          if (std::getenv("SHOW")) std::printf("el %d pt %d flag %g s %g %g %g %g\n", e.number, p.number, p.flag, p.stress[0], p.stress[1], p.stress[2], p.stress[3]);
        }
        worst = std::max(worst, p.flag == 2.0 ? -1e30 : t);
      }
    }
    const auto d = kolv::test::read_displacement_file(result("DISPLT.DAT"));
    std::vector<double> radial;
    for (int n : cavity.wall_nodes()) {
      const auto& node = cavity.mesh.nodes[static_cast<std::size_t>(n - 1)];
      const double r = std::hypot(node.x, node.y);
      const auto& u = d.back().nodes[static_cast<std::size_t>(n - 1)];
      const auto& u0 = d.front().nodes[static_cast<std::size_t>(n - 1)];
      // The first printed step is subtracted, and the minus sign makes movement towards the origin
      // positive: at (3, 4) a change of (-0.3, -0.4) gives 0.5.
      radial.push_back(-((u[0] - u0[0]) * node.x / r + (u[1] - u0[1]) * node.y / r));
    }
    std::printf("scheme %d: above %d worst %g cut %d\n", scheme, above, worst, flag2);
    for (double r : radial) std::printf(" %.6g", r);
    std::printf("\n");
    std::printf("%s\n", console_text().substr(0, 0).c_str());
  }
}

}  // namespace
