// Assembly of element matrices and vectors into the band system, and the dense element helpers.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "band_test_support.hpp"
#include "solver/band_solver.hpp"

namespace kolv {
namespace {

using band_test::BandFactory;
using band_test::Rows;
using band_test::Storage;

// Element matrix with S(i, j) = 10*i + j, stored column by column with leading extent lds.
std::vector<double> numbered_matrix(int nd, int lds) {
  // Each entry starts at -1.0, and rows below nd keep that value. With nd = 2 and lds = 4, S(1, 2)
  // = 12 sits at index 4, so a reader stepping by nd instead of lds picks up padding and the
  // expected band no longer matches.
  std::vector<double> s(static_cast<std::size_t>(lds * nd), -1.0);
  for (int j = 1; j <= nd; ++j)
    for (int i = 1; i <= nd; ++i) s[static_cast<std::size_t>((j - 1) * lds + i - 1)] = 10.0 * i + j;
  return s;
}

// One row of the table, run on both storages. Rows hold the diagonal first, so an entry for
// equations I <= J belongs in row I, column J - I + 1. With lm = {7, 5}, S(2, 1) = 21 goes to row
// 5, column 3, while its mirror S(1, 2) = 12 falls below the diagonal and is dropped.
struct AssemblyCase {
  const char* name;
  int neq, mband;
  // Equation number of each element freedom; zero or negative adds nothing. The length of this
  // list also gives nd.
  std::vector<int> lm;
  // 1 adds matrix and vector, 2 the matrix alone, 3 the vector alone; the cases with 0 and 4
  // expect no change.
  int mode;
  int lds;
  Rows band;                  // expected band rows after assembling into a cleared band
  std::vector<double> rload;  // expected load vector
};

// S(i, j) = 10i + j and F(i) = i for every case.
const AssemblyCase assembly_cases[] = {
    {"RestrainedFreedomsContributeNothing", 3, 2, {0, 2, -3}, 1, 3,
     {{0, 0}, {22, 0}, {0, 0}}, {0, 2, 0}},
    {"LargerEquationListedFirst", 7, 3, {7, 5}, 1, 2,
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {22, 0, 21}, {0, 0, 0}, {11, 0, 0}},
     {0, 0, 0, 0, 2, 0, 1}},
    {"SharedEquationAddsAllFourToTheDiagonal", 3, 2, {3, 3}, 1, 2,
     {{0, 0}, {0, 0}, {66, 0}}, {0, 0, 3}},
    {"LeadingExtentBeyondTheFreedoms", 2, 2, {1, 2}, 1, 4,
     {{11, 12}, {22, 0}}, {1, 2}},
    {"MatrixOnlyLeavesTheLoad", 2, 2, {1, 2}, 2, 2, {{11, 12}, {22, 0}}, {0, 0}},
    {"VectorOnlyLeavesTheBand", 2, 2, {1, 2}, 3, 2, {{0, 0}, {0, 0}}, {1, 2}},
    {"ModeZeroDoesNothing", 2, 2, {1, 2}, 0, 2, {{0, 0}, {0, 0}}, {0, 0}},
    {"ModeFourDoesNothing", 2, 2, {1, 2}, 4, 2, {{0, 0}, {0, 0}}, {0, 0}},
    {"VectorOnlyNeedsNoBandWidth", 5, 2, {1, 5}, 3, 2,
     {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, {1, 0, 0, 0, 2}},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of raw bytes.
void PrintTo(const AssemblyCase& c, std::ostream* os) { *os << c.name; }

class Assembly : public ::testing::TestWithParam<std::tuple<AssemblyCase, Storage>> {
 protected:
  // A member outlives the locals of the test body, so the factory is still there when the band
  // made from it is destroyed.
  BandFactory factory_;
};

TEST_P(Assembly, AddsWhereTheEquationsSay) {
  const auto& [c, storage] = GetParam();
  BandSystem band = factory_.make(storage, c.neq, c.mband);
  const int nd = static_cast<int>(c.lm.size());
  const std::vector<double> s = numbered_matrix(nd, c.lds);
  std::vector<double> f;
  for (int i = 1; i <= nd; ++i) f.push_back(i);
  ASMBL(band, s, f, c.lm, c.mode, nd, c.lds);
  // Exact comparison is sound here because all sums are small integers, which doubles hold
  // exactly: a shared equation collects 11 + 12 + 21 + 22 = 66.
  EXPECT_EQ(band_test::get_rows(band), c.band);
  EXPECT_EQ(band.RLOAD, c.rload);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Assembly,
    ::testing::Combine(::testing::ValuesIn(assembly_cases),
                       ::testing::Values(Storage::in_memory, Storage::out_of_core)),
    [](const auto& info) {
      // Both storages run the same case, so the storage name is what keeps the test names unique,
      // as GoogleTest requires.
      return std::string(std::get<0>(info.param).name) + band_test::storage_name(std::get<1>(info.param));
    });

// Element equations checked against a band whose width of 3 counts the diagonal: equations 1 and 3
// use column 3, the last one, while 1 and 4 would need a fourth. The width matters only when the
// matrix is assembled; the limit of NEQ holds for the vector too.
struct OutsideCase {
  const char* name;
  std::vector<int> lm;
  int mode;
  bool rejected;
};

// A band of 4 equations and half-band width 3.
const OutsideCase outside_cases[] = {
    {"EquationsTwoApartFit", {1, 0, 3}, 1, false},
    {"EquationsThreeApartDoNot", {1, 0, 4}, 1, true},
    {"EquationsThreeApartDoNotForTheMatrixAlone", {4, 1}, 2, true},
    {"EquationsThreeApartFitTheVector", {4, 1}, 3, false},
    {"EquationAboveNeq", {5}, 1, true},
    {"EquationAboveNeqForTheVector", {2, 5}, 3, true},
    {"EquationAboveNeqWithModeZero", {5}, 0, false},
};

void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

class OutsideTheBand : public ::testing::TestWithParam<std::tuple<OutsideCase, Storage>> {
 protected:
  BandFactory factory_;
};

TEST_P(OutsideTheBand, IsAnErrorNamingTheEquationsAndWritesNothing) {
  const auto& [c, storage] = GetParam();
  BandSystem band = factory_.make(storage, 4, 3);
  const int nd = static_cast<int>(c.lm.size());
  const std::vector<double> s(static_cast<std::size_t>(nd * nd), 1.0);
  const std::vector<double> f(static_cast<std::size_t>(nd), 1.0);
  if (!c.rejected) {
    EXPECT_NO_THROW(ASMBL(band, s, f, c.lm, c.mode, nd, nd));
    return;
  }
  try {
    ASMBL(band, s, f, c.lm, c.mode, nd, nd);
    // FAIL returns from the test body, so the checks after the try block run only once a BandError
    // has been caught.
    FAIL() << "accepted";
  } catch (const BandError& e) {
    std::string listed;
    // For lm = {1, 0, 4} the message must contain "LM = 1 0 4": the whole list in element order,
    // restrained freedoms included.
    for (int e_number : c.lm) listed += ' ' + std::to_string(e_number);
    EXPECT_NE(std::string(e.what()).find("LM =" + listed), std::string::npos) << e.what();
  }
  // Rejection has to come before the first write. With lm = {2, 5} in mode 3, equation 2 is valid
  // and listed first, yet its load must still be zero.
  EXPECT_EQ(band_test::get_rows(band), Rows(4, std::vector<double>(3, 0.0)));
  EXPECT_EQ(band.RLOAD, std::vector<double>(4, 0.0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideTheBand,
    ::testing::Combine(::testing::ValuesIn(outside_cases),
                       ::testing::Values(Storage::in_memory, Storage::out_of_core)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + band_test::storage_name(std::get<1>(info.param));
    });

TEST(Assembly, ArraysShorterThanTheirSizesAreRejected) {
  BandSystem band;
  band.allocate(3, 3);
  const std::vector<int> lm{1, 2, 3};
  const std::vector<double> s(9, 1.0);
  const std::vector<double> f(3, 1.0);
  // Three freedoms with leading extent 3 need nine matrix values, three loads and three equation
  // numbers; each of these calls is one short in a single array.
  EXPECT_THROW(ASMBL(band, std::span(s).first(8), f, lm, 1, 3, 3), BandError);
  EXPECT_THROW(ASMBL(band, s, std::span(f).first(2), lm, 1, 3, 3), BandError);
  EXPECT_THROW(ASMBL(band, s, f, std::span(lm).first(2), 1, 3, 3), BandError);
  // A leading extent of 2 cannot hold columns of three rows, so it is refused although s itself is
  // long enough.
  EXPECT_THROW(ASMBL(band, s, f, lm, 1, 3, 2), BandError);
  // Assembling the matrix alone needs no F.
  EXPECT_NO_THROW(ASMBL(band, s, {}, lm, 2, 3, 3));
}

TEST(OutOfCoreBand, LivesInStiffTmpOfTheWorkingFolder) {
  test::TempProject project;
  project.enter();
  BandSystem band;
  band.allocate_out_of_core(3, 2);
  EXPECT_EQ(band.NSOL(), 1);
  EXPECT_EQ(band.in_memory(), nullptr);
  ASSERT_NE(band.out_of_core(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(project.work() / "STIFF.TMP"));
  // One record holds one band row: two doubles for a half-band width of 2, and three records for
  // three equations.
  EXPECT_EQ(band.out_of_core()->STIFF.record_length(), 2u * sizeof(double));
  EXPECT_EQ(band.out_of_core()->STIFF.record_count(), 3u);
  band.write_row(2, std::vector<double>{5.0, 6.0});
  // The second index counts from the diagonal, so entry(2, 2) is the second value of row 2 and not
  // its diagonal.
  EXPECT_EQ(band.entry(2, 2), 6.0);
  band.clear_band();
  EXPECT_EQ(band.entry(2, 2), 0.0);
}

// A band is in memory until another form is chosen for it; the form chosen stays with the band
// through every later allocation, and each allocation sets the storage up anew for its sizes.
TEST(BandStorageForm, ChosenOnceAndKeptThroughLaterAllocations) {
  test::TempProject project;
  BandSystem band;
  EXPECT_EQ(band.NSOL(), 0);
  band.allocate(2, 2);
  ASSERT_NE(band.in_memory(), nullptr);
  EXPECT_EQ(band.in_memory()->BANDK().size(), 4u);

  const std::filesystem::path file = project.work() / "ROWS.TMP";
  auto on_file = std::make_unique<OutOfCoreBand>(file);
  // Taken before the move below, which leaves on_file null; the band then owns the object, and
  // this pointer serves to check that later allocations keep the same one.
  OutOfCoreBand* const rows = on_file.get();
  // Opened before the sizes of the band are known to be final, as the solver does when it chooses.
  rows->open(3);
  band.keep_in(std::move(on_file));
  EXPECT_EQ(band.NSOL(), 1);
  EXPECT_EQ(band.in_memory(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(file));
  // The second pass changes both sizes, so records must grow from two doubles to three and their
  // number from 3 to 4.
  for (const auto& [neq, mband] : {std::pair{3, 2}, std::pair{4, 3}}) {
    band.allocate(neq, mband);
    ASSERT_EQ(band.out_of_core(), rows);
    EXPECT_EQ(rows->STIFF.record_length(), static_cast<std::size_t>(mband) * sizeof(double));
    EXPECT_EQ(rows->STIFF.record_count(), static_cast<std::size_t>(neq));
    EXPECT_EQ(rows->pivots.size(), static_cast<std::size_t>(neq));
    EXPECT_EQ(band.RLOAD.size(), static_cast<std::size_t>(neq));
    for (int i = 1; i <= neq; ++i) EXPECT_EQ(band.entry(i, mband), 0.0) << i;
  }
  rows->STIFF.close(true);
}

TEST(Emmult, ScaledProductWithLeadingExtents) {
  // A = [1 2 3; 4 5 6] with leading extent 3, B = [1 0; 0 1; 2 -1] with leading extent 4.
  const std::vector<double> a{1, 4, -9, 2, 5, -9, 3, 6, -9};
  const std::vector<double> b{1, 0, 2, -9, 0, 1, -1, -9};
  // The preset -7 shows which elements are written, and that the product replaces old values
  // instead of adding to them.
  std::vector<double> c(6, -7.0);
  // C has no extent argument of its own: the expected result places its second column at index 3,
  // the leading extent of A.
  EMMULT(a, 3, 2, 3, b, 4, 2, 2.0, c);
  // A*B = [7 -1; 16 -1], doubled; the third row of C is left alone.
  EXPECT_EQ(c, (std::vector<double>{14, 32, -7, -2, -2, -7}));
}

TEST(Emmult, EmptySumGivesZero) {
  std::vector<double> c(2, 5.0);
  // With an inner extent of 0 the empty matrices are accepted, and C must still be overwritten
  // with zeros rather than keep its 5.0.
  EMMULT({}, 2, 2, 0, {}, 1, 1, 3.0, c);
  EXPECT_EQ(c, (std::vector<double>{0, 0}));
}

// A and B are large enough; only C, with three values for a 2 by 2 product, is short.
TEST(Emmult, ShortMatricesAreRejected) {
  const std::vector<double> a(4, 1.0);
  const std::vector<double> b(4, 1.0);
  std::vector<double> c(3, 0.0);
  EXPECT_THROW(EMMULT(a, 2, 2, 2, b, 2, 2, 1.0, c), BandError);
}

TEST(Emasem, AddsScaledEntriesWhereBothIndicesArePositive) {
  std::vector<double> a(9, 0.0);  // 3 by 3
  const std::vector<double> s{1, 2, 3, 4};  // [1 3; 2 4]
  const std::vector<int> lr{3, 0};
  const std::vector<int> lc{1, 2};
  // Row 1 of s goes to row 3 of a, and row 2 is skipped because its index is 0. So 0.5 * 1 lands
  // at (3, 1), index 2, and 0.5 * 3 at (3, 2), index 5.
  EMASEM(a, 3, 3, s, 2, 2, lr, 2, lc, 2, 0.5);
  EXPECT_EQ(a, (std::vector<double>{0, 0, 0.5, 0, 0, 1.5, 0, 0, 0}));
  // Row 4 lies outside the three rows of a, so the index is an error and not skipped as 0 is.
  const std::vector<int> beyond{4, 1};
  EXPECT_THROW(EMASEM(a, 3, 3, s, 2, 2, beyond, 2, lc, 2, 1.0), BandError);
}

}  // namespace
}  // namespace kolv
