// The linear-elastic beam: its closed-form stiffness for beams of six and nine freedoms, links and
// springs, the end forces it accumulates, and its section law.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "beam_test_support.hpp"

namespace {

using kolv::Matrix9;

class ClosedForm : public kolv::beam_test::BeamKernelTest {
 protected:
  ClosedForm() {
    // E 3e7, A 0.12, I 0.0016, nu 0.25 over a length of 2; shear factor -5/6 (closed form).
    record.BPROP = {0, 0, 0, 0.12F, 0.0016F, 3.0e7F, 0.25F};
    record.XLEN = 2.0F;
    record.SHRK = -0.8333333F;
    record.NDOF = 6;
  }
  Matrix9 stiffness(float f = 1.0F) {
    Matrix9 K;
    auto c = context();
    kolv::BMSTIF(c, K, f);
    return K;
  }
  static constexpr double E = 3.0e7;
  const double A = 0.12F;
  const double I = 0.0016F;
  static constexpr double L = 2.0;
};

TEST_F(ClosedForm, SixFreedomBeam) {
  const Matrix9 K = stiffness();
  const double EA = E * A / L;
  const double EI = E * I;
  const struct {
    int i, j;
    double v;
  } entries[] = {{1, 1, EA},          {1, 4, -EA},          {4, 4, EA},           {2, 2, 12 * EI / (L * L * L)},
                 {2, 3, 6 * EI / (L * L)}, {2, 5, -12 * EI / (L * L * L)}, {2, 6, 6 * EI / (L * L)},
                 {3, 3, 4 * EI / L}, {3, 5, -6 * EI / (L * L)}, {3, 6, 2 * EI / L}, {5, 5, 12 * EI / (L * L * L)},
                 {5, 6, -6 * EI / (L * L)}, {6, 6, 4 * EI / L}, {1, 2, 0.0}, {3, 4, 0.0}};
  for (const auto& e : entries) {
    EXPECT_NEAR(K(e.i, e.j), e.v, 1e-12 * std::fabs(e.v) + 1e-9) << e.i << "," << e.j;
    EXPECT_EQ(K(e.j, e.i), K(e.i, e.j));
  }
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(K(i, 7), 0.0);
    EXPECT_EQ(K(8, i), 0.0);
  }
  // The modulus factor scales everything.
  EXPECT_NEAR(stiffness(0.5F)(3, 3), 2 * EI / L, 1e-9);
}

TEST_F(ClosedForm, NineFreedomBeamWithTheMagnitudeOfTheShearFactor) {
  // Axial block of freedoms 1, 4, 7: EA/(3L) [7 1 -8; 1 7 -8; -8 -8 16]. Shear: d = G L |s| A with
  // G = E/(2(1 + nu)); K88 = K99 = d/3 + EI/L, K89 = d/6 - EI/L; the coupling to the rotations +-EI/L.
  record.NDOF = 9;
  const Matrix9 K = stiffness();
  const double a = E * A / (3.0 * L);
  const int dofs[] = {1, 4, 7};
  const double block[3][3] = {{7, 1, -8}, {1, 7, -8}, {-8, -8, 16}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(K(dofs[r], dofs[c]), a * block[r][c], 1e-7 * a * 16) << r << c;
  }
  const double d = E / 2.5 * L * (5.0 / 6.0) * A;
  const double EI = E * I / L;
  EXPECT_NEAR(K(8, 8), d / 3 + EI, 1e-6 * d);
  EXPECT_NEAR(K(9, 9), d / 3 + EI, 1e-6 * d);
  EXPECT_NEAR(K(8, 9), d / 6 - EI, 1e-6 * d);
  EXPECT_GT(K(8, 8), EI);
  EXPECT_NEAR(K(3, 8), -EI, 1e-9);
  EXPECT_NEAR(K(3, 9), EI, 1e-9);
  EXPECT_NEAR(K(6, 8), EI, 1e-9);
  EXPECT_NEAR(K(9, 6), -EI, 1e-9);
}

TEST_F(ClosedForm, SpringsAndLinks) {
  const double EA = E * A / L;
  const double EI = E * I;
  const struct {
    int type, d;
    double k;
  } springs[] = {{11, 1, EA}, {12, 2, 12 * EI / (L * L * L)}, {13, 3, 4 * EI / L},
                 {-11, 4, EA}, {-12, 5, 12 * EI / (L * L * L)}, {-13, 6, 4 * EI / L}};
  for (const auto& sp : springs) {
    SCOPED_TRACE(sp.type);
    record.ITYPB = sp.type;
    const Matrix9 K = stiffness();
    for (int i = 1; i <= 9; ++i) {
      for (int j = 1; j <= 9; ++j) {
        if (i == sp.d && j == sp.d) {
          EXPECT_NEAR(K(i, j), sp.k, 1e-9 * sp.k);
        } else {
          EXPECT_EQ(K(i, j), 0.0);
        }
      }
    }
  }
  // A link couples the ends freedom by freedom with k1, k2, k3 of its zone-1 material.
  record.ITYPB = 3;
  record.MATZ = {7, 0, 0};
  s.MATTAB.BMAT[7] = {0, 0, 0, 0, 100.0F, 200.0F, 300.0F, 0, 0, 0, 0};
  const Matrix9 K = stiffness();
  for (int i = 1; i <= 3; ++i) {
    const double k = 100.0 * i;
    EXPECT_EQ(K(i, i), k);
    EXPECT_EQ(K(i + 3, i + 3), k);
    EXPECT_EQ(K(i, i + 3), -k);
    EXPECT_EQ(K(i + 3, i), -k);
  }
  EXPECT_EQ(K(1, 2), 0.0);
  EXPECT_EQ(K(3, 5), 0.0);
}

