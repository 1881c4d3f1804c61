// Displacements of embedded truss ends from their hosts' nodes, by hand.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "solver/truss_displacements.hpp"

namespace {

// Host nodes with equations 1 to 4 (x) and 5 to 8 (y) at end I, equation 0 (fixed) at one place;
// a plain end J with equations 9 and 10; slip freedoms 11 to 14.
kolv::TrussRecord embedded_truss(int MS) {
  kolv::TrussRecord r;
  r.NODEI = 21;
  r.NODEJ = 22;
  r.ME = 1;
  r.MS = MS;
  r.IHOST1 = 3;
  r.SN1 = {0.1F, 0.2F, 0.3F, 0.4F, 0, 0, 0, 0};
  r.LM = {};
  for (int k = 0; k < 4; ++k) {
    r.LM[static_cast<std::size_t>(k)] = k + 1;
    r.LM[static_cast<std::size_t>(8 + k)] = k + 5;
  }
  r.LM[3] = 0;
  r.LM[16] = 9;
  r.LM[24] = 10;
  if (MS != 0) {
    for (int j = 0; j < 4; ++j) r.LM[static_cast<std::size_t>(32 + j)] = 11 + j;
  }
  return r;
}

const std::vector<float> TU = {1.0F, 2.0F, 3.0F, 4.0F, 10.0F, 20.0F, 30.0F, 40.0F, 7.0F, 8.0F, 0.5F, -0.5F, 9.0F, 9.0F};

TEST(TrussEndDisplacements, EmbeddedEndFollowsItsHostNodes) {
  std::array<kolv::TrussEndDisplacement, 2> ends{};
  ASSERT_EQ(kolv::embedded_end_displacements(embedded_truss(0), TU, ends), 1U);
  EXPECT_EQ(ends[0].node, 21);
  // x: 0.1*1 + 0.2*2 + 0.3*3 + 0.4*0 (fixed); y: 0.1*10 + 0.2*20 + 0.3*30 + 0.4*40.
  EXPECT_FLOAT_EQ(ends[0].ux, 1.4F);
  EXPECT_FLOAT_EQ(ends[0].uy, 30.0F);
}

TEST(TrussEndDisplacements, BondSlipAddsTheSlipOfTheEnd) {
  kolv::TrussRecord r = embedded_truss(1);
  r.IHOST2 = 4;
  r.SN2 = {1.0F, 0, 0, 0, 0, 0, 0, 0};
  std::array<kolv::TrussEndDisplacement, 2> ends{};
  ASSERT_EQ(kolv::embedded_end_displacements(r, TU, ends), 2U);
  EXPECT_FLOAT_EQ(ends[0].ux, 1.9F);
  EXPECT_FLOAT_EQ(ends[0].uy, 29.5F);
  EXPECT_EQ(ends[1].node, 22);
  EXPECT_FLOAT_EQ(ends[1].ux, 7.0F + 9.0F);
  EXPECT_FLOAT_EQ(ends[1].uy, 8.0F + 9.0F);
}

TEST(TrussEndDisplacements, PlainTrussHasNone) {
  kolv::TrussRecord r = embedded_truss(0);
  r.ME = 0;
  std::array<kolv::TrussEndDisplacement, 2> ends{};
  EXPECT_EQ(kolv::embedded_end_displacements(r, TU, ends), 0U);
}

}  // namespace
