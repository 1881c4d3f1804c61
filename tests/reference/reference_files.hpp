#pragma once
// Test-only readers of the reference program's files, and the closed-form figures of its four
// cases derived in double precision from the beam on an elastic foundation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_folder.hpp"

namespace kolv::test {

// A field of a fixed-layout record as a number; nothing when it is not one number filling the field.
inline std::optional<double> field_number(const std::string& record, std::size_t at, std::size_t width) {
  if (record.size() < at + width) return std::nullopt;
  const std::string field = record.substr(at, width);
  const char* begin = field.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin || end != begin + field.size()) return std::nullopt;
  return value;
}

// One record of "Result.dat": "(4X,' Umax =',F8.5,' mm',3X,' Mmax =',F10.5,' t-m/rad')", with the
// displacement in millimetres and the moment both negated.
struct ResultRecord {
  double u_mm = 0;
  double m = 0;
};

inline std::optional<ResultRecord> parse_result_record(const std::string& record) {
  if (record.size() != 50 || record.substr(0, 11) != "     Umax =" || record.substr(19, 13) != " mm    Mmax =" ||
      record.substr(42) != " t-m/rad")
    return std::nullopt;
  const auto u = field_number(record, 11, 8);
  const auto m = field_number(record, 32, 10);
  if (!u || !m) return std::nullopt;
  return ResultRecord{*u, *m};
}

// One point of a curve file: "(1X,E12.5,2X,E12.5)".
struct CurvePoint {
  double x = 0;
  double value = 0;
};

// The points of a curve file; a record off the layout fails the calling test.
inline std::vector<CurvePoint> read_curve(const std::filesystem::path& path) {
  std::vector<CurvePoint> points;
  for (const std::string& record : lines_of(TempProject::read(path))) {
    const auto x = field_number(record, 1, 12);
    const auto v = field_number(record, 15, 12);
    const bool layout = record.size() == 27 && record[0] == ' ' && record.substr(13, 2) == "  " &&
                        record[9] == 'E' && record[23] == 'E';
    EXPECT_TRUE(layout && x && v) << path << ": \"" << record << '"';
    if (!layout || !x || !v) return points;
    points.push_back({*x, *v});
  }
  return points;
}

// The closed form of case n (1 to 4) per radian of circumference.
struct ClosedForm {
  double D = 0;     // bending stiffness of the wall strip with the axial bars
  double k = 0;     // ring stiffness of the wall with the hoop bars
  double beta = 0;  // (k/4D)^(1/4)
  double w0 = 0;    // deflection under the load, metres
  double M0 = 0;    // moment under the load
};

inline ClosedForm closed_form(int n) {
  const double R = 3, t = 0.3, Ec = 2.1e6, Es = 2.1e7, As = 0.00565, c = 0.07, Ah = 0.00157, P = 60;
  const double nu = n == 4 ? 0.0 : 0.15;
  ClosedForm f;
  f.D = Ec / (1 - nu * nu) * R * t * t * t / 12;
  if (n >= 3) f.D += 2 * As * Es * (t / 2 - c) * (t / 2 - c);  // two bar layers at t/2 - c
  f.k = Ec * t / R;
  if (n >= 2) f.k += 2 * Es * Ah / R;  // two hoop-bar layers
  f.beta = std::pow(f.k / (4 * f.D), 0.25);
  f.w0 = P * f.beta / (2 * f.k);  // infinite beam under a point load
  f.M0 = P / (4 * f.beta);
  return f;
}

inline constexpr double ring_load = 60;  // per radian

}  // namespace kolv::test
