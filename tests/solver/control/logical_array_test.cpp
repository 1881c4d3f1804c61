// The 1-based view of the solver's logical arrays and, in the checked build, its bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <sstream>
#include <vector>

#include "kolv/console.hpp"
#include "solver/logical_array.hpp"
#include "solver/solver.hpp"

namespace {

using kolv::LogicalArray;

// Sums the entries of a view of const entries, as a routine taking the view would.
double sum_from_one(LogicalArray<const float> A) {
  double sum = 0.0;
  for (std::int64_t i = 1; i <= static_cast<std::int64_t>(A.size()); ++i) sum += A(i);
  return sum;
}

// Entry i is the entry i - 1 of what it views.
TEST(LogicalArray, EntriesCountFromOne) {
  std::vector<std::int32_t> v = {10, 20, 30};
  const LogicalArray<std::int32_t> a(v);
  EXPECT_EQ(a.size(), 3U);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a(1), 10);
  EXPECT_EQ(a(3), 30);
  a(2) = 25;
  EXPECT_EQ(v, (std::vector<std::int32_t>{10, 25, 30}));
  EXPECT_EQ(a.data(), v.data());
  EXPECT_EQ(a.span().data(), v.data());
  EXPECT_EQ(a.span().size(), v.size());
  EXPECT_EQ(std::vector<std::int32_t>(a.begin(), a.end()), v);
  EXPECT_EQ(a.name(), nullptr);
}

// From a span or a vector, into a span, and a view of const entries of a named one keeps its name.
TEST(LogicalArray, ConvertsToAndFromSpans) {
  std::vector<float> v = {1.5F, 2.5F, 4.0F, 8.0F};
  const LogicalArray<float> named(std::span<float>(v).subspan(1, 2), "TU");
  const LogicalArray<const float> view = named;
  EXPECT_STREQ(view.name(), "TU");
  EXPECT_EQ(view(1), 2.5F);
  EXPECT_EQ(view(2), 4.0F);
  const std::span<const float> back = named;
  EXPECT_EQ(back.data(), v.data() + 1);
  EXPECT_EQ(back.size(), 2U);
  EXPECT_EQ(sum_from_one(v), 16.0);
  EXPECT_EQ(sum_from_one(std::span<float>(v).first(2)), 4.0);
  EXPECT_EQ(sum_from_one(LogicalArray<const float>{}), 0.0);
}

// The solver's arrays view their part of the work array, named.
class SolverArrays : public ::testing::Test {
 protected:
  SolverArrays() {
    s.SIZES.NUMNP = 3;
    s.layout.X = 1;
    s.layout.Y = 4;
    s.RA = {1.0F, 2.0F, 3.0F, -1.0F, -2.0F, -3.0F};
  }
  std::istringstream in;
  std::ostringstream out;
  kolv::Console console{in, out};
  kolv::Solver s{console};
};

TEST_F(SolverArrays, ViewTheirPartOfTheWorkArray) {
  const LogicalArray<float> X = s.X();
  const LogicalArray<float> Y = s.Y();
  EXPECT_STREQ(X.name(), "X");
  EXPECT_STREQ(Y.name(), "Y");
  ASSERT_EQ(X.size(), 3U);
  ASSERT_EQ(Y.size(), 3U);
  EXPECT_EQ(X.data(), s.RA.data());
  EXPECT_EQ(Y.data(), s.RA.data() + 3);
  EXPECT_EQ(X(3), 3.0F);
  EXPECT_EQ(Y(1), -1.0F);
  Y(2) = 7.0F;
  EXPECT_EQ(s.RA[4], 7.0F);
}

#ifdef KOLV_CHECKED_INDICES

using SolverArraysDeathTest = SolverArrays;

// Without the check, X(4) would read Y(1) of the same work array unnoticed.
TEST_F(SolverArraysDeathTest, AnIndexOutsideTheArrayAborts) {
  const LogicalArray<const float> X = s.X();
  EXPECT_DEATH(static_cast<void>(X(0)), "index 0 outside the logical array X of 3 entries");
  EXPECT_DEATH(static_cast<void>(X(4)), "index 4 outside the logical array X of 3 entries");
  EXPECT_DEATH(static_cast<void>(s.Y()(-1)), "index -1 outside the logical array Y of 3 entries");
}

TEST(LogicalArrayDeathTest, AnUnnamedArrayGivesIndexAndSize) {
  std::vector<double> v(2, 0.0);
  const LogicalArray<double> a(v);
  EXPECT_DEATH(static_cast<void>(a(3)), "index 3 outside the logical array \\(unnamed\\) of 2 entries");
  const LogicalArray<double> none;
  EXPECT_DEATH(static_cast<void>(none(1)), "index 1 outside the logical array \\(unnamed\\) of 0 entries");
}

#else

TEST(LogicalArrayDeathTest, AnIndexOutsideTheArrayAborts) {
  GTEST_SKIP() << "indices are checked only in builds with KOLV_CHECKED_INDICES (the sanitizer and fuzz builds)";
}

#endif

}  // namespace
