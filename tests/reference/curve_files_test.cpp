// The curve files "U_n.dat" and "M_n.dat": they start at the load with the "Result.dat" figures,
// step 0.05 along the axis, and obey the beam on an elastic foundation (moment = -D w'', and the
// foundation carries the ring load).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "reference_files.hpp"
#include "ringcalc_fixture.hpp"

namespace kolv::test {
namespace {

using CurveFiles = RingcalcRun;

struct Curves {
  std::vector<CurvePoint> u;  // negated displacement, mm
  std::vector<CurvePoint> m;  // negated moment per radian
};

Curves curves_of(const RingcalcRun& run, int n) {
  const std::string digit = std::to_string(n);
  return {read_curve(run.path("U_" + digit + ".dat")), read_curve(run.path("M_" + digit + ".dat"))};
}

// One unit of the fifth significant digit of an E12.5 value.
double last_digit_unit(double v) {
  return v == 0 ? 1e-5 : std::pow(10.0, std::floor(std::log10(std::fabs(v))) + 1 - 5);
}

TEST_F(CurveFiles, PointCountsAndStepsAlongTheAxis) {
  ASSERT_EQ(run(), 0) << err.str();
  // x is re-derived from the rounded b = x beta each step, so the last point depends on beta: 5.0
  // in the first two cases, about 5.05 in the last two.
  const std::size_t counts[] = {101, 101, 102, 102};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("case " + std::to_string(n));
    const Curves c = curves_of(*this, n);
    ASSERT_EQ(c.u.size(), counts[n - 1]);
    ASSERT_EQ(c.m.size(), counts[n - 1]);
    for (std::size_t i = 0; i < c.u.size(); ++i) {
      EXPECT_NEAR(c.u[i].x, 0.05 * static_cast<double>(i), 1e-5) << "point " << i;
      EXPECT_EQ(c.m[i].x, c.u[i].x) << "point " << i;
      if (i > 0) {
        EXPECT_NEAR(c.u[i].x - c.u[i - 1].x, 0.05, 1e-5) << "point " << i;
      }
    }
  }
}

TEST_F(CurveFiles, FirstPointHoldsTheResultFigures) {
  ASSERT_EQ(run(), 0) << err.str();
  const std::vector<std::string> lines = lines_of(file("Result.dat"));
  const std::size_t result_line[] = {1, 3, 6, 9};
  ASSERT_EQ(lines.size(), 10u);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("case " + std::to_string(n));
    const auto r = parse_result_record(lines[result_line[n - 1]]);
    ASSERT_TRUE(r.has_value());
    const Curves c = curves_of(*this, n);
    ASSERT_FALSE(c.u.empty());
    ASSERT_FALSE(c.m.empty());
    EXPECT_EQ(c.u[0].x, 0.0);
    EXPECT_EQ(c.m[0].x, 0.0);
    // Both files round the same value: within a unit of the coarser last digit.
    EXPECT_NEAR(c.u[0].value, r->u_mm, last_digit_unit(r->u_mm));
    EXPECT_NEAR(c.m[0].value, r->m, last_digit_unit(r->m));
  }
}

TEST_F(CurveFiles, MomentIsMinusBendingStiffnessTimesCurvature) {
  ASSERT_EQ(run(), 0) << err.str();
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("case " + std::to_string(n));
    const ClosedForm f = closed_form(n);
    const Curves c = curves_of(*this, n);
    ASSERT_EQ(c.u.size(), c.m.size());
    ASSERT_GE(c.u.size(), 3u);
    // Both files are negated: -M = -D (-u/1000)'', that is m = -D u''/1000.
    double worst = 0;
    for (std::size_t i = 1; i + 1 < c.u.size(); ++i) {
      const double h_back = c.u[i].x - c.u[i - 1].x, h_ahead = c.u[i + 1].x - c.u[i].x;
      const double second = 2 *
                            ((c.u[i + 1].value - c.u[i].value) / h_ahead -
                             (c.u[i].value - c.u[i - 1].value) / h_back) /
                            (h_ahead + h_back);
      worst = std::max(worst, std::fabs(c.m[i].value - (-f.D * second / 1000)));
    }
    EXPECT_LE(worst, 0.02 * f.M0);
  }
}

TEST_F(CurveFiles, FoundationCarriesTheRingLoad) {
  ASSERT_EQ(run(), 0) << err.str();
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("case " + std::to_string(n));
    const ClosedForm f = closed_form(n);
    const std::vector<CurvePoint> u = curves_of(*this, n).u;
    ASSERT_GE(u.size(), 2u);
    // Both halves of the cylinder rest on the foundation: 2 k \int_0^inf w dx = P.
    double integral = 0;
    for (std::size_t i = 1; i < u.size(); ++i) {
      integral += (u[i].x - u[i - 1].x) * (u[i].value + u[i - 1].value) / 2;
    }
    const double w_integral = -integral / 1000;  // metres
    EXPECT_NEAR(2 * f.k * w_integral, ring_load, 0.005 * ring_load);
  }
}

}  // namespace
}  // namespace kolv::test
