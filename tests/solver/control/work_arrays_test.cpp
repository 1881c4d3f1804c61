// The offsets and sizes of the work arrays, and the capacities of the fixed-capacity build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver/work_arrays.hpp"
#include "solver_test_support.hpp"

namespace {

using kolv::BandPlacement;
using kolv::ModelCounts;
using kolv::WorkArrayLayout;

// N = 10 nodes, E = 4 elements, 3 loads, 2 history slots of 5 records, 2 curves of 6 time points,
// 17 equations with a half-band of 7, histories given.
ModelCounts model(int JRENUM, int IHTAB) {
  ModelCounts c;
  c.NUMNP = 10;
  c.NUMEL = 4;
  c.NLOAD = 3;
  c.NHTAB = 2;
  c.JMAX = 5;
  c.NUMLH = 2;
  c.NUMSP = 6;
  c.NEQ = 17;
  c.MBAND = 7;
  c.JRENUM = JRENUM;
  c.IHTAB = IHTAB;
  return c;
}

std::vector<std::int64_t> offsets(const WorkArrayLayout& w) {
  return {w.ID,    w.JNT, w.ITYPE, w.NAC, w.NDAC, w.IHIS,  w.LOADI, w.NREC,  w.N_IA4, w.X,     w.Y,    w.LOADV,
          w.N_RA4, w.TU,  w.DU,    w.LDTAB, w.TIMES, w.HTAB, w.N_RB4, w.BANDK, w.RLOAD, w.N_RC8, w.N_TOT};
}

struct LayoutCase {
  const char* name;
  ModelCounts counts;
  bool fixed;
  BandPlacement placement;
  // ID, JNT, ITYPE, NAC, NDAC, IHIS, LOADI, NREC, N_IA4 | X, Y, LOADV, N_RA4 |
  // TU, DU, LDTAB, TIMES, HTAB, N_RB4 | BANDK, RLOAD, N_RC8 | N_TOT (bytes)
  std::vector<std::int64_t> expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, OffsetsAndSizesByHand) {
  const LayoutCase& c = GetParam();
  const kolv::LayoutResult r = kolv::layout_work_arrays(c.counts, c.fixed, c.placement);
  ASSERT_TRUE(r.failure.empty()) << r.failure;
  EXPECT_EQ(offsets(r.layout), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        // B = 5N+1 = 51; N_IA4 = 51+16+9+2; N_RA4 = 20+3+1; LDTAB at 2*17+1, TIMES 18 words later,
        // HTAB 6 later, 30 history words; RLOAD at 17*7+1, N_RC8 = 17*8+1. N_TOT counts bytes:
        // 4*(78+24+89) + 8*137.
        LayoutCase{"WithoutRenumbering", model(0, 1), false, BandPlacement::in_memory,
                   {1, 51, 51, 55, 59, 63, 67, 76, 78, 1, 11, 21, 24, 1, 18, 35, 53, 59, 89, 1, 120, 137, 1860}},
        // B = 6N+1 = 61: JNT takes N words before ITYPE.
        LayoutCase{"WithRenumbering", model(1, 1), false, BandPlacement::in_memory,
                   {1, 51, 61, 65, 69, 73, 77, 86, 88, 1, 11, 21, 24, 1, 18, 35, 53, 59, 89, 1, 120, 137, 1900}},
        // NREC keeps its NHTAB words; HTAB points at the end of RB and has none.
        LayoutCase{"HistorySlotsWithoutHistories", model(0, 0), false, BandPlacement::in_memory,
                   {1, 51, 51, 55, 59, 63, 67, 76, 78, 1, 11, 21, 24, 1, 18, 35, 53, 59, 59, 1, 120, 137, 1740}},
        // Five words per load and LASTNZ (NEQ words) in the integer array: 51+16+15+2+17.
        LayoutCase{"FixedCapacityInMemory", model(0, 1), true, BandPlacement::in_memory,
                   {1, 51, 51, 55, 59, 63, 67, 82, 101, 1, 11, 21, 24, 1, 18, 35, 53, 59, 89, 1, 120, 137, 1952}},
        // The band on disk keeps two rows of MBAND words in memory.
        LayoutCase{"FixedCapacityOnDisk", model(0, 1), true, BandPlacement::on_disk,
                   {1, 51, 51, 55, 59, 63, 67, 82, 101, 1, 11, 21, 24, 1, 18, 35, 53, 59, 89, 1, 15, 32, 1112}},
        LayoutCase{"EmptyModel", ModelCounts{}, false, BandPlacement::in_memory,
                   {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 20}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(LayoutDimensions, FixedCapacityRequirementsByHand) {
  const auto r = kolv::layout_work_arrays(model(0, 1), true);
  const kolv::RequiredDimensions need = kolv::required_dimensions(r.layout);
  EXPECT_EQ(need.integer, 51 + 4 * 4 + 5 * 3 + 2 + 17);
  EXPECT_EQ(need.real, 2 * 10 + 3 + 2 * 17 + 1 + 3 * 6 + 6 + 3 * 5 * 2);
  EXPECT_EQ(need.double_precision, 1 + 17 * 7 + 17);
}

struct BadCounts {
  const char* name;
  ModelCounts counts;
  const char* failure;
};

void PrintTo(const BadCounts& c, std::ostream* os) { *os << c.name; }

class LayoutFailures : public ::testing::TestWithParam<BadCounts> {};

TEST_P(LayoutFailures, NameTheSizeThatCannotBeHad) {
  const auto r = kolv::layout_work_arrays(GetParam().counts);
  EXPECT_NE(r.failure.find(GetParam().failure), std::string::npos) << r.failure;
}

ModelCounts with(void (*edit)(ModelCounts&)) {
  ModelCounts c = model(0, 1);
  edit(c);
  return c;
}

constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutFailures,
    ::testing::Values(
        BadCounts{"NegativeNodes", with([](ModelCounts& c) { c.NUMNP = -1; }), "NEGATIVE COUNT NUMNP = -1"},
        BadCounts{"NegativeLoads", with([](ModelCounts& c) { c.NLOAD = -3; }), "NEGATIVE COUNT NLOAD"},
        // 5N+1 passes 2^31 - 1: IA cannot be indexed by 4-byte integers.
        BadCounts{"IntegerArrayBeyondIndexRange", with([](ModelCounts& c) { c.NUMNP = 429'496'730; }), "N_IA4"},
        BadCounts{"HistoryTableBeyondIndexRange",
                  with([](ModelCounts& c) {
                    c.JMAX = 99'990;
                    c.NHTAB = 10'000;
                  }),
                  "N_RB4"},
        BadCounts{"BandBeyond64Bits",
                  with([](ModelCounts& c) {
                    c.NEQ = 1'000'000;
                    c.MBAND = 10'000'000'000'000;
                  }),
                  "N_RC8"},
        BadCounts{"TotalBeyond64Bits",
                  with([](ModelCounts& c) {
                    c.NEQ = 1;
                    c.MBAND = int64_max - 2;
                  }),
                  "N_TOT"}),
    [](const ::testing::TestParamInfo<BadCounts>& info) { return std::string(info.param.name); });

// In memory the band needs NEQ x MBAND words, then RLOAD (NEQ words) and its spare word: 8 x 16 +
// 8 + 1 = 137 for this model.
TEST(BandPlacement, BandStaysInMemoryUpToTheCapacity) {
  ModelCounts c = model(0, 1);
  EXPECT_EQ(kolv::place_band(c, 137), BandPlacement::in_memory);
  EXPECT_EQ(kolv::place_band(c, 136), BandPlacement::on_disk);
}

TEST(BandPlacement, BandThatExactlyFitsItsCapacityIsNotRefused) {
  const ModelCounts c = model(0, 1);
  const kolv::FixedCapacities capacity{1'000'000, 1'000'000, 137};
  ASSERT_EQ(kolv::place_band(c, capacity.MAXD), BandPlacement::in_memory);
  const auto need = kolv::required_dimensions(kolv::layout_work_arrays(c, true).layout);
  EXPECT_EQ(need.double_precision, capacity.MAXD);
  EXPECT_TRUE(need.fit(capacity));
}

class FixedCapacityReport : public kolv::solver_test::SolverTest {};

TEST_F(FixedCapacityReport, ModelThatFitsPassesSilently) {
  s.ERROR_TMP.open("ERROR.TMP");
  const auto layout = kolv::layout_work_arrays(model(0, 1), true).layout;
  kolv::check_fixed_capacity(s, layout, kolv::FixedCapacities{101, 112, 137});
  EXPECT_TRUE(console_text().empty());
}

TEST_F(FixedCapacityReport, TooSmallArraysStopTheRunWithTheDimensionReport) {
  s.ERROR_TMP.open("ERROR.TMP");
  s.debug.DBGLEV = 1;
  s.debug.DBGFILE = 1;
  s.trace.open("Kolv_Q7.deb");
  s.SIZES.IRUN = -2;
  const auto layout = kolv::layout_work_arrays(model(0, 1), true).layout;
  EXPECT_THROW(kolv::check_fixed_capacity(s, layout, kolv::FixedCapacities{101, 111, 137}), kolv::StopError);

  const std::vector<std::string> report = {
      " Maximum real dimension set in program --------- =        111",
      " Required real dimension ----------------------- =        112",
      " Maximum integer dimension set in program ------ =        101",
      " Required integer dimension -------------------- =        101",
      "",
      " Max. double pr. dimension set in program ------ =        137",
      " Required double precision dimension ----------- =        137",
      ""};
  std::vector<std::string> message = {" 8"};
  // The message file keeps 60 columns of each line: the 61-column lines give up their leading blank,
  // so that their figures stay whole.
  for (std::string line : report) {
    if (line.size() > 60) line.erase(0, 1);
    line.resize(60, ' ');
    message.push_back(line);
  }
  EXPECT_EQ(kolv::solver_test::lines_of(message_file()), message);
  EXPECT_EQ(status(), 1);
  const std::string console = console_text();
  EXPECT_EQ(console.find("Information on array dimensions\n\n"), 0U);
  EXPECT_NE(console.find(report[1]), std::string::npos);
  EXPECT_EQ(std::count(console.begin(), console.end(), '\a'), 2);
  std::vector<std::string> traced = {"Information on array dimensions", ""};
  traced.insert(traced.end(), report.begin(), report.end());
  EXPECT_EQ(kolv::solver_test::lines_of(kolv::test::TempProject::read(project.work() / "Kolv_Q7.deb")), traced);
}

TEST_F(FixedCapacityReport, SizeBlockGoesToTheOpenTraceFile) {
  s.debug.DBGLEV = 1;
  s.debug.DBGFILE = 1;
  s.trace.open("Kolv_Q7.deb");
  s.clock = [] { return kolv::TimeOfDay{}; };
  s.SIZES.NEQ = 17;
  s.SIZES.MBAND = 7;
  s.layout = kolv::layout_work_arrays(model(0, 1)).layout;
  kolv::write_size_block(s);
  s.trace.close();
  const auto lines = kolv::solver_test::lines_of(kolv::test::TempProject::read(project.work() / "Kolv_Q7.deb"));
  ASSERT_EQ(lines.size(), 13U);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " DPKOL:     ");
  EXPECT_EQ(lines[2], " NSYM      =            0");
  EXPECT_EQ(lines[3], " IOPTDB    =            1");
  EXPECT_EQ(lines[4], " NEQ       =           17");
  EXPECT_EQ(lines[10], " N_TOT     =         1860");
  EXPECT_EQ(lines[11], " ELTIME    = 0.000000E+00");
  EXPECT_EQ(lines[12], "");
}

TEST_F(FixedCapacityReport, LoadTableOffsetsPointIntoRB) {
  s.SIZES.NUMLH = 2;
  s.SIZES.NUMSP = 6;
  s.layout = kolv::layout_work_arrays(model(0, 1)).layout;
  kolv::store_load_table_offsets(s);
  EXPECT_EQ(s.SIZES.LDTOFF, 2 * 17 + 1);
  EXPECT_EQ(s.SIZES.TIMOFF, 2 * 17 + 1 + 3 * 6);
  EXPECT_EQ(s.SIZES.NUMLH2, 2);
  EXPECT_EQ(s.SIZES.NUMSP2, 6);
}

}  // namespace
