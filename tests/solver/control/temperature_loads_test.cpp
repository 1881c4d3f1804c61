// Temperature loads: the element temperatures of "..\ELTEMP.DAT" interpolated to each load step
// (TEMPINC), the thermal strain and curvature of an element loaded until a displacement correction
// brings them and then removed once (TEMPGET); no change once the steps have passed the last block;
// the faults of the file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver_test_support.hpp"

namespace {

// Single-precision interpolation of values of order 1 to 100.
constexpr float tolerance = 1e-5F;

// The file: materials, then blocks of (time, element records).
struct Block {
  std::string time;
  std::vector<std::string> elements;
};

std::string temperature_file(const std::vector<std::string>& materials, const std::vector<Block>& blocks,
                             bool closed = true) {
  std::string t = "Element temperatures\nmaterial, alpha\n";
  for (const std::string& m : materials) t += m + "\n";
  t += "-1 0.0\n";
  for (const Block& b : blocks) {
    t += "time block\n" + b.time + "\nelement, material, face 1, face 2\n";
    for (const std::string& e : b.elements) t += e + "\n";
    t += "-1 0 0.0 0.0\n";
  }
  if (closed) t += "end\n-1\n";
  return t;
}

class TemperatureLoads : public kolv::solver_test::SolverTest {
 protected:
  void write_file(const std::string& text) { kolv::test::TempProject::write(project.project() / "ELTEMP.DAT", text); }
  // The changes of element e after the call of step k.
  void step(int k, int NUMEL = 3) { kolv::TEMPINC(s, static_cast<float>(k), 1.0F, NUMEL); }
  float DT1(int e) const { return s.TEMPDAT.DT1[static_cast<std::size_t>(e - 1)]; }
  float DT2(int e) const { return s.TEMPDAT.DT2[static_cast<std::size_t>(e - 1)]; }
  // The thermal strains of element e over the depth, into got.
  void get(int e, float depth) { got = kolv::TEMPGET(s.TEMPDAT, e, depth); }
  kolv::ThermalStrains got;
};

TEST_F(TemperatureLoads, FacesRisingOverTenStepsChangeByOnePerStep) {
  write_file(temperature_file({"1 1.0E-5"}, {{"0.0", {"2 1 0.0 0.0"}}, {"10.0", {"2 1 10.0 10.0"}}}));
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    step(k);
    EXPECT_NEAR(DT1(2), 1.0F, tolerance);
    EXPECT_NEAR(DT2(2), 1.0F, tolerance);
    EXPECT_EQ(DT1(1), 0.0F);  // an element that no block lists
    get(2, 1.0F);
    EXPECT_NEAR(got.EPST, 1e-5F, 1e-10F);
    EXPECT_EQ(got.CURVT, 0.0F);
    kolv::thermal_correction_applied(s.TEMPDAT, 1.0F);  // the step's correction brings it
  }
  EXPECT_EQ(s.TEMPDAT.ITMAT, (std::vector<std::int32_t>{0, 1, 0}));
}

TEST_F(TemperatureLoads, ADifferenceOfTheFacesGivesTheCurvature) {
  // Per step face 1 rises by 20 more than face 2, over a depth of 0.5.
  write_file(temperature_file({"3 1.0E-5"}, {{"0.0", {"1 3 0.0 0.0"}}, {"10.0", {"1 3 250.0 50.0"}}}));
  step(1);
  get(1, 0.5F);
  EXPECT_NEAR(got.CURVT, 4e-4F, 1e-9F);
  EXPECT_NEAR(got.EPST, 1.5e-4F, 1e-9F);
  // An element without temperature material: a = 0.
  get(2, 0.5F);
  EXPECT_EQ(got.EPST, 0.0F);
  EXPECT_EQ(got.CURVT, 0.0F);
}

