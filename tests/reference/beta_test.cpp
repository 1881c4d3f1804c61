// BETAF: the wave number (k/4D)^(1/4) of a beam on an elastic foundation, rounded to single precision.
#include <gtest/gtest.h>

#include <cmath>

#include "reference/ringcalc.hpp"

namespace kolv {
namespace {

TEST(BETAF, FourthRootOfFoundationOverFourTimesBendingStiffness) {
  struct Case {
    float D, k;
    double beta;
  };
  const Case cases[] = {{1.0f, 4.0f, 1.0}, {1.0f, 64.0f, 2.0}, {0.25f, 81.0f, 3.0}, {2.0f, 1.0f, std::pow(0.125, 0.25)},
                        {14500.0f, 210000.0f, std::pow(210000.0 / 58000.0, 0.25)}};
  for (const Case& c : cases) {
    // Within half a unit in the last place of a float.
    EXPECT_NEAR(BETAF(c.D, c.k), c.beta, c.beta * 0x1p-24) << "D = " << c.D << ", k = " << c.k;
  }
}

}  // namespace
}  // namespace kolv
