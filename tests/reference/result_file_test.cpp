// "Result.dat": the title records and, per case, the negated deflection (mm) and moment under the
// ring load, against the closed form of the beam on an elastic foundation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "reference_files.hpp"
#include "ringcalc_fixture.hpp"

namespace kolv::test {
namespace {

using ResultFile = RingcalcRun;

// The records of "Result.dat" parsed, in case order; the test fails on a record off the layout.
std::vector<ResultRecord> result_records(const std::vector<std::string>& lines) {
  std::vector<ResultRecord> records;
  for (std::size_t i : {1, 3, 6, 9}) {
    if (i >= lines.size()) break;
    const auto r = parse_result_record(lines[i]);
    EXPECT_TRUE(r.has_value()) << "record " << i + 1 << ": \"" << lines[i] << '"';
    if (r) records.push_back(*r);
  }
  return records;
}

TEST_F(ResultFile, TitleRecordsAreTheCaseTitlesBehindOneBlank) {
  ASSERT_EQ(run(), 0) << err.str();
  const std::vector<std::string> lines = lines_of(file("Result.dat"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "  1. Plain Concrete with No Rebar");
  EXPECT_EQ(lines[2], "  2. Concrete with Hoop Rebar");
  EXPECT_EQ(lines[4], "  3. Concrete with Axial & Hoop Rebar (Vc = 0.15)");
  EXPECT_EQ(lines[5], "     This is Approximate Closed-Form Solution");
  EXPECT_EQ(lines[7], "  4. Concrete with Axial & Hoop Rebar (Vc = 0.0)");
  EXPECT_EQ(lines[8], "     This is Exact Closed-Form Solution");
  EXPECT_EQ(result_records(lines).size(), 4u);
}

TEST_F(ResultFile, FiguresAreTheFoundationBeamClosedFormToTheLastPrintedDigit) {
  ASSERT_EQ(run(), 0) << err.str();
  const std::vector<ResultRecord> records = result_records(lines_of(file("Result.dat")));
  ASSERT_EQ(records.size(), 4u);
  for (int n = 1; n <= 4; ++n) {
    const ClosedForm f = closed_form(n);
    const ResultRecord& r = records[static_cast<std::size_t>(n - 1)];
    EXPECT_NEAR(r.u_mm, -1000 * f.w0, 1e-5) << "case " << n;  // F8.5
    EXPECT_NEAR(r.m, -f.M0, 1e-5) << "case " << n;           // F10.5
  }
}

TEST_F(ResultFile, PlainWallAgreesWithTheLongCylinderUnderARingLoad) {
  ASSERT_EQ(run(), 0) << err.str();
  const std::vector<ResultRecord> records = result_records(lines_of(file("Result.dat")));
  ASSERT_FALSE(records.empty());
  // Thin cylinder of radius R and wall t under a line load p around its circumference.
  const double R = 3, t = 0.3, Ec = 2.1e6, nu = 0.15, p = ring_load / R;
  const double beta = std::pow(3 * (1 - nu * nu) / (R * t * R * t), 0.25);
  const double w0 = p * R * R * beta / (2 * Ec * t);
  const double moment_per_radian = p * R / (4 * beta);
  EXPECT_NEAR(records[0].u_mm, -1000 * w0, 1e-5);
  EXPECT_NEAR(records[0].m, -moment_per_radian, 1e-5);
}

TEST_F(ResultFile, FiguresToFourDigits) {
  ASSERT_EQ(run(), 0) << err.str();
  const std::vector<std::string> lines = lines_of(file("Result.dat"));
  const std::vector<ResultRecord> records = result_records(lines);
  ASSERT_EQ(records.size(), 4u);
  struct Rounded {
    double u_mm, m;
  };
  const Rounded rounded[] = {{-0.1971, -10.87}, {-0.1829, -10.61}, {-0.1784, -10.87}, {-0.1793, -10.82}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(records[i].u_mm, rounded[i].u_mm, 0.5e-4 + 1e-12) << "case " << i + 1;
    EXPECT_NEAR(records[i].m, rounded[i].m, 0.5e-2 + 1e-12) << "case " << i + 1;
  }
  EXPECT_EQ(lines[1], "     Umax =-0.19706 mm    Mmax = -10.87434 t-m/rad");
}

}  // namespace
}  // namespace kolv::test