TEST_F(ClosedForm, PlateRuleCarriesThePlateModulus) {
  // Under beam condition 2 (a plate strip in plane strain) every entry of the closed form carries
  // E/(1 - nu^2) with the section's nu, as the section law gives its points: beams of six and nine
  // freedoms (the shear term included) and springs. A link keeps its own three stiffnesses.
  const double plate = 1.0 / (1.0 - 0.25 * 0.25);
  s.MATTAB.BMAT[7] = {0, 0, 0, 0, 100.0F, 200.0F, 300.0F, 0, 0, 0, 0};
  record.MATZ = {7, 0, 0};
  const struct {
    int ITYPB, NDOF;
    double factor;
  } cases[] = {{0, 6, plate}, {0, 9, plate}, {1, 6, plate}, {11, 6, plate}, {-13, 6, plate}, {3, 6, 1.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE("type " + std::to_string(k.ITYPB) + ", " + std::to_string(k.NDOF) + " freedoms");
    record.ITYPB = k.ITYPB;
    record.NDOF = k.NDOF;
    s.CONTROL.KTYPEB = 1;
    const Matrix9 plain = stiffness(0.5F);
    s.CONTROL.KTYPEB = 2;
    const Matrix9 K = stiffness(0.5F);
    double largest = 0.0;
    for (int i = 1; i <= 9; ++i) {
      for (int j = 1; j <= 9; ++j) {
        EXPECT_NEAR(K(i, j), k.factor * plain(i, j), 1e-12 * std::fabs(k.factor * plain(i, j))) << i << "," << j;
        largest = std::max(largest, std::fabs(K(i, j)));
      }
    }
    EXPECT_GT(largest, 0.0);
  }
  // The modulus of an axial spring under the plate rule, by hand: E f/(1 - nu^2) A/L.
  record.ITYPB = 11;
  EXPECT_NEAR(stiffness(0.5F)(1, 1), 0.5 * E * plate * A / L, 1e-9 * E * A / L);
}

TEST_F(ClosedForm, EndForcesAccumulateOverAllFreedoms) {
  // dF_i = sum over all nine freedoms of K(i, j) U(j): the internal freedoms couple into the ends.
  record.NDOF = 9;
  const Matrix9 K = stiffness();
  const kolv::Vec9 U = {1e-4, 2e-4, -1e-4, 3e-4, -2e-4, 5e-5, 1e-4, -3e-5, 2e-5};
  state.EFOR = {1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F};
  auto c = context();
  kolv::BMFORCE(c, U, K, 1.0F);
  for (int i = 1; i <= 6; ++i) {
    double sum = i;
    for (int j = 1; j <= 9; ++j) sum += K(i, j) * U[static_cast<std::size_t>(j - 1)];
    EXPECT_NEAR(state.EFOR[static_cast<std::size_t>(i - 1)], sum, 1e-6 * std::fabs(sum) + 1e-3) << i;
  }
  // A link takes the relative displacements, a spring its own component.
  record.ITYPB = 3;
  record.MATZ = {7, 0, 0};
  s.MATTAB.BMAT[7] = {0, 0, 0, 0, 100.0F, 200.0F, 300.0F, 0, 0, 0, 0};
  state.EFOR = {};
  kolv::BMFORCE(c, U, stiffness(), 1.0F);
  EXPECT_NEAR(state.EFOR[0], 100.0 * (1e-4 - 3e-4), 1e-8);
  EXPECT_NEAR(state.EFOR[3], -100.0 * (1e-4 - 3e-4), 1e-8);
  EXPECT_NEAR(state.EFOR[5], -300.0 * (-1e-4 - 5e-5), 1e-8);
  record.ITYPB = -12;
  state.EFOR = {};
  kolv::BMFORCE(c, U, stiffness(), 1.0F);
  EXPECT_NEAR(state.EFOR[4], 12.0 * E * I / (L * L * L) * -2e-4, 1e-3);
  EXPECT_EQ(state.EFOR[1], 0.0F);
}

TEST_F(ClosedForm, SectionLawOfTheElasticBeam) {
  // E' = E HVALO(1), divided by 1 - nu^2 in plane stress; G from the magnitude of the shear factor;
  // the yield flag keeps its integer part and Szz is cleared.
  s.MATTAB.BMAT[1] = kolv::beam_test::elastic_material(1000.0F, 0.25F);
  step.HVALO = {2.0F, 1.0F};
  s.CONTROL.KTYPEB = 2;
  state.sptm(1, 4, 2) = 1.0F;
  state.sptm(4, 4, 2) = 9.0F;
  state.sptm(5, 4, 2) = 7.0F;
  kolv::Tangent2 D;
  auto c = context();
  kolv::MODLB_E(c, 4, 2, 1e-3, 2e-3, D, 1, -0.5F);
  const double Ep = 2000.0 / (1.0 - 0.0625);
  EXPECT_NEAR(D(1, 1), Ep, 1e-9);
  EXPECT_NEAR(D(2, 2), 0.5 * Ep / 2.5, 1e-9);
  EXPECT_EQ(D(1, 2), 0.0);
  EXPECT_NEAR(state.sptm(2, 4, 2), Ep * 1e-3, 1e-4);
  EXPECT_NEAR(state.sptm(3, 4, 2), 0.5 * Ep / 2.5 * 2e-3, 1e-5);
  EXPECT_EQ(state.sptm(4, 4, 2), 0.0F);
  EXPECT_EQ(state.sptm(1, 4, 2), 1.0F);
  EXPECT_EQ(state.sptm(5, 4, 2), 7.0F);
  EXPECT_FLOAT_EQ(state.epsm(2, 4, 2), 2e-3F);
}

}  // namespace
