// The displacement update after a solution, the node update and the rewrite of the element records
// in geometric analyses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver_test_support.hpp"

namespace {

TEST(DisplacementUpdate, CorrectionIsAddedToTheAccumulatedDisplacements) {
  const std::vector<double> RLOAD = {0.5, -1.0e-3, 1.0 / 3.0};
  std::vector<float> DU(3, 9.0F);
  std::vector<float> TU = {1.0F, 1.0F, 1.0F};
  kolv::UPDAT(0, 0, 3, DU, TU, RLOAD);
  EXPECT_EQ(DU, (std::vector<float>{0.5F, -1.0e-3F, 1.0F / 3.0F}));
  EXPECT_EQ(TU, (std::vector<float>{1.5F, 1.0F - 1.0e-3F, 1.0F + 1.0F / 3.0F}));
}

TEST(DisplacementUpdate, FirstPassWithNkotypLeavesTheAccumulatedDisplacements) {
  const std::vector<double> RLOAD = {0.5, 2.0};
  std::vector<float> DU(2, 0.0F);
  std::vector<float> TU(2, 0.0F);
  kolv::UPDAT(1, 0, 2, DU, TU, RLOAD);
  EXPECT_EQ(DU, (std::vector<float>{0.5F, 2.0F}));
  EXPECT_EQ(TU, (std::vector<float>{0.0F, 0.0F}));
  kolv::UPDAT(1, 1, 2, DU, TU, RLOAD);
  EXPECT_EQ(TU, (std::vector<float>{0.5F, 2.0F}));
}

TEST(NodeUpdate, NodesMoveByTheCorrectionOfTheirFreeDegreesOfFreedom) {
  // Node 1 free in x and y, node 2 fixed in x, node 3 fixed; rotations never move a node.
  const std::vector<std::int32_t> ID = {1, 0, 0, 2, 3, 0, 4, 5, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<float> DU = {0.1F, 0.2F, 0.3F, 9.0F, 9.0F};
  std::vector<float> X = {1.0F, 2.0F, 3.0F};
  std::vector<float> Y = {0.0F, 0.0F, 0.0F};
  kolv::UPCOR(3, 5, X, Y, DU, ID);
  EXPECT_EQ(X, (std::vector<float>{1.1F, 2.0F, 3.0F}));
  EXPECT_EQ(Y, (std::vector<float>{0.2F, 0.3F, 0.0F}));
}

class RecordRewrite : public kolv::solver_test::SolverTest {
 protected:
  RecordRewrite() {
    s.T9.open("T9.TMP", kolv::element_record_bytes, true);
    s.T15.open("T15.TMP", kolv::element_record_bytes, true);
  }
};

// A triangle with mid-side nodes in positions 5 and 7, a beam from (0, 0) to (3, 4), a dummy
// continuum element and a truss; then nodes move and the records are rewritten.
TEST_F(RecordRewrite, RecordsTakeTheCurrentCoordinates) {
  kolv::ContinuumRecord triangle;
  triangle.NEL = 1;
  triangle.NNODE = 5;
  triangle.MIDLST = {5, 7, 0, -1};
  triangle.NODES = {1, 2, 3, 0, 4, 0, 5, 0};
  kolv::BeamRecord beam;
  beam.NEL = 2;
  beam.NODEI = 6;
  beam.NODEJ = 7;
  beam.XLEN = 5.0F;
  kolv::ContinuumRecord dummy;
  dummy.NEL = -3;
  dummy.XY[0] = 42.0F;
  kolv::TrussRecord truss;
  truss.NEL = 4;
  truss.NODEI = 1;
  truss.NODEJ = 2;
  truss.A = 7.0F;
  kolv::write_element_record(s.T9, triangle);
  kolv::write_element_record(s.T9, beam);
  kolv::write_element_record(s.T9, dummy);
  kolv::write_element_record(s.T9, truss);

  std::vector<float> X = {0.0F, 2.0F, 0.0F, 1.0F, 0.0F, 0.0F, 4.0F};
  std::vector<float> Y = {0.0F, 0.0F, 2.0F, 0.0F, 1.0F, 0.0F, 5.0F};  // node J moved by (1, 1)
  const std::vector<std::int32_t> ITYPE = {1, 2, -1, 3};
  kolv::UPEGM(s, X, Y, 7, ITYPE, 4, 9, 15);

  s.T9.rewind();
  kolv::ContinuumRecord t;
  kolv::BeamRecord b;
  kolv::ContinuumRecord d;
  kolv::TrussRecord r;
  ASSERT_TRUE(kolv::read_element_record(s.T9, t));
  ASSERT_TRUE(kolv::read_element_record(s.T9, b));
  ASSERT_TRUE(kolv::read_element_record(s.T9, d));
  ASSERT_TRUE(kolv::read_element_record(s.T9, r));
  // The corners, then the nodes of positions 5 and 7.
  EXPECT_EQ(std::vector<float>(t.XY.begin(), t.XY.begin() + 10),
            (std::vector<float>{0.0F, 0.0F, 2.0F, 0.0F, 0.0F, 2.0F, 1.0F, 0.0F, 0.0F, 1.0F}));
  EXPECT_FLOAT_EQ(b.XLEN, std::sqrt(41.0F));
  EXPECT_FLOAT_EQ(b.COSA, 4.0F / std::sqrt(41.0F));
  EXPECT_FLOAT_EQ(b.SINA, 5.0F / std::sqrt(41.0F));
  EXPECT_EQ(b.XI, 0.0F);
  EXPECT_EQ(b.YI, 0.0F);
  EXPECT_EQ(d.NEL, -3);
  EXPECT_EQ(d.XY[0], 42.0F);
  EXPECT_EQ(r.A, 7.0F);
  EXPECT_EQ(s.T9.record_count(), 4U);
}

TEST(BeamAxis, LengthCosinesAndFirstNode) {
  const std::vector<float> X = {0.0F, 3.0F};
  const std::vector<float> Y = {0.0F, 4.0F};
  float XLEN = 0, COSA = 0, SINA = 0, XI = 9, YI = 9;
  kolv::NEWCD(X, Y, 2, 1, 2, XLEN, COSA, SINA, XI, YI);
  EXPECT_EQ(XLEN, 5.0F);
  EXPECT_FLOAT_EQ(COSA, 0.6F);
  EXPECT_FLOAT_EQ(SINA, 0.8F);
  EXPECT_EQ(XI, 0.0F);
  EXPECT_EQ(YI, 0.0F);
}

}  // namespace
