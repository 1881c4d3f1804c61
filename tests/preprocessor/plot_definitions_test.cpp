// The plot-definition file "..\Plot2d.dat" as a whole: the step check and the element records of a
// range, the frame of the plot blocks and the tail, "PLT3DI.DAT", the dispatch of the plot types,
// the templates and the unit file, and the limit of the three-digit plot number.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "beam_chapters.hpp"
#include "kolv/file_store.hpp"
#include "kolv/text_writer.hpp"
#include "plot_fixture.hpp"
#include "preprocessor/plot_definitions.hpp"

namespace {

using kolv::test::CheckedDeck;
using kolv::test::first_template_lines;
using kolv::test::lines_of;
using kolv::test::plot_banner;
using kolv::test::second_template_lines;
using kolv::test::template_records;
using kolv::test::TempProject;

// The step check as its loop runs: t from the interval on in single-precision sums, the first
// multiple tested whatever the last step.
bool kept_by_the_loop(float v, int interval, int last) {
  float t = static_cast<float>(interval);
  for (;;) {
    if (t * 0.999F <= v && v <= t * 1.0001F) return true;
    t += static_cast<float>(interval);
    if (!(t <= static_cast<float>(last))) return false;
  }
}

struct StepCase {
  const char* name;
  int interval;
  int last;
  std::vector<float> steps;
  std::vector<float> kept;
};

TEST(CKSTEP, KeepsTheResultSteps) {
  const std::vector<StepCase> cases = {
      {"near multiples of 5 up to 20", 5, 20, {5.0F, 7.0F, 10.0F, 19.99F, 25.0F}, {5.0F, 10.0F, 19.99F}},
      {"within -0.1 % and +0.01 %", 5, 20, {19.98F, 19.97F, 20.002F, 20.003F}, {19.98F, 20.002F}},
      {"the first multiple beyond the last step", 10, 5, {10.0F, 20.0F}, {10.0F}},
      {"a single step 0.0 stays", 5, 20, {0.0F}, {0.0F}},
      {"0.0 among other steps is dropped", 5, 20, {0.0F, 5.0F}, {5.0F}},
      {"the input order and values are kept", 1, 10, {9.0F, 2.0F, 9.0F, 3.0001F}, {9.0F, 2.0F, 9.0F, 3.0001F}},
      {"no step", 5, 20, {}, {}},
      {"interval 0 writes no results", 0, 20, {1.0F, 2.0F}, {}},
      {"a negative interval writes no results", -2, 20, {2.0F, 4.0F}, {}},
      {"a single step 0.0 stays whatever the interval", 0, 20, {0.0F}, {0.0F}},
      {"negative steps", 1, 20, {-1.0F, -0.0F}, {}},
      {"a step far beyond the last multiple", 1, 2147483647, {1.0E9F, 2.5E9F, 3.0E38F}, {1.0E9F}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> steps = c.steps;
    kolv::CKSTEP(steps, c.interval, c.last);
    EXPECT_EQ(steps, c.kept);
  }
}

// More than 1000 steps are all kept: nothing is dropped behind a fixed holding.
TEST(CKSTEP, KeepsEveryStepOfALongList) {
  std::vector<float> steps;
  for (int i = 1; i <= 1500; ++i) steps.push_back(static_cast<float>(i));
  const std::vector<float> all = steps;
  kolv::CKSTEP(steps, 1, 2000);
  EXPECT_EQ(steps, all);
}

// The check finds the same steps as its loop over every multiple, near the multiples and between.
TEST(CKSTEP, AgreesWithTheLoopOverTheMultiples) {
  for (int interval = 1; interval <= 6; ++interval) {
    for (int last = -3; last <= 40; ++last) {
      std::vector<float> steps;
      for (int k = -4; k <= 180; ++k) steps.push_back(0.25F * static_cast<float>(k));
      for (int m = 1; m <= 50; ++m) {
        const float t = static_cast<float>(m * interval);
        for (const float f : {0.998F, 0.999F, 0.9991F, 1.0F, 1.0001F, 1.00011F, 1.0002F}) steps.push_back(t * f);
      }
      std::vector<float> expected;
      for (const float v : steps) {
        if (kept_by_the_loop(v, interval, last)) expected.push_back(v);
      }
      std::vector<float> kept = steps;
      kolv::CKSTEP(kept, interval, last);
      EXPECT_EQ(kept, expected) << "interval " << interval << ", last step " << last;
    }
  }
}

TEST(WRNEL, WritesOneRecordPerElementOfTheRange) {
  const struct {
    kolv::ElementRange range;
    std::vector<std::string> records;
  } cases[] = {
      {{101, 3, 2, 4}, {"    101     -3", "    103     -3", "    105     -3", "    107     -3"}},
      {{10, -1, -1, 3}, {"     10      1", "      9      1", "      8      1"}},
      {{7, 0, 0, 2}, {"      7      0", "      7      0"}},
      {{5, 1, 1, 0}, {}},
      {{5, 1, 1, -2}, {}},
  };
  for (const auto& c : cases) {
    kolv::FileStore store;
    kolv::TextWriter out(&store, "elements");
    kolv::WRNEL(out, c.range);
    out.close();
    EXPECT_EQ(lines_of(store.text("elements")), c.records) << c.range.first;
  }
}

using PlotDefinitions = kolv::test::PlotProject;

// The tail alone: the banner of plot 1, the end card and the closing record.
TEST_F(PlotDefinitions, ChapterOfTheClosingCardOnlyWritesTheTail) {
  ASSERT_EQ(run_requests({}), 0);
  std::vector<std::string> expected = plot_banner(1);
  expected.push_back("       0       0      0.0      0.0      0.0      0.0");
  expected.push_back("    0    1        0.        0.    1    2");
  EXPECT_EQ(plot_lines(), expected);
  // The constant 2, NUMNP, NCONT, NBEAM, NTRUSS, NMATC, NCURV, NTNT, 1, r squared (rule order 2),
  // the beam point count (2 without beams) and 2.
  EXPECT_EQ(file("PLT3DI.DAT"),
            std::vector<std::string>{"    2     4     1     0     0     1     0     0     1     4     2     2 "});
}

TEST_F(PlotDefinitions, ModelCountsOfAModelWithBeamsAndTrusses) {
  CheckedDeck deck = kolv::test::members_deck();
  deck.card_5_2 = {"1 1 0", "0 0.0"};  // value 2 of card 5.2.1 not 0: rule order 1
  ASSERT_EQ(run_requests({}, deck), 0);
  // One continuum material, one beam section, one truss material, three points through a beam.
  EXPECT_EQ(file("PLT3DI.DAT"),
            std::vector<std::string>{"    2     6     2     2     3     1     1     1     1     1     3     2 "});
}

TEST_F(PlotDefinitions, TwoMeshPlotsAreNumbered1And2BeforeTheTail3) {
  const std::vector<std::string> mesh = {"1", "Mesh", "1", "0", "0"};
  std::vector<std::string> requests = mesh;
  requests.insert(requests.end(), mesh.begin(), mesh.end());
  ASSERT_EQ(run_requests(requests), 0);
  const auto b = bodies();
  ASSERT_EQ(b.size(), 2U);
  EXPECT_EQ(b[0], b[1]);
  const auto lines = plot_lines();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end() - 2), plot_banner(3));
}

