// The elastica table against the closed-form elastica of a pinned strut: the reference rows as they
// stand, strictly increasing columns, the moment relation Z = 2 sin(a/2) sqrt(Y), the offsets above
// the closed form, and the whole table derived again from the complete elliptic integrals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "solver/elastica_table.hpp"

namespace {

using kolv::elastica_rows;
using kolv::elastica_X;
using kolv::elastica_Y;
using kolv::elastica_Z;

// Row (from 1) and its values as the program's reference gives them.
struct ReferenceRow {
  std::size_t i;
  double X, Y, Z;
};
const std::array<ReferenceRow, 10> reference_rows = {{
    {1, 0.0, 9.86960440109, 0.0},
    {2, 7.69730867863E-05, 9.86998426447, 0.0548314947785},
    {3, 3.07877676341E-04, 9.87112397932, 0.109665145049},
    {11, 7.68521533367E-03, 9.90769387357, 0.548671363216},
    {31, 0.068294276795, 10.2200874441, 1.65483055846},
    {61, 0.261754265205, 11.3854591794, 3.37423460646},
    {91, 0.548850317899, 13.8078557781, 5.25506532368},
    {121, 0.886248009703, 18.7770731742, 7.50541268171},
    {130, 0.990898083502, 21.2632653534, 8.32402208318},
    {131, 1.00254402887, 21.5854481679, 8.42143773945},
}};

// The closed-form elastica of row i (from 1): end rotation a = i - 1 degrees, k = sin(a/2),
// X = 2(1 - E/K), Y = 4K^2, Z = 4kK.
struct ClosedForm {
  double k, X, Y, Z;
};
ClosedForm closed_form(std::size_t i) {
  const double a = static_cast<double>(i - 1) * std::numbers::pi / 180.0;
  const double k = std::sin(a / 2.0);
  const double K = std::comp_ellint_1(k);
  const double E = std::comp_ellint_2(k);
  return {k, 2.0 * (1.0 - E / K), 4.0 * K * K, 4.0 * k * K};
}

TEST(ElasticaTable, ReferenceRowsStandAsGiven) {
  for (const ReferenceRow& r : reference_rows) {
    EXPECT_EQ(elastica_X[r.i - 1], r.X) << "row " << r.i;
    EXPECT_EQ(elastica_Y[r.i - 1], r.Y) << "row " << r.i;
    EXPECT_EQ(elastica_Z[r.i - 1], r.Z) << "row " << r.i;
  }
  EXPECT_EQ(elastica_rows, 131U);
}

TEST(ElasticaTable, EveryColumnIncreasesStrictly) {
  for (std::size_t i = 1; i < elastica_rows; ++i) {
    EXPECT_LT(elastica_X[i - 1], elastica_X[i]) << "row " << i + 1;
    EXPECT_LT(elastica_Y[i - 1], elastica_Y[i]) << "row " << i + 1;
    EXPECT_LT(elastica_Z[i - 1], elastica_Z[i]) << "row " << i + 1;
  }
}

TEST(ElasticaTable, MomentFollowsTheLoadRatio) {
  for (std::size_t i = 1; i <= elastica_rows; ++i) {
    const double k = closed_form(i).k;
    EXPECT_NEAR(elastica_Z[i - 1], 2.0 * k * std::sqrt(elastica_Y[i - 1]), 1e-9) << "row " << i;
  }
}

TEST(ElasticaTable, LiesJustAboveTheClosedForm) {
  // Y and Z start on the closed form (Y(1) is pi^2 to the digits given).
  EXPECT_NEAR(elastica_Y[0], std::numbers::pi * std::numbers::pi, 1e-11);
  for (std::size_t i = 2; i <= elastica_rows; ++i) {
    const ClosedForm c = closed_form(i);
    const double x = elastica_X[i - 1] / c.X - 1.0;
    const double y = elastica_Y[i - 1] / c.Y - 1.0;
    const double z = elastica_Z[i - 1] / c.Z - 1.0;
    EXPECT_GE(x, 0.0106) << "row " << i;
    EXPECT_LE(x, 0.011) << "row " << i;
    EXPECT_GE(y, 0.0) << "row " << i;
    EXPECT_LE(y, 0.0125) << "row " << i;
    EXPECT_GE(z, 0.0) << "row " << i;
    EXPECT_LE(z, 0.0063) << "row " << i;
  }
}

// Every row again: the closed form raised by the reference rows' relative offsets, interpolated
// linearly in the row number between the neighbouring reference rows, and Z from Y.
TEST(ElasticaTable, DerivedAgainFromTheClosedForm) {
  std::vector<double> offset_X(elastica_rows + 1), offset_Y(elastica_rows + 1);
  std::vector<std::size_t> reference;
  for (const ReferenceRow& r : reference_rows) {
    const ClosedForm c = closed_form(r.i);
    offset_X[r.i] = r.i == 1 ? 0.0 : r.X / c.X - 1.0;
    offset_Y[r.i] = r.Y / c.Y - 1.0;
    reference.push_back(r.i);
  }
  for (std::size_t n = 0; n + 1 < reference.size(); ++n) {
    const std::size_t lo = reference[n];
    const std::size_t hi = reference[n + 1];
    for (std::size_t i = lo + 1; i < hi; ++i) {
      const double t = static_cast<double>(i - lo) / static_cast<double>(hi - lo);
      const ClosedForm c = closed_form(i);
      const double X = c.X * (1.0 + offset_X[lo] + (offset_X[hi] - offset_X[lo]) * t);
      const double Y = c.Y * (1.0 + offset_Y[lo] + (offset_Y[hi] - offset_Y[lo]) * t);
      const double Z = 2.0 * c.k * std::sqrt(Y);
      // X loses digits in 1 - E/K for the small rotations.
      EXPECT_NEAR(elastica_X[i - 1] / X, 1.0, 1e-10) << "row " << i;
      EXPECT_NEAR(elastica_Y[i - 1] / Y, 1.0, 1e-13) << "row " << i;
      EXPECT_NEAR(elastica_Z[i - 1] / Z, 1.0, 1e-13) << "row " << i;
    }
  }
}

}  // namespace
