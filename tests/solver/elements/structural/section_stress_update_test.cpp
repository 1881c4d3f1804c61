// The soil and rock law at the points of layered sections with a stiff material of little strength
// (concrete moduli, a cohesion of 10): strain increments of a thousand and of a hundred thousand
// yield strains in one call end on the yield surface at the stress of steady plastic flow, which has
// a closed form for each out-of-plane rule, and add the whole increment to the point's strain; an
// increment that the stress-point update takes onto the surface in one call is left to that call.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>

#include "beam_test_support.hpp"
#include "solver/beam_section_laws.hpp"
#include "solver/section_stress_update.hpp"
#include "solver/shell_strip.hpp"
#include "solver/soil_model.hpp"

namespace {

using kolv::Tangent2;
using kolv::Tangent3;

// A row of the straight-meridian soil and rock model as the preprocessor makes it from phi (degrees,
// with pi taken as 3.1416) and c: C = 1000, M = 6 sin(phi)/(3 - sin(phi)) and K = 6 c cos(phi)/(3 -
// sin(phi)) - 1000, ECC 1 (a circular section through the compression meridian), CUTN = CUTS = 1 and
// a tension limit of 1e6, far from the stresses here.
kolv::MaterialRow soil_row(float E, double phi, double c) {
  const double r = phi * 3.1416 / 180.0;
  const double M = 6.0 * std::sin(r) / (3.0 - std::sin(r));
  const double K = 6.0 * c * std::cos(r) / (3.0 - std::sin(r)) - 1000.0;
  return {E, 0.2F, 1.0F, 1000.0F, static_cast<float>(M), static_cast<float>(K), 1.0F, 1.0F, 1.0F, 1.0e6F, 0.0F};
}

// A bar material of the stress-point update in plane stress: von Mises (YTYPE 0, h = 1) with the
// yield stress Y = K + 1.
kolv::MaterialRow von_mises_row(float E, float Y) {
  return {E, 0.3F, 0.0F, 0.0F, 0.0F, Y - 1.0F, 1.0F, 1.0F, 1.0F, 0.0F, 0.0F};
}

enum class Law { uniaxial, plate, shell_strip, plane_stress_bar };

struct FlowCase {
  const char* name;
  Law law;
  double phi;         // friction angle of the row (degrees); the bar is von Mises
  double shear;       // shear strain per axial strain of the increment (uniaxial law only)
  float E;
  double yield_strains;  // size of the compressive increment in yield strains s0/E
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

// Steady plastic flow under a straight strain path of axial compression, compression positive,
// with s0 = C + K the strength at zero mean stress and M the slope of the meridian (g = 1):
// - uniaxial stress (beam condition 3), the lateral stresses 0: F = q - s0 - M p with q = X and
//   p = X/3 gives X = s0/(1 - M/3); with shear strain gamma per axial strain e and M = 0 the plastic
//   strain rate (X/q, 3 tau/q) follows the strain path, so tau = X gamma/(3 e) and X^2 + 3 tau^2 = s0^2;
// - a plate strip (beam condition 2, the shell strip wall, the plane-stress bar): no stress through
//   the depth and no strain across the width, whose stress Y the flow sets by dF/dY = 0:
//   2Y - X = 2 q M/3 and q^2 = X^2 - X Y + Y^2 give q = (sqrt(3)/2) X / sqrt(1 - M^2/9) and, with
//   q = s0 + M (X + Y)/3, X = s0 / ((sqrt(3)/2) sqrt(1 - M^2/9) - M/2), Y = X/2 + q M/3.
struct SteadyFlow {
  double X = 0.0;    // axial compression
  double Y = 0.0;    // compression across the width
  double tau = 0.0;  // shear stress (tension-positive sign convention of the strain)
};

SteadyFlow steady_flow(Law law, double s0, double M, double shear) {
  SteadyFlow f;
  if (law == Law::uniaxial) {
    if (shear == 0.0) {
      f.X = s0 / (1.0 - M / 3.0);
    } else {
      f.X = s0 / std::sqrt(1.0 + shear * shear / 3.0);
      f.tau = f.X * shear / 3.0;
    }
    return f;
  }
  const double root = std::sqrt(1.0 - M * M / 9.0);
  f.X = s0 / (std::sqrt(3.0) / 2.0 * root - M / 2.0);
  const double q = std::sqrt(3.0) / 2.0 * f.X / root;
  f.Y = f.X / 2.0 + q * M / 3.0;
  return f;
}

class StiffWeakSection : public kolv::beam_test::BeamKernelTest, public ::testing::WithParamInterface<FlowCase> {
 protected:
  StiffWeakSection() {
    s.CONTROL.NLOPT = 1;
    for (int p = 1; p <= 50; ++p) state.sptm(5, p, 1) = 1.0e6F;
  }
};

TEST_P(StiffWeakSection, IncrementOfManyYieldStrainsEndsInSteadyFlow) {
  const FlowCase& c = GetParam();
  const kolv::MaterialRow row =
      c.law == Law::plane_stress_bar ? von_mises_row(c.E, 20.0F) : soil_row(c.E, c.phi, 10.0);
  const double s0 = static_cast<double>(row[3]) + static_cast<double>(row[5]) + (c.law == Law::plane_stress_bar ? 1.0 : 0.0);
  const double M = row[4];
  const double de = -c.yield_strains * s0 / static_cast<double>(c.E);
  const double dg = -de * c.shear;
  const SteadyFlow expected = steady_flow(c.law, s0, M, c.shear);
  kolv::BeamKernelContext k = context();
  // What the law stores: axial stress, the stress across the width (where the law keeps it), shear
  // stress, the state code less 1 and the axial strain; and the stress rate along the path from the
  // tangent.
  double sigma = 0.0;
  double lateral = -expected.Y;
  double tau = 0.0;
  double flag = 0.0;
  double strain = 0.0;
  double rate = 0.0;
  switch (c.law) {
    case Law::uniaxial:
    case Law::plate: {
      s.CONTROL.KTYPEB = c.law == Law::uniaxial ? 3 : 2;
      s.MATTAB.BMAT[1] = row;
      Tangent2 D;
      kolv::MODLB(k, 1, 1, 1, de, dg, 0.8F, D, 1, 0);
      sigma = state.sptm(2, 1, 1);
      tau = state.sptm(3, 1, 1);
      lateral = state.sptm(4, 1, 1);
      flag = state.sptm(1, 1, 1);
      strain = state.epsm(1, 1, 1);
      rate = D(1, 1) * de + D(1, 2) * dg;
      EXPECT_FLOAT_EQ(state.epsm(2, 1, 1), static_cast<float>(dg));
      break;
    }
    case Law::shell_strip: {
      // The wall of a strip: meridional compression with the hoop strain held.
      s.MATTAB.BMAT[1] = row;
      Tangent3 D;
      kolv::MODLB_A(k, 1, 1, 1, de, 0.0, 0.0, 0.8F, D, 1, 0, 1.0);
      sigma = state.sptm(2, 1, 1);
      lateral = state.sptm(4, 1, 1);
      flag = state.sptm(1, 1, 1);
      strain = state.epsm(1, 1, 1);
      rate = D(1, 1) * de;
      EXPECT_EQ(state.epsm(3, 1, 1), 0.0F);
      break;
    }
    case Law::plane_stress_bar: {
      // The update in plane stress holds the strain across the width as well; the bar does not keep
      // the stress there.
      s.MATTAB.RMAT[2] = row;
      Tangent2 D;
      kolv::MODLB(k, 3, 1, 1, de, 0.0, 0.8F, D, 0, 2);
      sigma = state.sptr(2, 1, 1);
      flag = state.sptr(1, 1, 1);
      strain = state.epsr(1, 1, 1);
      rate = D(1, 1) * de;
      break;
    }
  }
  EXPECT_EQ(flag, 1.0);  // yielding
  EXPECT_NEAR(sigma, -expected.X, 1e-4 * expected.X);
  EXPECT_NEAR(lateral, -expected.Y, 1e-4 * expected.X);
  EXPECT_NEAR(tau, expected.tau, 1e-4 * expected.X);
  EXPECT_FLOAT_EQ(static_cast<float>(strain), static_cast<float>(de));
  // Perfect plasticity: the flow's tangent gives no stress rate along its own path.
  EXPECT_TRUE(std::isfinite(rate));
  EXPECT_LT(std::fabs(rate), 1e-6 * static_cast<double>(c.E) * std::fabs(de)) << rate;
}

INSTANTIATE_TEST_SUITE_P(
    Flows, StiffWeakSection,
    ::testing::Values(FlowCase{"UniaxialCohesive", Law::uniaxial, 0.0, 0.0, 1.0e8F, 1.0e3},
                      FlowCase{"UniaxialFrictional", Law::uniaxial, 30.0, 0.0, 1.0e8F, 1.0e5},
                      FlowCase{"UniaxialWithShear", Law::uniaxial, 0.0, 0.3, 1.0e8F, 1.0e3},
                      FlowCase{"UniaxialWithShearLargestModulus", Law::uniaxial, 0.0, 0.3, 3.4e38F, 1.0e5},
                      FlowCase{"PlateCohesive", Law::plate, 0.0, 0.0, 1.0e8F, 1.0e3},
                      FlowCase{"PlateFrictional", Law::plate, 30.0, 0.0, 1.0e8F, 1.0e3},
                      FlowCase{"PlateFrictionalLargestModulus", Law::plate, 30.0, 0.0, 3.4e38F, 1.0e5},
                      FlowCase{"ShellStripFrictional", Law::shell_strip, 30.0, 0.0, 1.0e8F, 1.0e5},
                      FlowCase{"PlaneStressBar", Law::plane_stress_bar, 0.0, 0.0, 2.0e8F, 1.0e3}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

// An increment that the stress-point update takes onto the surface in one call (about a yield strain
// of a cohesive material, with shear, under each out-of-plane rule) is that call's result to the bit,
// so that the points of ordinary sections keep their results.
TEST(SectionStressUpdate, IncrementEndingOnTheSurfaceIsTheUpdateOfOneCall) {
  const kolv::MaterialRow row = soil_row(3.0e7F, 0.0, 1000.0);
  const double ey = (static_cast<double>(row[3]) + static_cast<double>(row[5])) / 3.0e7;
  struct Leg {
    double de, dg;
  };
  for (const int KTYPE : {1, 2, 3}) {
    SCOPED_TRACE(KTYPE);
    kolv::MATCUR one;
    kolv::MATCUR controlled;
    int code_one = kolv::yield_elastic;
    int code = kolv::yield_elastic;
    kolv::Vec4 EPS_one{}, SIG_one{}, EPS{}, SIG{};
    double TLIM_one = 1.0e6;
    double TLIM = 1.0e6;
    // Onto the surface, along it, and back into the elastic range.
    for (const auto& [leg, yields] : {std::pair{Leg{-1.5 * ey, 0.3 * ey}, true}, std::pair{Leg{-1.0 * ey, -0.5 * ey}, true},
                                      std::pair{Leg{1.5 * ey, 0.0}, false}}) {
      one.load(row);
      controlled.load(row);
      kolv::Vec4 DEPS_one = {leg.de, 0.0, leg.dg, 0.0};
      kolv::Vec4 DEPS = DEPS_one;
      kolv::Matrix4 D_one;
      kolv::Matrix4 D;
      kolv::MAT2D(one, code_one, EPS_one, DEPS_one, SIG_one, KTYPE, D_one, 1, TLIM_one, 0.8);
      ASSERT_TRUE(kolv::ends_on_surface(one, code_one, SIG_one));
      kolv::section_stress_update(controlled, code, EPS, DEPS, SIG, KTYPE, D, 1, TLIM, 0.8);
      EXPECT_EQ(code_one, yields ? kolv::yield_shear : kolv::yield_elastic);
      EXPECT_EQ(code, code_one);
      EXPECT_EQ(SIG, SIG_one);
      EXPECT_EQ(EPS, EPS_one);
      EXPECT_EQ(DEPS, DEPS_one);
      EXPECT_EQ(TLIM, TLIM_one);
      for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(D.v[i], D_one.v[i]) << i;
    }
  }
}

}  // namespace