// A request whose steps the solver never writes consumes its records and writes no plot block; the
// next request is read where it stands.
TEST_F(PlotDefinitions, RequestWithoutAResultStepWritesNothing) {
  const std::vector<std::string> requests = {
      "2", "Stresses", "1", "    2  0.10000E+01", " 0.70000E+01  0.21000E+02", "    1     0     0     0     0 ",
      "    1     1     1     2 ", "    2 ", "      1      2 ", "1", "Mesh", "1", "0", "0"};
  ASSERT_EQ(run_requests(requests, kolv::test::members_deck()), 0);
  const auto b = bodies();
  ASSERT_EQ(b.size(), 1U);
  EXPECT_EQ(b[0].at(1), "  FINITE ELEMENT MESH & ELEMENT NUMBER");
}

TEST_F(PlotDefinitions, PlotTypeOutside1To7StopsWithTheFileAsFarAsWritten) {
  for (const int NPTYPE : {-1, 8}) {
    SCOPED_TRACE(NPTYPE);
    reset_status_files();
    ASSERT_EQ(run_requests({"1", "Mesh", "1", "0", "0", std::to_string(NPTYPE)}), 100);
    expect_input_error("  NPTYPE = " + std::to_string(NPTYPE) + "  IS NOT AVAILABLE");
    EXPECT_EQ(file("KVQ7DT.DAT").end()[-2], " ************ ERROR IN THE USER INPUT *************");
    // The mesh plot's block is whole; no tail follows it, and no "PLT3DI.DAT" is written.
    const auto lines = plot_lines();
    EXPECT_EQ(lines.back(), "    0");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(70, '*')), 2);
    EXPECT_FALSE(std::filesystem::exists(project.work() / "PLT3DI.DAT"));
    std::filesystem::remove(project.work() / "PLT3DI.DAT");
  }
}