TEST_F(TemperatureLoads, StepsAtBlockTimesTakeTheBlocksAndNoChangeFollowsTheLastBlock) {
  // Blocks at 0, 2 and 4: 0, 10, 30. Steps 1 to 4 add 5, 5, 10, 10; every later step adds 0.
  write_file(temperature_file({"1 1.0E-5"}, {{"0.0", {"1 1 0.0 0.0"}}, {"2.0", {"1 1 10.0 -10.0"}},
                                             {"4.0", {"1 1 30.0 -30.0"}}}));
  const std::vector<float> expected = {5, 5, 10, 10, 0, 0, 0};
  float total = 0.0F;
  for (int k = 1; k <= 7; ++k) {
    SCOPED_TRACE(k);
    step(k);
    EXPECT_NEAR(DT1(1), expected[static_cast<std::size_t>(k - 1)], tolerance);
    EXPECT_NEAR(DT2(1), -expected[static_cast<std::size_t>(k - 1)], tolerance);
    total += DT1(1);
    if (k == 2) {
      EXPECT_NEAR(total, 10.0F, tolerance);
    }
  }
  EXPECT_NEAR(total, 30.0F, tolerance);
}

TEST_F(TemperatureLoads, TheFirstBlockIsAtTimeZeroWhateverTheFileGives) {
  write_file(temperature_file({"1 1.0E-5"}, {{"5.0", {"1 1 0.0 0.0"}}, {"10.0", {"1 1 10.0 10.0"}}}));
  step(1);
  EXPECT_NEAR(DT1(1), 1.0F, tolerance);
}

TEST_F(TemperatureLoads, AChangeIsLoadedUntilACorrectionBringsItAndIsRemovedWithinItsStep) {
  // Face 1 rises by 1 per step, face 2 stays: a mean strain of 1e-5 and a curvature of 1e-5 over a
  // depth of 2 per step. The passes of a step integrate the states from the start of the step, so
  // each removes what all corrections since that start brought; the first pass of a step ends the
  // integration of the step before (thermal_step_started follows it).
  write_file(temperature_file({"1 2.0E-5"}, {{"0.0", {"1 1 0.0 0.0"}}, {"4.0", {"1 1 4.0 0.0"}}}));
  const auto expect = [&](float loaded, float removed) {
    get(1, 2.0F);
    EXPECT_NEAR(got.EPST, loaded * 1e-5F, 1e-10F);
    EXPECT_NEAR(got.CURVT, loaded * 1e-5F, 1e-10F);
    EXPECT_NEAR(got.EPST0, removed * 1e-5F, 1e-10F);
    EXPECT_NEAR(got.CURVT0, removed * 1e-5F, 1e-10F);
  };
  step(1);
  {
    SCOPED_TRACE("step 1, first pass: the change is loaded");
    expect(1.0F, 0.0F);
  }
  kolv::thermal_step_started(s.TEMPDAT);
  kolv::thermal_correction_applied(s.TEMPDAT, 1.0F);
  {
    SCOPED_TRACE("second pass: the correction brought it, the pass removes it");
    expect(0.0F, 1.0F);
  }
  kolv::thermal_correction_applied(s.TEMPDAT, 1.0F);
  {
    SCOPED_TRACE("third pass: it is still removed from the step's increment, and only once");
    expect(0.0F, 1.0F);
  }
  step(2);
  {
    SCOPED_TRACE("step 2, first pass: its change is loaded, step 1's integration ends");
    expect(1.0F, 1.0F);
  }
  kolv::thermal_step_started(s.TEMPDAT);
  kolv::thermal_correction_applied(s.TEMPDAT, 1.0F);
  step(3);
  {
    SCOPED_TRACE("step 3 after a step of one pass: step 2's change removed, step 3's loaded");
    expect(1.0F, 1.0F);
  }
  kolv::thermal_step_started(s.TEMPDAT);
  kolv::thermal_correction_applied(s.TEMPDAT, 0.25F);
  {
    SCOPED_TRACE("a correction relaxed to a quarter brings a quarter; the rest stays loaded");
    expect(0.75F, 0.25F);
  }
  step(4);
  {
    SCOPED_TRACE("the rest joins the next step's change");
    expect(1.75F, 0.25F);
  }
}

struct FileFault {
  const char* name;
  std::string text;
  int NUMEL;
  std::string shown;  // lines of the message, separated by new lines
};

