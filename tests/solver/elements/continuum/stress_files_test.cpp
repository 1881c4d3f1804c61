// The continuum result files of a tiny model line by line: the form feed and the headings, each
// element's number, the point pairs of an active element with yield flag, stresses, factor of
// safety and strains in their columns, and the blank records of a dummy element and of an element
// not yet active. And the result files of a model are the same bytes whether its band is solved in
// memory or, in the fixed-capacity build, out of core.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../../result_files.hpp"
#include "continuum_models.hpp"

namespace {

using kolv::solver_test::ContinuumModel;
using kolv::test::TempProject;

// Element 1, a unit square under sxx = -10 and syy = -20 in plane strain (szz = -7.5); element 2 a
// dummy; element 3, beside element 1, activated at step 2. The soil has the straight meridian
// K + 0.6 p with a circular section: at p = 12.5 and q = sqrt(131.25) the factor of safety is
// 17.5/11.456 = 1.53.
ContinuumModel tiny_model() {
  ContinuumModel m;
  m.NLOPT = 1;
  m.NITER = 3;
  m.print_steps = {1};
  m.nodes = {{0, 0, true, true}, {1, 0, false, true}, {1, 1}, {0, 1, true, false}, {2, 0, false, true}, {2, 1}};
  ContinuumModel::Element dummy;
  dummy.dummy = true;
  m.elements = {ContinuumModel::Element{{1, 2, 3, 4, 0, 0, 0, 0}}, dummy,
                ContinuumModel::Element{{2, 5, 6, 3, 0, 0, 0, 0}}};
  ContinuumModel::Material soil;
  soil.values = {1000.0F, 0.25F, 1.0F, 0.0F, 0.6F, 10.0F, 1.0F, 1.0F, 1.0F, 1.0e6F, 0.0F};
  m.materials = {soil};
  m.activity = {{3, 2, 100}};
  m.loads = {{3, 2, -10.0}, {4, 2, -10.0}, {2, 1, -5.0}, {3, 1, -5.0}};
  return m;
}

class StressFiles : public kolv::solver_test::ContinuumRun {};

TEST_F(StressFiles, TinyModelLineByLine) {
  ASSERT_EQ(run(tiny_model()), 0) << err.str() << console_text();
  const std::vector<std::string> heading = {
      "\f", "", "  Stress/strain in continuum element", "  At load step =         1.", "", "", "",
      " Elem Point Yield     Sxx            Syy            Sxy            Szz     F.S.",
      "  No   No   Flag      Exx            Eyy            Exy", ""};
  const std::array<double, 4> stress = {-10.0, -20.0, 0.0, -7.5};
  const std::array<double, 3> strain = {-3.125e-3, -15.625e-3, 0.0};
  for (const char* file : {"CONTSS.DAT", "CONTSSN.DAT"}) {
    SCOPED_TRACE(file);
    const std::vector<std::string> lines = kolv::test::lines_of(TempProject::read(result(file)));
    ASSERT_EQ(lines.size(), 10U + 9U + 9U + 9U);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10), heading);
    EXPECT_EQ(lines[10], "    1");
    for (std::size_t k = 0; k < 4; ++k) {
      const std::string& s = lines[11 + 2 * k];
      const std::string& e = lines[12 + 2 * k];
      // The point number and the yield flag, the four stresses (E11.4 at columns 19, 33, 47, 61)
      // and the factor of safety (F5.2 at column 75); the strains at columns 19, 33 and 47.
      EXPECT_EQ(s.substr(0, 18), "        " + std::to_string(k + 1) + "    0.   ");
      ASSERT_EQ(s.size(), 79U);
      EXPECT_EQ(s.substr(71), "    1.53");
      ASSERT_EQ(e.size(), 60U);
      EXPECT_EQ(e.substr(0, 18), std::string(18, ' '));
      for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.substr(29 + 14 * i, 3), "   ");
        EXPECT_NEAR(std::stod(s.substr(18 + 14 * i, 11)), stress[i], 5e-3) << s;  // four digits printed
      }
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(e.substr(29 + 14 * i, 3), "   ");
        EXPECT_NEAR(std::stod(e.substr(18 + 14 * i, 11)), strain[i], 1e-5) << e;  // four digits printed
      }
    }
    // Element 2, a dummy, and element 3, not yet active: their numbers and two blank records of
    // two characters per point (the dummy takes the points of the last element read, 2 x 2).
    EXPECT_EQ(lines[19], "    2");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 20, lines.begin() + 28), std::vector<std::string>(8, "   "));
    EXPECT_EQ(lines[28], "    3");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 29, lines.end()), std::vector<std::string>(8, "   "));
  }
  // The shared reader takes the same file apart.
  const auto steps = kolv::test::read_stress_file(result("CONTSS.DAT"));
  ASSERT_EQ(steps.size(), 1U);
  EXPECT_EQ(steps[0].elements.size(), 3U);
  EXPECT_TRUE(steps[0].elements[2].points[3].blank);
}

// The same model in two contexts: the band in memory, then with the capacity of the band's array
// too small, which puts the band on "STIFF.TMP" in the fixed-capacity build.
TEST_F(StressFiles, AreTheSameBytesWhereverTheBandIsSolved) {
  ContinuumModel m = tiny_model();
  m.NSTEP = 3;
  m.print_steps = {1, 2, 3};
  m.elements[2].dummy = false;
  m.materials[0].values[5] = 2.0F;  // the soil yields from step 2 on
  m.NITER = 6;
  ASSERT_EQ(run(m), 0) << err.str() << console_text();
  const std::vector<const char*> names = {"CONTSS.DAT", "CONTSSN.DAT", "DISPLT.DAT"};
  std::vector<std::string> in_memory;
  for (const char* name : names) in_memory.push_back(TempProject::read(result(name)));
  const kolv::SIZES sizes = solver().SIZES;

  const auto small_band_array = [&](kolv::Solver& fresh) { fresh.capacity.MAXD = sizes.NEQ + sizes.NEQ * sizes.MBAND; };
  ASSERT_EQ(run(m, small_band_array), 0) << err.str();
  EXPECT_EQ(std::filesystem::exists(project.work() / "STIFF.TMP"), kolv::fixed_capacity_build);
  for (std::size_t k = 0; k < names.size(); ++k) {
    EXPECT_EQ(TempProject::read(result(names[k])), in_memory[k]) << names[k];
  }
  EXPECT_NE(in_memory[0].find("    1.00\n"), std::string::npos);  // the yielding points are in it
}

}  // namespace
