// The soil and rock model on two textbook problems, where the converged state of a step must not
// depend on the path of the iterations: a cavity unloaded in a hydrostatic stress field, whose wall
// moves evenly all round (the problem is axisymmetric), and a smooth strip footing loaded in steps
// of a fifth of Prandtl's pressure, which converges in a few iterations a step under a new tangent
// in every iteration and agrees with the kept stiffness of scheme 0 and with other step sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "../../result_files.hpp"
#include "soil_models.hpp"

namespace {

using kolv::solver_test::Cavity;
using kolv::solver_test::StripFootingOnSoil;

class SoilModelRuns : public kolv::solver_test::ContinuumRun {
 protected:
  bool converged() const { return console_text().find("WITHOUT CONVERGENCE") == std::string::npos; }
  // Radial and tangential displacement of node n.
  std::array<double, 2> polar(const kolv::solver_test::MappedMesh& mesh, int n, const kolv::test::DisplacementStep& d) {
    const auto& node = mesh.nodes[static_cast<std::size_t>(n - 1)];
    const double r = std::hypot(node.x, node.y);
    const double c = node.x / r;
    const double s = node.y / r;
    const auto& u = d.nodes[static_cast<std::size_t>(n - 1)];
    return {u[0] * c + u[1] * s, -u[0] * s + u[1] * c};
  }
};

TEST_F(SoilModelRuns, CavityWallMovesEvenlyAllRound) {
  for (const int scheme : {-1, 0}) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    // Every sector of the mesh is the same, so the wall of a coarse mesh is even as well. Scheme 0
    // takes some 600 iterations in its last step: its corrections shrink by less than 1 % an
    // iteration there, and the step converges when the error they leave is within the tolerance.
    const Cavity cavity(8, 3, scheme, scheme == 0 ? 1000 : 30);
    ASSERT_EQ(run(cavity.model), 0) << err.str() << console_text();
    EXPECT_TRUE(converged()) << console_text();
    const auto displacements = kolv::test::read_displacement_file(result("DISPLT.DAT"));
    ASSERT_EQ(displacements.size(), static_cast<std::size_t>(cavity.model.NSTEP));
    const std::vector<int> wall = cavity.wall_nodes();
    for (std::size_t k = 1; k < displacements.size(); ++k) {
      SCOPED_TRACE("step " + std::to_string(k + 1));
      double least = 1e30;
      double most = -1e30;
      for (int n : wall) {
        const auto now = polar(cavity.mesh, n, displacements[k]);
        const auto before = polar(cavity.mesh, n, displacements[0]);
        const double radial = -(now[0] - before[0]);  // inward, from the state of step 1
        least = std::min(least, radial);
        most = std::max(most, radial);
        EXPECT_NEAR(now[1], 0.0, 5e-3 * std::fabs(radial) + 1e-9) << "node " << n;
      }
      EXPECT_GT(least, 0.0);
      EXPECT_LE(most - least, 5e-3 * most);
    }
  }
}

}  // namespace

namespace {

// The centre settlements of the footing's print steps.
std::vector<double> settlements(const std::filesystem::path& file, int centre) {
  std::vector<double> s;
  for (const auto& step : kolv::test::read_displacement_file(file)) {
    s.push_back(-step.nodes.at(static_cast<std::size_t>(centre - 1))[1]);
  }
  return s;
}

// The printed yield flags of every point of a stress file, step by step.
std::vector<std::vector<double>> flags(const std::filesystem::path& file) {
  std::vector<std::vector<double>> all;
  for (const auto& step : kolv::test::read_stress_file(file)) {
    std::vector<double> f;
    for (const auto& element : step.elements) {
      for (const auto& point : element.points) f.push_back(point.flag);
    }
    all.push_back(f);
  }
  return all;
}

TEST_F(SoilModelRuns, FootingConvergesInStepsOfAFifthOfPrandtlsPressure) {
  // Under scheme -1 every step converges; the load of the first three steps applied at once ends
  // where they end.
  const std::vector<double> fractions = {0.2, 0.4, 0.6, 0.8, 1.0, 1.2};
  const StripFootingOnSoil footing(fractions, -1);
  ASSERT_EQ(run(footing.model), 0) << err.str() << console_text();
  EXPECT_TRUE(converged()) << console_text();
  const std::vector<double> s = settlements(result("DISPLT.DAT"), footing.centre_node());
  ASSERT_EQ(s.size(), fractions.size());
  for (std::size_t k = 1; k < s.size(); ++k) EXPECT_GT(s[k], s[k - 1]);
  const auto tangent_flags = flags(result("CONTSS.DAT"));
  EXPECT_GT(std::count(tangent_flags.back().begin(), tangent_flags.back().end(), 1.0), 0);

  // Scheme 0 and scheme -1 at every load level, at the default tolerance 1e-3: the same settlements
  // (within 1 %) and the same plastic zone. Under scheme 0 the plastic steps take some 600 to 900
  // iterations: the step converges when the error its corrections leave, estimated from the rate
  // at which they shrink, is within the tolerance, not when the last correction is.
  std::vector<std::vector<double>> by_scheme;
  std::vector<std::vector<std::vector<double>>> flags_by_scheme;
  for (const int scheme : {-1, 0}) {
    const StripFootingOnSoil model(fractions, scheme, 10, 7, 2000, 1e-3F);
    ASSERT_EQ(run(model.model), 0) << err.str() << console_text();
    EXPECT_TRUE(converged()) << console_text();
    by_scheme.push_back(settlements(result("DISPLT.DAT"), footing.centre_node()));
    flags_by_scheme.push_back(flags(result("CONTSS.DAT")));
  }
  ASSERT_EQ(by_scheme[1].size(), fractions.size());
  ASSERT_EQ(flags_by_scheme[1].size(), fractions.size());
  for (std::size_t k = 0; k < fractions.size(); ++k) {
    EXPECT_NEAR(by_scheme[1][k], by_scheme[0][k], 1e-2 * by_scheme[0][k]) << "step " << k + 1;
    // At the default tolerance scheme -1 agrees with the tighter run above.
    EXPECT_NEAR(by_scheme[0][k], s[k], 1e-2 * s[k]) << "step " << k + 1;
    int differ = 0;
    for (std::size_t p = 0; p < flags_by_scheme[1][k].size(); ++p) {
      differ += flags_by_scheme[1][k][p] != flags_by_scheme[0][k][p];
    }
    // Of the 280 points at most two on the brink of yielding, which the tolerance decides.
    EXPECT_LE(differ, 2) << "step " << k + 1;
  }

  const StripFootingOnSoil at_once({0.6}, -1);
  ASSERT_EQ(run(at_once.model), 0) << err.str() << console_text();
  EXPECT_TRUE(converged()) << console_text();
  const std::vector<double> s1 = settlements(result("DISPLT.DAT"), footing.centre_node());
  ASSERT_EQ(s1.size(), 1U);
  EXPECT_NEAR(s1[0], s[2], 5e-3 * s[2]);
}

}  // namespace

