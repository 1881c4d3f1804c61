// The sampling points of a beam: the strain-displacement rows along the axis, the stiffness of one
// point, the layer positions of a section and the deformed axis.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "beam_test_support.hpp"

namespace {

using kolv::StrainRows;

struct RowCase {
  int NDOF;
  double xi;
  std::array<double, 9> b;
  std::array<double, 9> s;
};

TEST(BeamStrainRows, RowsAtTheEndsAndTheMiddle) {
  // L = 2, y = 0.5: bending entries (6 - 12 xi) y/L^2, (4 - 6 xi) y/L, (2 - 6 xi) y/L; axial -1/L, 1/L
  // (six freedoms) or (4 xi - 3)/L, (4 xi - 1)/L, (4 - 8 xi)/L (nine); y/L = 0.25 for the shear
  // rotations, whose shear entries are 1 - xi and xi.
  const RowCase cases[] = {
      {6, 0.0, {-0.5, 0.75, 1.0, 0.5, -0.75, 0.5, 0, 0, 0}, {}},
      {6, 0.5, {-0.5, 0.0, 0.25, 0.5, 0.0, -0.25, 0, 0, 0}, {}},
      {6, 1.0, {-0.5, -0.75, -0.5, 0.5, 0.75, -1.0, 0, 0, 0}, {}},
      {9, 0.0, {-1.5, 0.75, 1.0, -0.5, -0.75, 0.5, 2.0, -0.25, 0.25}, {0, 0, 0, 0, 0, 0, 0, 1.0, 0.0}},
      {9, 0.5, {-0.5, 0.0, 0.25, 0.5, 0.0, -0.25, 0.0, -0.25, 0.25}, {0, 0, 0, 0, 0, 0, 0, 0.5, 0.5}},
      {9, 1.0, {0.5, -0.75, -0.5, 1.5, 0.75, -1.0, -2.0, -0.25, 0.25}, {0, 0, 0, 0, 0, 0, 0, 0.0, 1.0}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "NDOF " << c.NDOF << " xi " << c.xi);
    StrainRows B;
    kolv::BMTXB(B, c.xi, 0.5, c.NDOF, 2.0);
    for (int j = 1; j <= 9; ++j) {
      EXPECT_NEAR(B(1, j), c.b[static_cast<std::size_t>(j - 1)], 1e-15) << "b" << j;
      EXPECT_NEAR(B(2, j), c.s[static_cast<std::size_t>(j - 1)], 1e-15) << "s" << j;
    }
  }
  // Entries that a row does not define keep their values.
  StrainRows B;
  B(1, 7) = 3.0;
  B(2, 2) = 4.0;
  kolv::BMTXB(B, 0.25, 1.0, 6, 1.0);
  EXPECT_EQ(B(1, 7), 3.0);
  EXPECT_EQ(B(2, 2), 4.0);
}

TEST(BeamStrainRows, PointStiffnessIsRowsTimesTangentTimesRows) {
  StrainRows B;
  kolv::BMTXB(B, 0.3, 0.2, 9, 1.5);
  kolv::Tangent2 D;
  D(1, 1) = 200.0;
  D(2, 1) = 7.0;
  D(1, 2) = 7.0;
  D(2, 2) = 60.0;
  kolv::Matrix9 K;
  K(1, 1) = 1.0;  // added to
  kolv::ELSTF(9, B, D, K, 0.5);
  for (int i = 1; i <= 9; ++i) {
    for (int j = 1; j <= 9; ++j) {
      double k = 0.0;
      for (int a = 1; a <= 2; ++a) {
        for (int c = 1; c <= 2; ++c) k += B(a, i) * D(a, c) * B(c, j);
      }
      EXPECT_NEAR(K(i, j), 0.5 * k + (i == 1 && j == 1 ? 1.0 : 0.0), 1e-12) << i << "," << j;
    }
  }
}

class BeamLayers : public kolv::beam_test::BeamKernelTest {};

TEST_F(BeamLayers, EqualLayersSkipAZoneWithoutLayers) {
  // Zones of 0.2, 0.1 and 0.3 with 2, 0 and 3 layers below a top face at 0.3: zone 2 takes no room,
  // so the layers of zone 1 are 0.1 thick from -0.2 and those of zone 3 0.1 thick from 0.
  record.YTOP = 0.3F;
  record.THZ = {0.2F, 0.1F, 0.3F};
  record.NLAY = {2, 0, 3};
  record.MATZ = {4, 0, 6};
  record.WZ = {1.5F, 1.0F, 2.5F};
  record.LAYMOD = 1;
  auto c = context();
  const double expected_y[] = {-0.15, -0.05, 0.05, 0.15, 0.25};
  for (int l = 1; l <= 5; ++l) {
    double y = 0.0;
    double t = 0.0;
    int m = 0;
    double b = 0.0;
    kolv::BMPOINT(c, l, y, t, m, b);
    EXPECT_NEAR(y, expected_y[l - 1], 1e-7) << l;
    EXPECT_NEAR(t, 0.1, 1e-7) << l;
    EXPECT_EQ(m, l <= 2 ? 4 : 6);
    EXPECT_EQ(b, l <= 2 ? 1.5 : 2.5);
  }
  EXPECT_EQ(record.THZ[1], 0.0F);
}

TEST_F(BeamLayers, ZoneGaussPointsAsLayers) {
  // Two zones of 0.4 and 0.2 below a top face at 0.1, two Gauss points in zone 1 and one in zone 3:
  // zone 1 is centred 0.2 + 0.2 below the top, its points lie +-0.57735 x 0.2 about it, weight 1
  // times the half thickness; zone 3's single point is its centre with the whole thickness.
  record.YTOP = 0.1F;
  record.THZ = {0.4F, 0.0F, 0.2F};
  record.NLAY = {2, 0, 1};
  record.MATZ = {1, 0, 2};
  record.LAYMOD = 0;
  auto c = context();
  const double y1[] = {-0.3 - 0.57735 * 0.2, -0.3 + 0.57735 * 0.2, 0.0};
  const double t1[] = {0.2, 0.2, 0.2};
  for (int l = 1; l <= 3; ++l) {
    double y = 0.0;
    double t = 0.0;
    int m = 0;
    double b = 0.0;
    kolv::BMPOINT(c, l, y, t, m, b);
    EXPECT_NEAR(y, y1[l - 1], 1e-7) << l;
    EXPECT_NEAR(t, t1[l - 1], 1e-7) << l;
  }
}

TEST(BeamAxis, DeformedAxisOfARotatedBeam) {
  // A beam of length 2 along x from (1, 1): end J moves by (-2, 2) to (1, 3), end I stays: the new
  // axis points along y with length 2; a stretch of end J along the old axis lengthens it.
  float COSA = 0.0F;
  float SINA = 0.0F;
  float L = 2.0F;
  kolv::NEWANG(COSA, SINA, 1.0F, 1.0F, 1.0F, 0.0F, L, {0, 0, 0, -2.0, 2.0, 0, 0, 0, 0});
  EXPECT_NEAR(COSA, 0.0F, 1e-7F);
  EXPECT_NEAR(SINA, 1.0F, 1e-7F);
  EXPECT_NEAR(L, 2.0F, 1e-6F);
  L = 2.0F;
  kolv::NEWANG(COSA, SINA, 1.0F, 1.0F, 1.0F, 0.0F, L, {0.5, 0.5, 0, 1.5, 0.5, 0, 0, 0, 0});
  EXPECT_NEAR(L, 3.0F, 1e-6F);
  EXPECT_NEAR(COSA, 1.0F, 1e-7F);
}

}  // namespace