// The plot number has three digits: 998 plot blocks and the tail 999 fit, a 999th block does not.
TEST_F(PlotDefinitions, AtMost998PlotBlocks) {
  const auto request = [](int steps) {
    std::vector<std::string> r = {"3", "Shapes", "1", std::to_string(steps) + " 1.0"};
    std::string list;
    for (int s = 1; s <= steps; ++s) list += " " + std::to_string(s) + ".0";
    r.push_back(list);
    r.push_back("0 0");
    return r;
  };
  CheckedDeck deck;
  deck.card_3_1_1 = "1 1000 1 0 1.0E-5";
  ASSERT_EQ(run_requests(request(998), deck), 0);
  EXPECT_EQ(bodies().size(), 998U);

  reset_status_files();
  ASSERT_EQ(run_requests(request(999), deck), 100);
  expect_input_error("  The plot number has three digits");
  EXPECT_EQ(file("KVQ7DT.DAT").end()[-2], "  More than 998 plots are asked for");
  EXPECT_EQ(file("KVQ7DT.DAT").end()[-3], "  ERROR IN CARD GROUP 11.1");
  const auto lines = plot_lines();
  EXPECT_EQ(lines.back(), "    0");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(70, '*')), 2 * 998);
}

// Every run that reaches the plot definitions reads the unit file and, for a plot block, the two
// templates; a missing or short one is an error naming the file.
TEST_F(PlotDefinitions, MissingOrShortSettingFilesStopTheRun) {
  const struct {
    const char* name;
    const char* file;
    const char* text;  // nullptr: no such file
    const char* shown;
    const char* detail;
  } cases[] = {
      {"no unit file", "UNIT.DAT", nullptr, "  ERROR IN THE SETTING FILE UNIT.DAT", "  cannot open file"},
      {"short unit file", "UNIT.DAT", "a\nb\nc\n", "  ERROR IN THE SETTING FILE UNIT.DAT",
       "  The file ends in line 4, before its five codes"},
      {"no first template", "PLTD1.TXT", nullptr, "  ERROR IN THE TEMPLATE FILE PLTD1.TXT", "  cannot open file"},
      {"first template without a count", "PLTD1.TXT", "", "  ERROR IN THE TEMPLATE FILE PLTD1.TXT",
       "  The file holds no line count"},
      {"count that is not a number", "PLTD1.TXT", "two\nA\nB\n", "  ERROR IN THE TEMPLATE FILE PLTD1.TXT",
       "  Line count is not an integer: two"},
      {"second template ending early", "PLTD2.TXT", "3\nA\nB\n", "  ERROR IN THE TEMPLATE FILE PLTD2.TXT",
       "  The file ends after 2 of its 3 lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_plot_configuration();
    reset_status_files();
    const std::filesystem::path path = project.config() / c.file;
    if (c.text == nullptr) {
      std::filesystem::remove(path);
    } else {
      TempProject::write(path, c.text);
    }
    EXPECT_EQ(run_requests({"1", "Mesh", "1", "0", "0"}), 1);
    expect_input_error("  File: " + path.string().substr(0, 20), false);
    const auto written = file("KVQ7DT.DAT");
    EXPECT_EQ(written.end()[-3], c.shown);
    EXPECT_EQ(written.end()[-2].substr(0, std::string(c.detail).size()), c.detail);
  }
}

}  // namespace
