// The rules of the load-step loop by worked tables: stiffness formation, progress lines, the
// print-step list, activity codes, history values, step ranges and the convergence test.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver_test_support.hpp"

namespace {

using kolv::solver_test::lines_of;

// The steps 1 to last that form a new stiffness, and KFORM of each step.
struct Formation {
  std::vector<int> forming;
  // Entry step - 1 holds the value of that step, and every step adds one, so the list is as long
  // as the run.
  std::vector<int> KFORM;
};

// KFCOUNT lives outside the loop, so what one call leaves in it reaches the next. KFORM and KKK
// are set anew before each call: the -1 matches no expected KFORM, so a call that leaves it
// untouched shows up in the list. The check in the loop ties the two results together: KKK is 1
// exactly when KFORM is 0.
Formation formation(int NFORMI, int last) {
  Formation f;
  int KFCOUNT = 0;
  for (int step = 1; step <= last; ++step) {
    int KFORM = -1;
    int KKK = 0;
    kolv::stiffness_formation(step, NFORMI, KFCOUNT, KFORM, KKK);
    if (KKK == 1) f.forming.push_back(step);
    EXPECT_EQ(KKK == 1, KFORM == 0) << "step " << step;
    f.KFORM.push_back(KFORM);
  }
  return f;
}

// Step 1 forms in addition to the multiples of the interval, so the first gap is shorter than the
// others: 1 to 3, then 3 to 6 and 6 to 9.
TEST(StiffnessFormation, IntervalThreeFormsInSteps1369) {
  EXPECT_EQ(formation(3, 10).forming, (std::vector<int>{1, 3, 6, 9}));
}

TEST(StiffnessFormation, IntervalTwoFormsInSteps1246) {
  const Formation f = formation(2, 7);
  EXPECT_EQ(f.forming, (std::vector<int>{1, 2, 4, 6}));
  // Step 3 is the only one of the first four that keeps the old stiffness, hence the single 1.
  EXPECT_EQ(std::vector<int>(f.KFORM.begin(), f.KFORM.begin() + 4), (std::vector<int>{0, 0, 1, 0}));
}

// An interval of zero or below is accepted and means no repetition: the stiffness of step 1 then
// serves all later steps.
TEST(StiffnessFormation, IntervalOneFormsInEveryStepAndNoIntervalOnlyInTheFirst) {
  EXPECT_EQ(formation(1, 5).forming, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(formation(0, 5).forming, (std::vector<int>{1}));
  EXPECT_EQ(formation(-2, 5).forming, (std::vector<int>{1}));
}

// The steps 2 to NSTEP+1 that write a progress line.
std::vector<int> progress_steps(int NSTEP) {
  // The cast drops the fraction and the added 1 keeps the interval at least 1. For 25 steps, 2.5
  // becomes 2 and the interval 3; for 5 steps, 0.5 becomes 0 and the interval 1.
  const int NPROGI = static_cast<int>(static_cast<float>(NSTEP) / 10.0F) + 1;
  int KPROG = 0;
  std::vector<int> steps;
  // The loop runs one pass beyond the last step, since that extra pass must also report.
  for (int step = 1; step <= NSTEP + 1; ++step) {
    if (kolv::progress_due(step, NSTEP, NPROGI, KPROG)) steps.push_back(step);
  }
  return steps;
}

TEST(ProgressLines, EveryNthStepAndTheExtraPass) {
  // With interval 3 the lines fall at 4, 7 and so on to 25. Step 26 is off the interval and is
  // listed only because it is the extra pass. With 10 steps below, the interval is 2 and step 11
  // is on it anyway.
  EXPECT_EQ(progress_steps(25), (std::vector<int>{4, 7, 10, 13, 16, 19, 22, 25, 26}));
  EXPECT_EQ(progress_steps(5), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(progress_steps(1), (std::vector<int>{2}));
  EXPECT_EQ(progress_steps(10), (std::vector<int>{3, 5, 7, 9, 11}));
}

TEST(PrintStepList, MovesOnOnlyAtTheListedStep) {
  const std::vector<int> IPRT = {3, 4, 6};
  // The position counts from 1, so after the three entries have been used it stands at 4, one past
  // the end.
  int pos = 1;
  std::vector<int> printed;
  for (int step = 1; step <= 8; ++step) {
    if (kolv::next_print_step(IPRT, 3, pos, step)) printed.push_back(step);
  }
  EXPECT_EQ(printed, (std::vector<int>{3, 4, 6}));
  EXPECT_EQ(pos, 4);
  // An empty list, and a position past its end, print nothing.
  pos = 1;
  EXPECT_FALSE(kolv::next_print_step({}, 0, pos, 1));
  pos = 4;
  // Step 6 is in the list, but the position decides: past the end nothing matches.
  EXPECT_FALSE(kolv::next_print_step(IPRT, 3, pos, 6));
}

struct ActivityCase {
  const char* name;
  int ISTAGE;
  int NAC;
  int NDAC;
  std::vector<int> codes;  // steps 1 to 7
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the bytes of the struct.
void PrintTo(const ActivityCase& c, std::ostream* os) { *os << c.name; }

class ActivityCodes : public ::testing::TestWithParam<ActivityCase> {};

TEST_P(ActivityCodes, FollowTheStagesStepByStep) {
  const ActivityCase& c = GetParam();
  // The element under test is the second. The first entry holds other steps, 0 and 32000, which
  // would give code 0 throughout, so an index off by one changes the codes.
  const std::vector<std::int32_t> NAC = {0, c.NAC};
  const std::vector<std::int32_t> NDAC = {32000, c.NDAC};
  std::vector<int> codes;
  std::vector<int> removal_steps;
  for (int step = 1; step <= 7; ++step) {
    // The value -1 is none of the expected codes, so a call that does not set the activity fails
    // the comparison. IREMOV goes back to 0 because ADFLG does not clear it.
    auto IACT = static_cast<kolv::Activity>(-1);
    int IREMOV = 0;
    kolv::ADFLG(c.ISTAGE, 2, step, NAC, NDAC, 2, IACT, IREMOV);
    codes.push_back(static_cast<int>(IACT));
    if (IREMOV == 1) removal_steps.push_back(step);
    EXPECT_EQ(IREMOV == 1, IACT == kolv::Activity::removed) << "step " << step;
  }
  EXPECT_EQ(codes, c.codes);
}

// In the first case, activation at 3 and removal at 6 give code 3 in steps 1 and 2, code 2 in step
// 3 alone, 0 in steps 4 and 5, 1 in step 6 alone and 3 again from step 7. With ISTAGE 0 the same
// two steps have no effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityCodes,
    ::testing::Values(ActivityCase{"AddedAtThreeRemovedAtSix", 1, 3, 6, {3, 3, 2, 0, 0, 1, 3}},
                      ActivityCase{"NeverActiveWhenBothStepsAgree", 1, 4, 4, {3, 3, 3, 3, 3, 3, 3}},
                      ActivityCase{"ActiveFromTheStart", 1, 0, 32000, {0, 0, 0, 0, 0, 0, 0}},
                      ActivityCase{"StagingOff", 0, 3, 6, {0, 0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<ActivityCase>& info) { return std::string(info.param.name); });

// Both calls belong to step 2 and share one IREMOV. The first element is removed there and sets
// it; the second is active and must leave it at 1, or the removal would be lost to the caller.
TEST(ActivityCodes, RemovalIsNeverClearedByLaterElements) {
  const std::vector<std::int32_t> NAC = {0, 0};
  const std::vector<std::int32_t> NDAC = {2, 32000};
  kolv::Activity IACT = kolv::Activity::active;
  int IREMOV = 0;
  kolv::ADFLG(1, 1, 2, NAC, NDAC, 2, IACT, IREMOV);
  kolv::ADFLG(1, 2, 2, NAC, NDAC, 2, IACT, IREMOV);
  EXPECT_EQ(IACT, kolv::Activity::active);
  EXPECT_EQ(IREMOV, 1);
}

// History tables of two slots of up to three records: slot 1 (0, 1, 2), (10, 2, 0); slot 2 starts
// at step 2 with two records at that step.
class Histories : public kolv::solver_test::SolverTest {
 protected:
  Histories() {
    s.ERROR_TMP.open("ERROR.TMP");
    set(1, 1, {0.0F, 1.0F, 2.0F});
    set(1, 2, {10.0F, 2.0F, 0.0F});
    NREC[0] = 2;
    set(2, 1, {2.0F, 1.0F, 1.0F});
    set(2, 2, {2.0F, 3.0F, 3.0F});
    set(2, 3, {4.0F, 5.0F, 5.0F});
    NREC[1] = 3;
  }
  // History h and record j count from 1. A record takes 3 values and a slot 9, so record 2 of
  // history 2 starts at 0 + 3 + 9 = 12. NREC is not touched and has to be set separately.
  void set(int h, int j, std::array<float, 3> record) {
    for (int k = 0; k < 3; ++k) HTAB[static_cast<std::size_t>(k + 3 * (j - 1) + 9 * (h - 1))] = record[k];
  }
  // The -9 is no expected value, so a result that was never written cannot pass.
  std::array<float, 2> at(int history, int step) {
    std::array<float, 2> VAL{-9.0F, -9.0F};
    kolv::MCHX(s, history, 3, NREC, HTAB, step, VAL);
    return VAL;
  }
  std::vector<std::int32_t> NREC = std::vector<std::int32_t>(2, 0);
  std::vector<float> HTAB = std::vector<float>(18, 0.0F);
};

TEST_F(Histories, ValuesAreInterpolatedInTheStep) {
  EXPECT_EQ(at(0, 5), (std::array<float, 2>{1.0F, 1.0F}));  // no history
  // Step 5 is halfway from 0 to 10: 1 + 0.5 * (2 - 1) = 1.5 and 2 + 0.5 * (0 - 2) = 1.
  EXPECT_EQ(at(1, 5), (std::array<float, 2>{1.5F, 1.0F}));
  EXPECT_EQ(at(1, 10), (std::array<float, 2>{2.0F, 0.0F}));
  EXPECT_EQ(at(1, 0), (std::array<float, 2>{1.0F, 2.0F}));
  // Two records at one step: the step lies on the first of them.
  EXPECT_EQ(at(2, 2), (std::array<float, 2>{1.0F, 1.0F}));
  // Past the double step the second record of step 2 takes over: halfway from 3 to 5 is 4.
  EXPECT_EQ(at(2, 3), (std::array<float, 2>{4.0F, 4.0F}));
  // Below the first record the first record's values hold.
  EXPECT_EQ(at(2, 1), (std::array<float, 2>{1.0F, 1.0F}));
  EXPECT_EQ(at(2, 0), (std::array<float, 2>{1.0F, 1.0F}));
}

TEST_F(Histories, ValuesBelowOneMillionthBecomeZero) {
  set(2, 1, {2.0F, 5.0E-7F, -3.0E-7F});
  EXPECT_EQ(at(2, 2), (std::array<float, 2>{0.0F, 0.0F}));
  set(2, 1, {2.0F, 2.0E-6F, -1.0E-6F});
  // The limit applies to the magnitude and leaves out equality: -1.0E-6 is kept with its sign.
  EXPECT_EQ(at(2, 2), (std::array<float, 2>{2.0E-6F, -1.0E-6F}));
}

TEST_F(Histories, StepBeyondTheLastRecordStopsTheRun) {
  EXPECT_THROW(at(1, 11), kolv::StopError);
  // The message starts with the number of text lines that follow, here 1.
  EXPECT_EQ(lines_of(message_file()),
            (std::vector<std::string>{" 1", "0*** Error J exceeds JMAX for History Numch  MCH (    1)    "}));
  EXPECT_EQ(status(), 1);
}

struct BadHistory {
  const char* name;
  int history;
  const char* message;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one of the fixture.
class BadHistories : public Histories, public ::testing::WithParamInterface<BadHistory> {};

TEST_P(BadHistories, StopTheRunWithTheirMessage) {
  // Emptying slot 2 serves the case of a slot without records; the numbers 3 and -1 are out of
  // range whatever NREC holds.
  NREC[1] = 0;
  EXPECT_THROW(at(GetParam().history, 1), kolv::StopError);
  EXPECT_NE(message_file().find(GetParam().message), std::string::npos) << message_file();
}

INSTANTIATE_TEST_SUITE_P(Cases, BadHistories,
                         ::testing::Values(BadHistory{"NumberBeyondTheSlots", 3, "HISTORY 3 IS NOT IN 1 TO 2"},
                                           BadHistory{"NegativeNumber", -1, "HISTORY -1 IS NOT IN 1 TO 2"},
                                           BadHistory{"SlotNeverRead", 2, "HISTORY 2 HAS NO RECORDS"}),
                         [](const ::testing::TestParamInfo<BadHistory>& info) { return std::string(info.param.name); });

class HistoryInput : public kolv::solver_test::SolverTest {
 protected:
  // Two slots of at most three records each; the third argument, 0, marks the first pass, the one
  // in which tables are read.
  void read(const std::string& text) {
    open_input(text);
    kolv::RMCH(s, 2, 0, 3, NREC, HTAB);
  }
  std::vector<std::int32_t> NREC = std::vector<std::int32_t>(2, 0);
  std::vector<float> HTAB = std::vector<float>(18, 0.0F);
};

TEST_F(HistoryInput, TablesComeInAnyOrderIntoTheirSlots) {
  // Each table gives its history number, its record count and then its records. History 2 comes
  // first here, yet lands at offset 9, behind the 9 values of slot 1.
  read(" 2\n 1\n 0.0 5.0 6.0\n 1\n 2\n 0.0 1.0 2.0\n 10.0 2.0 0.0\n");
  EXPECT_EQ(NREC, (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(std::vector<float>(HTAB.begin(), HTAB.begin() + 6), (std::vector<float>{0, 1, 2, 10, 2, 0}));
  EXPECT_EQ(std::vector<float>(HTAB.begin() + 9, HTAB.begin() + 12), (std::vector<float>{0, 5, 6}));
}

TEST_F(HistoryInput, NothingIsReadAfterTheFirstPass) {
  open_input(" 2\n");
  kolv::RMCH(s, 2, 1, 3, NREC, HTAB);
  EXPECT_EQ(NREC, (std::vector<std::int32_t>{0, 0}));
}

struct BadTable {
  const char* name;
  const char* text;
  const char* message;
};

class BadTables : public HistoryInput, public ::testing::WithParamInterface<BadTable> {};

TEST_P(BadTables, StopTheRunNamingTheTable) {
  EXPECT_THROW(read(GetParam().text), kolv::StopError);
  EXPECT_NE(message_file().find(GetParam().message), std::string::npos) << message_file();
}

// The table number in the messages is the position in the input, not the history number: table 1
// names history 3. The count of 4 is refused before any record is needed, as its text ends there.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTables,
    ::testing::Values(BadTable{"NumberBeyondTheSlots", " 3\n", "HISTORY TABLE 1: HISTORY 3 IS NOT IN 1 TO 2"},
                      BadTable{"MoreRecordsThanASlotHolds", " 1\n 4\n", "HISTORY TABLE 1: 4 RECORDS (AT MOST 3)"},
                      BadTable{"RecordsGoingBack", " 1\n 2\n 5.0 1.0 1.0\n 2.0 1.0 1.0\n",
                               "HISTORY TABLE 1: RECORD 2 GOES BACK IN STEP"},
                      BadTable{"RecordThatIsNotANumber", " 1\n 1\n 0.0 x 1.0\n", "HISTORY TABLE 1, RECORD 1"}),
    [](const ::testing::TestParamInfo<BadTable>& info) { return std::string(info.param.name); });

class RangeTest : public kolv::solver_test::SolverTest {
 protected:
  // ICONV 0 means that the step iterates, 1 that it does not. Steps run to 14 so that those behind
  // the last range, ending at 12, are seen too.
  std::vector<int> iterating_steps(int IRANGE, std::vector<std::array<float, 2>> ranges) {
    s.CONTROL.IRANGE = IRANGE;
    s.CONTROL.NRANGE = static_cast<int>(ranges.size());
    for (std::size_t k = 0; k < ranges.size(); ++k) s.CONTROL.RANGES[k] = ranges[k];
    std::vector<int> steps;
    for (int step = 1; step <= 14; ++step) {
      int ICONV = -1;
      kolv::CKRANGE(s, step, ICONV);
      EXPECT_TRUE(ICONV == 0 || ICONV == 1);
      if (ICONV == 0) steps.push_back(step);
    }
    return steps;
  }
};

TEST_F(RangeTest, StepsInsideTheRangesIterate) {
  // Both ends belong to a range, and the fraction is cut off: 10.9 lets step 10 iterate.
  EXPECT_EQ(iterating_steps(1, {{2.0F, 4.0F}, {10.9F, 12.0F}}), (std::vector<int>{2, 3, 4, 10, 11, 12}));
}

// Option 0 ignores the ranges, option 1 without ranges restricts nothing, and option 2 stops
// iteration even in steps 1 to 6, which the ranges cover.
TEST_F(RangeTest, OtherOptionsLetEveryStepOrNoStepIterate) {
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  EXPECT_EQ(iterating_steps(0, {{2.0F, 4.0F}}), all);
  EXPECT_EQ(iterating_steps(1, {}), all);
  EXPECT_EQ(iterating_steps(2, {{1.0F, 2.0F}, {3.0F, 4.0F}, {5.0F, 6.0F}}), std::vector<int>{});
}

// The sign of TOL picks the test: above zero the ratio of the norms of DU and TU is compared,
// below zero the size of the single corrections against -TOL. ICONV is the expected result, 1 for
// converged.
struct ConvergenceCase {
  const char* name;
  float TOL;
  std::vector<float> DU;
  std::vector<float> TU;
  int ITER;
  int NITER;
  int ISCHEME;
  int ICONV;
};

void PrintTo(const ConvergenceCase& c, std::ostream* os) { *os << c.name; }

class Convergence : public kolv::solver_test::SolverTest,
                    public ::testing::WithParamInterface<ConvergenceCase> {};

TEST_P(Convergence, ComparesTheCorrectionWithTheTolerance) {
  const ConvergenceCase& c = GetParam();
  int ICONV = -1;
  kolv::CONVCK(s, static_cast<int>(c.DU.size()), c.DU, c.TU, c.ITER, c.NITER, c.TOL, ICONV, c.ISCHEME);
  EXPECT_EQ(ICONV, c.ICONV);
}

// In the second case 0.02 / 1.0 exceeds 0.01. AbsoluteIncludesEquality passes because its largest
// component equals 0.001; the norm, about 0.00112, would not. The correction 1e-30 has a square
// that vanishes in single precision, yet it must count as a correction. Scheme -1 refuses
// convergence in iteration 2 even with no correction, and a limit of one iteration refuses it too.
INSTANTIATE_TEST_SUITE_P(
    Cases, Convergence,
    ::testing::Values(
        // |DU| = 0.005, |TU| = 1.0.
        ConvergenceCase{"RelativeBelowTheTolerance", 0.01F, {0.003F, 0.004F}, {0.6F, 0.8F}, 2, 5, 0, 1},
        ConvergenceCase{"RelativeAboveTheTolerance", 0.01F, {0.012F, 0.016F}, {0.6F, 0.8F}, 2, 5, 0, 0},
        ConvergenceCase{"NoDisplacementsNeverConverge", 0.01F, {0.0F, 0.0F}, {0.0F, 0.0F}, 2, 5, 0, 0},
        ConvergenceCase{"AbsoluteIncludesEquality", -0.001F, {0.001F, -0.0005F}, {1.0F, 1.0F}, 2, 5, 0, 1},
        ConvergenceCase{"AbsoluteAbove", -0.001F, {0.0011F, 0.0F}, {1.0F, 1.0F}, 2, 5, 0, 0},
        ConvergenceCase{"ZeroToleranceNeedsNoCorrectionAtAll", 0.0F, {0.0F, 0.0F}, {1.0F, 1.0F}, 2, 5, 0, 1},
        ConvergenceCase{"ZeroToleranceWithACorrection", 0.0F, {1e-30F, 0.0F}, {1.0F, 1.0F}, 2, 5, 0, 0},
        ConvergenceCase{"SchemeMinusOneSecondIteration", 0.01F, {0.0F, 0.0F}, {1.0F, 1.0F}, 2, 5, -1, 0},
        ConvergenceCase{"SchemeMinusOneThirdIteration", 0.01F, {0.0F, 0.0F}, {1.0F, 1.0F}, 3, 5, -1, 1},
        ConvergenceCase{"SingleIterationNeverConverges", 0.01F, {0.0F, 0.0F}, {1.0F, 1.0F}, 1, 1, 0, 0}),
    [](const ::testing::TestParamInfo<ConvergenceCase>& info) { return std::string(info.param.name); });

TEST_F(RangeTest, ConvergenceTraceShowsTheRatio) {
  s.debug.DBGLEV = 1;
  s.debug.DBGCONV = 1;
  const std::vector<float> DU = {0.003F, 0.004F};
  const std::vector<float> TU = {0.6F, 0.8F};
  int ICONV = 0;
  kolv::CONVCK(s, 2, DU, TU, 7, 10, 0.01F, ICONV, 0);
  // The ratio is 0.005 / 1.0. The line is filled with blanks to 126 characters, so the comparison
  // covers the trailing blanks as well.
  const std::string line = " ITERATION NO. =     7 RATIO (DU/U) =  0.50000E-02";
  EXPECT_EQ(console_text(), line + std::string(126 - line.size(), ' ') + "\n");
}

TEST_F(RangeTest, NormThatIsNotFiniteStopsTheRunNamingStepAndIteration) {
  s.ERROR_TMP.open("ERROR.TMP");
  s.STEPVAR.KSTEP = 4;
  // The square of 2.0E20 is 4.0E40, above the largest float of about 3.4E38, so the norm overflows
  // although each component is finite.
  const std::vector<float> DU = {2.0E20F, 2.0E20F};
  const std::vector<float> TU = {1.0F, 1.0F};
  int ICONV = 0;
  EXPECT_THROW(kolv::CONVCK(s, 2, DU, TU, 3, 10, 0.01F, ICONV, 0), kolv::StopError);
  // The count 2 is followed by two lines filled to 60 characters. The step comes from
  // STEPVAR.KSTEP, the iteration from the argument.
  EXPECT_EQ(lines_of(message_file()),
            (std::vector<std::string>{" 2", " THE NORM OF THE DISPLACEMENTS IS NOT FINITE" + std::string(16, ' '),
                                      " AT LOAD STEP 4, ITERATION 3" + std::string(32, ' ')}));
}

// A comparison with NaN is false, so a plain search for a component above the limit would pass
// over it and report convergence; the run has to stop instead.
TEST_F(RangeTest, AbsoluteTestStopsAtACorrectionThatIsNotANumber) {
  s.ERROR_TMP.open("ERROR.TMP");
  s.STEPVAR.KSTEP = 2;
  const std::vector<float> DU = {0.0F, std::numeric_limits<float>::quiet_NaN()};
  const std::vector<float> TU = {1.0F, 1.0F};
  int ICONV = 0;
  EXPECT_THROW(kolv::CONVCK(s, 2, DU, TU, 2, 10, -0.001F, ICONV, 0), kolv::StopError);
  EXPECT_NE(message_file().find(" THE DISPLACEMENT CORRECTION IS NOT FINITE"), std::string::npos);
}

}  // namespace
