// The displacement and moment curves of one case along the cylinder axis.
#include <cmath>
#include <string>

#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/text_writer.hpp"
#include "reference/ringcalc.hpp"

namespace kolv {

void WCURV(float beta, float Umax, float Mmax, int n) {
  static const Format curve_point("(1X,E12.5,2X,E12.5)");
  const std::string digit = std::to_string(n);
  TextWriter displacement_file(map_file_name("U_" + digit + ".dat"));
  TextWriter moment_file(map_file_name("M_" + digit + ".dat"));

  constexpr float step = 0.05f;
  constexpr float x_end = 5.0f;
  float x = -step;
  while (x <= x_end) {
    // x is re-derived from the rounded b each step, so the rounding decides the last point.
    x = static_cast<float>(static_cast<double>(x) + step);
    const float b = static_cast<float>(static_cast<double>(x) * beta);
    const float decay = static_cast<float>(std::exp(-static_cast<double>(b)));
    const float cos_b = static_cast<float>(std::cos(static_cast<double>(b)));
    const float sin_b = static_cast<float>(std::sin(static_cast<double>(b)));
    x = static_cast<float>(static_cast<double>(b) / beta);
    const double u = -1000.0 * Umax * decay * (static_cast<double>(cos_b) + sin_b);
    const double m = -static_cast<double>(Mmax) * decay * (static_cast<double>(cos_b) - sin_b);
    displacement_file.write(curve_point, {x, u});
    moment_file.write(curve_point, {x, m});
  }
  displacement_file.close();
  moment_file.close();
}

}  // namespace kolv
