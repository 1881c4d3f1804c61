// The wave number of the beam on an elastic foundation.
#include <cmath>

#include "reference/ringcalc.hpp"

namespace kolv {

float BETAF(float D, float k) {
  return static_cast<float>(std::pow(static_cast<double>(k) / (4.0 * static_cast<double>(D)), 0.25));
}

}  // namespace kolv