namespace {

// The message lines of "MESSAGE.INP" run together, and their widths.
std::string message_text(const std::string& file, std::size_t& widest) {
  std::string text;
  widest = 0;
  std::istringstream lines(file);
  std::string line;
  std::getline(lines, line);  // the count
  while (std::getline(lines, line)) {
    widest = std::max(widest, line.size());
    text += line.substr(0, line.find_last_not_of(' ') + 1);
  }
  return text;
}

TEST_F(SoilModelRuns, FootingPastItsCollapseIsNamedAndNeverAccepted) {
  // The smooth footing on soil whose card values give the plane-strain strength phi 20, c 10
  // (tan phi and c over 1.149, see docs/materials.md): Prandtl's pressure of that strength is its
  // collapse load, which this mesh finds a little above it. Steps of 0.1 of it up to 1.2: the steps
  // to 1.0 converge, and step 11 finds no equilibrium. Under the tangent scheme its stiffness is lost
  // where the ground yields, under the kept stiffness its corrections creep on without end: both
  // name the collapse and stop with status 1, keeping the results of the ten steps before, of which
  // none has settled more than a few centimetres. (Scheme 0 with 100 iterations leaves the plastic
  // steps before the collapse near balance but not converged: they are named and the run goes on.)
  std::vector<double> fractions;
  for (int k = 1; k <= 12; ++k) fractions.push_back(0.1 * k);
  const double phi = std::atan(std::tan(20.0 * std::numbers::pi / 180.0) / 1.149) * 180.0 / std::numbers::pi;
  for (const int scheme : {-1, 0}) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    StripFootingOnSoil footing(fractions, scheme, 8, 5, 100);
    footing.model.materials = {kolv::solver_test::mohr_coulomb(10000.0F, 0.3F, phi, 10.0 / 1.149, 1.0e6F)};
    ASSERT_EQ(run(footing.model), 1) << err.str() << console_text();
    std::size_t widest = 0;
    const std::string text = message_text(message_file(), widest);
    EXPECT_EQ(widest, 60U);
    EXPECT_NE(text.find(" THE MODEL CANNOT CARRY THE LOAD OF LOAD STEP 11 (A COLLAPSE OF THE GROUND OR STRUCTURE)"),
              std::string::npos)
        << text;
    // The footing pressure is the only load: step 10 carries 1.0/1.1 of step 11's.
    if (scheme == -1) {
      EXPECT_NE(text.find("THE LAST CONVERGED STEP IS 10, WITH 0.9091 OF THE NODAL AND EDGE LOADS OF STEP 11."),
                std::string::npos)
          << text;
      EXPECT_TRUE(converged()) << console_text();
    }
    EXPECT_NE(text.find("AT THE START OF THE STEP POINTS YIELD IN"), std::string::npos) << text;
    const std::vector<double> s = settlements(result("DISPLT.DAT"), footing.centre_node());
    ASSERT_EQ(s.size(), 10U);
    for (std::size_t k = 1; k < s.size(); ++k) EXPECT_GT(s[k], s[k - 1]);
    EXPECT_LT(s.back(), 0.1);
  }
}

}  // namespace