void PrintTo(const FileFault& c, std::ostream* os) { *os << c.name; }

class TemperatureFileFaults : public TemperatureLoads, public ::testing::WithParamInterface<FileFault> {};

TEST_P(TemperatureFileFaults, StopNamingTheFileAndTheLineOrValue) {
  const FileFault& c = GetParam();
  if (!c.text.empty()) write_file(c.text);
  EXPECT_THROW(step(1, c.NUMEL), kolv::StopError);
  const std::string message = message_file();
  // Lines of the message that shown lists, separated by new lines.
  std::istringstream shown(c.shown);
  for (std::string line; std::getline(shown, line);) EXPECT_NE(message.find(line), std::string::npos) << message;
  if (c.NUMEL <= 99990) {
    EXPECT_NE(message.find(" ERROR IN THE TEMPERATURE FILE ..\\ELTEMP.DAT"), std::string::npos);
  }
}

const Block first{"0.0", {"1 1 0.0 0.0"}};
const Block second{"2.0", {"1 1 1.0 1.0"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, TemperatureFileFaults,
    ::testing::Values(
        FileFault{"Missing", "", 3, " THE FILE IS MISSING OR CANNOT BE OPENED"},
        FileFault{"OneBlock", temperature_file({"1 1.0E-5"}, {first}), 3, " IT HOLDS 1 TIME BLOCK, AT LEAST TWO"},
        FileFault{"TimesNotIncreasing", temperature_file({"1 1.0E-5"}, {first, second, {"2.0", {}}}), 3,
                  " NOT ABOVE THE TIME 2 OF THE BLOCK BEFORE IT"},
        FileFault{"MaterialAbove1000", temperature_file({"1001 1.0E-5"}, {first, second}), 3,
                  " LINE 3: MATERIAL 1001 IS NOT IN 1 TO 1000"},
        FileFault{"ElementMaterialAbove1000", temperature_file({"1 1.0E-5"}, {{"0.0", {"1 1001 0.0 0.0"}}, second}),
                  3, " LINE 8: MATERIAL 1001 OF ELEMENT 1 IS NOT IN 0 TO 1000"},
        FileFault{"ElementBeyondTheModel", temperature_file({"1 1.0E-5"}, {first, {"2.0", {"4 1 1.0 1.0"}}}), 3,
                  " LINE 13: ELEMENT 4 IS NOT IN 1 TO 3"},
        FileFault{"ElementZero", temperature_file({"1 1.0E-5"}, {{"0.0", {"0 1 0.0 0.0"}}, second}), 3,
                  " LINE 8: ELEMENT 0 IS NOT IN 1 TO 3"},
        FileFault{"NotANumber", temperature_file({"1 1.0E-5"}, {{"0.0", {"1 1 warm 0.0"}}, second}), 3,
                  " LINE 8: AN ELEMENT RECORD, VALUE 3 IS NOT A NUMBER"},
        FileFault{"OutOfRange", temperature_file({"1 1.0E-5"}, {{"0.0", {"1 1 1.0E+39 0.0"}}, second}), 3,
                  " LINE 8: AN ELEMENT RECORD, VALUE 3 IS OUT OF RANGE:\n 1.0E+39"},
        FileFault{"ElementBeyondInt", temperature_file({"1 1.0E-5"}, {{"0.0", {"99999999999 1 0.0 0.0"}}, second}), 3,
                  " LINE 8: AN ELEMENT RECORD, VALUE 1 IS OUT OF RANGE:\n 99999999999"},
        FileFault{"EndsInsideABlock", "title\ntitle\n1 1.0E-5\n-1 0\nblock\n0.0\nelements\n1 1 0.0 0.0\n", 3,
                  " INSIDE AN ELEMENT RECORD"},
        FileFault{"TooManyElements", temperature_file({"1 1.0E-5"}, {first, second}), 99991,
                  " NUMEL = 99991 IS ABOVE 99990"}),
    [](const ::testing::TestParamInfo<FileFault>& info) { return std::string(info.param.name); });

}  // namespace
