// Trusses under temperature loads and in the history output: a free bar heated over three steps and
// then held lengthens by alpha dT L without force, bars held at both ends carry E A alpha dT in
// compression; the truss block of "..\THSTR.DAT" holds the force, stress and strain of
// "..\TRUSS.DAT", and "..\THDIS.DAT" the records of "..\DISPLT.DAT".
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "truss_model.hpp"

namespace {

using kolv::truss_test::ModelTruss;
using kolv::truss_test::TrussModel;
using kolv::truss_test::TrussRun;

using kolv::truss_test::fixed;
using kolv::truss_test::x_free;
constexpr double E = 1000.0;
constexpr double A = 0.5;
constexpr double alpha = 1.0e-5;
constexpr double dT = 100.0;

ModelTruss bar(int NEL, int I, int J) {
  ModelTruss t;
  t.NEL = NEL;
  t.I = I;
  t.J = J;
  t.E = E;
  t.A = A;
  return t;
}

// Bars 1 to n heated from 0 to dT by step 3 (material 1 of alpha), then held to step 6.
std::string heating(int bars) {
  std::string t = "Heated bars\nmaterial, alpha\n1 1.0E-5\n-1 0\n";
  for (const char* time : {"0.0", "3.0"}) {
    t += "block\n" + std::string(time) + "\nelement, material, face 1, face 2\n";
    for (int e = 1; e <= bars; ++e) t += std::to_string(e) + (time[0] == '0' ? " 1 0.0 0.0\n" : " 1 100.0 100.0\n");
    t += "-1 0 0.0 0.0\n";
  }
  return t + "end\n-1\n";
}

class HeatedTruss : public TrussRun {
 protected:
  TrussModel heated(int bars) {
    kolv::test::TempProject::write(project.project() / "ELTEMP.DAT", heating(bars));
    TrussModel m;
    m.NSTEP = 6;
    m.ITEMP = 1;
    return m;
  }
  // A free bar of the given yield stresses (0: elastic) lengthens by alpha dT L without force.
  void expect_free_bar_lengthens(double yield) {
    TrussModel m = heated(1);
    m.nodes = {{fixed, 0, 0}, {x_free, 2, 0}};
    m.trusses = {bar(1, 1, 2)};
    m.trusses[0].SIGYC = yield;
    m.trusses[0].SIGYT = yield;
    m.trusses[0].inertia = 1.0;  // stocky: it would yield, not buckle
    ASSERT_TRUE(run(m));
    const double lengthening = alpha * dT * 2.0;
    // The displacement follows each change in its step; the stress has none once the heating stops.
    for (const int k : {3, 6}) EXPECT_NEAR(step(k).TU[0], lengthening, 1e-4 * lengthening) << "step " << k;
    EXPECT_NEAR(step(6).states[0].TSIG, 0.0, 1e-4 * E * alpha * dT);
  }
};

TEST_F(HeatedTruss, FreeBarLengthensByAlphaDTLWithoutForce) { expect_free_bar_lengthens(0.0); }

// Yield stresses of 0.2 in tension and compression, below the stress E alpha dT/3 = 0.33 that a
// heating step's expansion would give as strain of the material: the bar stays elastic.
TEST_F(HeatedTruss, FreeBarNearItsYieldStressLengthensWithoutForce) { expect_free_bar_lengthens(0.2); }

TEST_F(HeatedTruss, BarsHeldAtBothEndsCarryEAAlphaDTInCompression) {
  TrussModel m = heated(2);
  m.nodes = {{fixed, 0, 0}, {x_free, 1, 0}, {fixed, 2, 0}};
  m.trusses = {bar(1, 1, 2), bar(2, 2, 3)};
  m.history_elements = {2};
  m.history_nodes = {2};
  ASSERT_TRUE(run(m));
  const double stress = E * alpha * dT;  // compression positive as stored
  for (const auto& t : step(6).states) EXPECT_NEAR(t.TSIG, stress, 1e-4 * stress);
  EXPECT_NEAR(step(6).TU[0], 0.0, 1e-6);

  // Per step: the step record, the position, the values, a blank record and three empty lines.
  const std::vector<std::string> history = result_lines("THSTR.DAT");
  const std::vector<std::string> printed = result_lines("TRUSS.DAT");
  ASSERT_EQ(history.size(), 6U * 7U);
  ASSERT_EQ(printed.size(), 6U * (11U + 2U));
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const std::string& values = history[7 * k + 2];
    const std::string& line = printed[13 * k + 12];  // bar 2 after the heading
    EXPECT_EQ(history[7 * k], " " + std::to_string(k + 1));
    EXPECT_EQ(history[7 * k + 1], "         2");
    ASSERT_EQ(values.size(), 20U + 3U * 11U);
    EXPECT_EQ(values.substr(31, 11), line.substr(20, 11));  // stress
    EXPECT_EQ(values.substr(42, 11), line.substr(36, 11));  // strain
    EXPECT_NEAR(std::stod(values.substr(20, 11)), A * std::stod(line.substr(20, 11)), 1e-4 * A * stress);
    EXPECT_EQ(std::vector<std::string>(history.begin() + static_cast<std::ptrdiff_t>(7 * k + 3),
                                       history.begin() + static_cast<std::ptrdiff_t>(7 * k + 7)),
              (std::vector<std::string>{"  ", "", "", ""}));
  }
  EXPECT_EQ(printed[13 * 5 + 12].substr(20, 11), "-0.1000E+01");

  const std::vector<std::string> nodes = result_lines("THDIS.DAT");
  const std::vector<std::string> displacements = result_lines("DISPLT.DAT");
  ASSERT_EQ(nodes.size(), 6U * 2U);
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(nodes[2 * k], " " + std::to_string(k + 1));
    EXPECT_EQ(nodes[2 * k + 1], displacements.at(k * (10 + 3) + 10 + 1)) << "step " << k + 1;
  }
}

}  // namespace
