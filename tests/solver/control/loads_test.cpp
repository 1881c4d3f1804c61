// Load-time curves, nodal loads and body-force factors, against worked values.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver_test_support.hpp"

namespace {

// The table LDTAB(NUMLH+1, NUMSP) of curves given curve by curve, column by column.
std::vector<float> table_of(const std::vector<std::vector<float>>& curves) {
  // One row more than there are curves, as in LDTAB(NUMLH+1, NUMSP). The first curve sets the
  // number of points, so the list must not be empty and no later curve may be shorter.
  const std::size_t rows = curves.size() + 1;
  const std::size_t points = curves.front().size();
  // The spare last row keeps -99, so a lookup that strays into it gives a visibly wrong value.
  std::vector<float> t(rows * points, -99.0F);
  for (std::size_t c = 0; c < curves.size(); ++c) {
    // Curves lie next to each other within a time point. With two curves of three points there are
    // 9 values, and curve 2 at the third point is at 2*3 + 1 = 7.
    for (std::size_t j = 0; j < points; ++j) t[j * rows + c] = curves[c][j];
  }
  return t;
}

struct CurveCase {
  const char* name;
  int step;
  int curve;
  float value;
};

void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class CurveValues : public kolv::solver_test::SolverTest, public ::testing::WithParamInterface<CurveCase> {
 protected:
  // Time points 0, 2, 5; curve 1 through (0, 4, 1), curve 2 through (10, 10, -2).
  const std::vector<float> times = {0.0F, 2.0F, 5.0F};
  const std::vector<float> table = table_of({{0.0F, 4.0F, 1.0F}, {10.0F, 10.0F, -2.0F}});
};

TEST_P(CurveValues, AreInterpolatedInTheFirstIntervalHoldingTheStep) {
  const CurveCase& c = GetParam();
  // No case expects -1, so a lookup that leaves the value unset fails.
  float value = -1.0F;
  kolv::PLOAD(s, value, c.step, table, times, 2, c.curve);
  EXPECT_EQ(value, c.value);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Worked, CurveValues,
    ::testing::Values(CurveCase{"BetweenPoints", 1, 1, 2.0F},        // 0 + 1*(4-0)/2
                      CurveCase{"AtAPointTakesTheFirstInterval", 2, 1, 4.0F},
                      CurveCase{"SecondInterval", 4, 1, 2.0F},       // 4 + 2*(1-4)/3
                      CurveCase{"AtTheLastPoint", 5, 1, 1.0F},
                      CurveCase{"AtTheFirstPoint", 0, 2, 10.0F},
                      CurveCase{"SecondCurve", 3, 2, 6.0F},          // 10 + 1*(-2-10)/3
                      CurveCase{"SecondCurveAtTheEnd", 5, 2, -2.0F}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

class LoadCurves : public kolv::solver_test::SolverTest {
 protected:
  LoadCurves() {
    s.ERROR_TMP.open("ERROR.TMP");
  }
  // The curve value, or the error stop's message when the lookup stops the run.
  void expect_stop(int step, int curve, const std::vector<float>& times, const std::vector<float>& table, int numlh,
                   const std::string& message) {
    // PLOAD takes the table before the times, the reverse of this helper's order. Both are float
    // vectors, so a swap would still compile.
    float value = 0.0F;
    EXPECT_THROW(kolv::PLOAD(s, value, step, table, times, numlh, curve), kolv::StopError);
    EXPECT_NE(message_file().find(message), std::string::npos) << message_file();
    EXPECT_EQ(status(), 1);
  }
};

// The first message line has 31 characters; the 29 blanks bring it to the 60 columns of a record
// before the second line starts.
TEST_F(LoadCurves, StepAfterTheTimeAxisStopsNamingCurveAndStep) {
  expect_stop(6, 2, {0.0F, 2.0F, 5.0F}, table_of({{0, 0, 0}, {1, 1, 1}}), 2,
              " CURVE 2 HAS NO VALUE AT STEP 6" + std::string(29, ' ') + "\n ITS TIME AXIS RUNS FROM 0 TO 5");
}

TEST_F(LoadCurves, StepBeforeTheTimeAxisStops) {
  expect_stop(0, 1, {1.0F, 3.0F}, table_of({{0, 1}}), 1, " CURVE 1 HAS NO VALUE AT STEP 0");
}

// The step equals the only time point, yet the lookup must stop, because interpolation needs two
// ends.
TEST_F(LoadCurves, AxisOfOnePointHasNoInterval) {
  expect_stop(1, 1, {1.0F}, table_of({{2}}), 1, "FEWER THAN TWO POINTS");
}

// Row 3 exists in storage as the spare row of two curves, so the limit has to come from the curve
// count and not from the table size.
TEST_F(LoadCurves, CurveOutsideTheTableStops) {
  expect_stop(1, 3, {0.0F, 5.0F}, table_of({{0, 1}, {1, 1}}), 2, " CURVE 3 IS NOT IN 1 TO 2 (STEP 1)");
}

TEST_F(LoadCurves, StepOnAnIntervalOfLengthZeroTakesItsFirstValue) {
  // The step lies on both points of the first interval; no 0/0 enters the value.
  float value = 0.0F;
  kolv::PLOAD(s, value, 1, table_of({{5.0F, 7.0F, 9.0F}}), std::vector<float>{1.0F, 1.0F, 3.0F}, 1, 1);
  EXPECT_EQ(value, 5.0F);
}

TEST_F(LoadCurves, TableLocatedThroughTheSizesBlock) {
  // RB: TU and DU of two equations, then LDTAB of two curves at three points, then TIMES.
  s.RB.assign(4, 0.0F);
  const std::vector<float> table = table_of({{0.0F, 4.0F, 1.0F}, {10.0F, 10.0F, -2.0F}});
  s.RB.insert(s.RB.end(), table.begin(), table.end());
  s.RB.insert(s.RB.end(), {0.0F, 2.0F, 5.0F});
  // Offsets count from 1: four displacement words put the table at 5, and its 3 rows by 3 points
  // take 9 words, so the times start at 14.
  s.SIZES.LDTOFF = 5;
  s.SIZES.TIMOFF = 5 + 9;
  // This is the number of curves, without the spare row that the table also has.
  s.SIZES.NUMLH2 = 2;
  s.SIZES.NUMSP2 = 3;
  float value = 0.0F;
  // The step comes before the curve here. Both lookups repeat worked cases of CurveValues: curve 2
  // at step 3 gives 6, curve 1 at step 4 gives 2.
  kolv::GET_FR_TM(s, 3, 2, value);
  EXPECT_EQ(value, 6.0F);
  kolv::GET_FR_TM(s, 4, 1, value);
  EXPECT_EQ(value, 2.0F);
}

struct ProfileCase {
  float coordinate;
  float value;
};

TEST(BodyForceProfile, IsPiecewiseLinearWithJumpsAtItsEnds) {
  kolv::CONTROL c;
  // The order is the value below, at X1, at X2 and above, then X1 and X2 themselves. Halfway
  // between 0 and 10 the result is 2 + 5*(4-2)/10 = 3.
  c.XPROF = {1.0F, 2.0F, 4.0F, 8.0F, 0.0F, 10.0F};
  c.YPROF = {-1.0F, 0.0F, 3.0F, 5.0F, -6.0F, 0.0F};
  // x: below, at X1, between, at X2, above; y: the same on its own table.
  for (const auto& [a, v] : std::vector<ProfileCase>{{-1.0F, 1.0F}, {0.0F, 2.0F}, {5.0F, 3.0F}, {10.0F, 4.0F},
                                                      {11.0F, 8.0F}}) {
    float value = 0.0F;
    kolv::GET_YFRX(c, a, value);
    EXPECT_EQ(value, v) << "x at " << a;
  }
  // On the y table the coordinate -2 lies 4 along an interval of 6, which gives 0 + 4*(3-0)/6 = 2.
  for (const auto& [a, v] : std::vector<ProfileCase>{{-7.0F, -1.0F}, {-6.0F, 0.0F}, {-2.0F, 2.0F}, {0.0F, 3.0F},
                                                      {0.5F, 5.0F}}) {
    float value = 0.0F;
    kolv::GET_YFRY(c, a, value);
    EXPECT_EQ(value, v) << "y at " << a;
  }
}

// With X1 = X2 = 3 the interval has no width to divide by. The result there is 0, neither of the
// end values 2 and 4, while the outer values 1 and 8 still hold on each side.
TEST(BodyForceProfile, CoincidentEndsGiveZeroAtThatCoordinate) {
  kolv::CONTROL c;
  c.XPROF = {1.0F, 2.0F, 4.0F, 8.0F, 3.0F, 3.0F};
  for (const auto& [a, v] : std::vector<ProfileCase>{{2.0F, 1.0F}, {3.0F, 0.0F}, {4.0F, 8.0F}}) {
    float value = -1.0F;
    kolv::GET_YFRX(c, a, value);
    EXPECT_EQ(value, v) << "at " << a;
  }
}

TEST(BodyForceFactors, CurveTermsOnlyWithTheirCurves) {
  kolv::CONTROL c;
  c.GX0 = 0.25F;
  c.GY0 = -1.0F;
  c.FXT = 0.5F;
  c.FYT = 3.0F;
  float fx = 0.0F;
  float fy = 0.0F;
  // ICX and ICY are not set yet, so only the constants count, although curve values 4 and 2 are
  // passed in.
  kolv::GET_FR_XY(c, 4.0F, 2.0F, fx, fy);
  EXPECT_EQ(fx, 0.25F);
  EXPECT_EQ(fy, -1.0F);
  c.ICX = 2;
  c.ICY = 1;
  kolv::GET_FR_XY(c, 4.0F, 2.0F, fx, fy);
  EXPECT_EQ(fx, 2.25F);  // 0.25 + 0.5*4
  EXPECT_EQ(fy, 5.0F);   // -1 + 3*2
}

// ID runs over the nodes first and then over the freedoms: the x equations of both nodes, then the
// y equations, and 0 for a fixed freedom.
class NodalLoads : public kolv::solver_test::SolverTest {
 protected:
  // Two nodes: node 1 free in x (equation 1), fixed in y; node 2 free in x and y (equations 2, 3).
  const std::vector<std::int32_t> ID = {1, 2, 0, 3, 0, 0, 0, 0, 0, 0};
  std::vector<std::int32_t> LOADI = std::vector<std::int32_t>(5 * 4, 0);
  std::vector<float> LOADV = std::vector<float>(4, 0.0F);
  std::vector<float> LDTAB = std::vector<float>(3 * 2, 0.0F);
  std::vector<float> TIMES = std::vector<float>(2, 0.0F);
  // Starts at 99 so that an equation without a load shows whether the vector was cleared.
  std::vector<double> RLOAD = std::vector<double>(3, 99.0);

  // IFLAG 0 reads loads, times and curves into the member arrays; IFLAG 1 works from what they
  // hold. A test must therefore call with 0 first.
  void load(int IFLAG, int NLOAD, int step) {
    kolv::SLOAD(s, 3, IFLAG, NLOAD, step, 2, ID, LOADI, LOADV, LDTAB, TIMES, RLOAD, 2, 2);
  }
};

// Time axis (0, 10); curve 1 rises from 0 to 2, curve 2 stays at 1.
const char* const four_loads =
    "     1     1     1  5.000000000E+00\n"
    "     1     2     1  7.000000000E+00\n"
    "     2     2     2 -2.000000000E+00\n"
    "     2     2     1  1.000000000E+00\n"
    "  0.000000000E+00  1.000000000E+01\n"
    "  0.000000000E+00  2.000000000E+00\n"
    "  1.000000000E+00  1.000000000E+00\n";

TEST_F(NodalLoads, FreeFreedomsTakeTheirLoadsAndFixedOnesNone) {
  open_input(four_loads);
  load(0, 4, 3);
  // Curve 1 is 0.6 at step 3: 5*0.6 on equation 1; the load on the fixed y of node 1 is dropped;
  // equation 3 sums -2*1 and 1*0.6; equation 2 has no load.
  EXPECT_DOUBLE_EQ(RLOAD[0], 3.0);
  EXPECT_EQ(RLOAD[1], 0.0);
  EXPECT_DOUBLE_EQ(RLOAD[2], -1.4);
  EXPECT_EQ(std::vector<float>(TIMES.begin(), TIMES.end()), (std::vector<float>{0.0F, 10.0F}));
  EXPECT_EQ(LOADI[4], 2);  // freedom of the second load
  // The magnitude is kept as read, without the curve factor, so that later steps can scale it
  // again.
  EXPECT_EQ(LOADV[2], -2.0F);

  // Later passes read nothing more.
  const std::size_t read = s.KVQ7DT.record_number();
  // Curve 1 is 0.2 at step 1, so equation 1 gets 5*0.2 = 1. A sum carried over from the first pass
  // would give 4.
  load(1, 4, 1);
  EXPECT_DOUBLE_EQ(RLOAD[0], 1.0);
  // At step 10 curve 1 reaches 2: equation 1 gets 5*2 = 10 and equation 3 gets -2*1 + 1*2 = 0.
  load(1, 4, 10);
  EXPECT_DOUBLE_EQ(RLOAD[0], 10.0);
  EXPECT_DOUBLE_EQ(RLOAD[2], 0.0);
  EXPECT_EQ(s.KVQ7DT.record_number(), read);
}

TEST_F(NodalLoads, ProductsAreFormedInDoublePrecision) {
  // A third of unit load times 3.0: 1 + 2^-25 in double precision, 1.0 in single.
  open_input("     1     1     1  3.333333433E-01\n  0.0  10.0\n  3.0  3.0\n  0.0  0.0\n");
  load(0, 1, 4);
  // Floats just above 1 are 2^-23 apart, so a single-precision product would round 2^-25 away; the
  // comparison must stay exact.
  EXPECT_EQ(RLOAD[0], 1.0000000298023224);
}

TEST_F(NodalLoads, WithoutLoadsTheVectorIsOnlyCleared) {
  open_input("");
  load(0, 0, 1);
  EXPECT_EQ(RLOAD, (std::vector<double>{0.0, 0.0, 0.0}));
  // The record number shows that not even the time axis is read when there are no loads.
  EXPECT_EQ(s.KVQ7DT.record_number(), 0U);
}

struct BadLoad {
  const char* name;
  const char* record;
  const char* message;
};

void PrintTo(const BadLoad& c, std::ostream* os) { *os << c.name; }

class BadNodalLoads : public NodalLoads, public ::testing::WithParamInterface<BadLoad> {};

TEST_P(BadNodalLoads, StopWithTheLoadNamed) {
  // The lines after the record are a valid axis and two valid curves, so only the load record can
  // cause the stop.
  open_input(std::string(GetParam().record) + "\n  0.0  10.0\n  0.0  2.0\n  1.0  1.0\n");
  EXPECT_THROW(load(0, 1, 1), kolv::StopError);
  EXPECT_NE(message_file().find(GetParam().message), std::string::npos) << message_file();
}

// The limits come from the fixture: two nodes, five freedoms, two curves. The last case fails
// while the number is being read, so its message names the value's position in the record.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadNodalLoads,
    ::testing::Values(BadLoad{"NodeBeyondTheNodes", "  3  1  1  1.0", " NODAL LOAD 1: NODE 3 IS NOT IN 1 TO 2"},
                      BadLoad{"FreedomSix", "  1  6  1  1.0", " NODAL LOAD 1: DEGREE OF FREEDOM 6 IS NOT IN 1 TO 5"},
                      BadLoad{"CurveBeyondTheCurves", "  1  1  3  1.0",
                              " NODAL LOAD 1: LOAD-TIME CURVE 3 IS NOT IN 1 TO 2"},
                      BadLoad{"CurveZero", "  1  1  0  1.0", " NODAL LOAD 1: LOAD-TIME CURVE 0 IS NOT IN 1 TO 2"},
                      BadLoad{"MagnitudeNotANumber", "  1  1  1  x", "VALUE 4 IS NOT A NUMBER: x"}),
    [](const ::testing::TestParamInfo<BadLoad>& info) { return std::string(info.param.name); });

TEST_F(NodalLoads, StepBeyondTheTimeAxisStopsNamingTheCurve) {
  open_input(four_loads);
  // Step 10 is the last time point and still has a value, so this pass succeeds and fills the
  // arrays; the stop must come from step 11 alone.
  load(0, 4, 10);
  EXPECT_THROW(load(1, 4, 11), kolv::StopError);
  EXPECT_NE(message_file().find(" CURVE 1 HAS NO VALUE AT STEP 11"), std::string::npos) << message_file();
}

}  // namespace
