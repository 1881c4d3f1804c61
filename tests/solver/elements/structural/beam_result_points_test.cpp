// The beam kernels with results at the element middle (IBMPT 1) and at the stations: the internal
// forces of a linear section come out as the stiffness times the displacements for every kernel,
// so that a linear beam is in equilibrium after one solution whatever points the output prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "beam_test_support.hpp"
#include "solver/shell_strip.hpp"

namespace {

using kolv::BeamRecord;
using kolv::Matrix9;
using kolv::Vec9;

struct KernelCase {
  const char* name;
  kolv::BeamKernel kernel;
  int KBEAM;
  float SHRK;  // the elastic kernels take the closed form at or below 0
};

struct ResultPointCase {
  KernelCase kernel;
  int NGPB;
  int IBMPT;
};

void PrintTo(const ResultPointCase& c, std::ostream* os) {
  *os << c.kernel.name << ", " << c.NGPB << " stations, IBMPT " << c.IBMPT;
}

class LinearKernel : public kolv::beam_test::BeamKernelTest, public ::testing::WithParamInterface<ResultPointCase> {};

TEST_P(LinearKernel, ForcesAreTheStiffnessTimesTheDisplacements) {
  // One element of length 2 with an elastic section of four layers (0.3 by 0.4, E 3e7), from a
  // state at rest; as a beam along x, as a shell strip along a cone from radius 3 at (0.6, 0.8). The
  // increments bend, stretch and turn it at once, so that the curvature varies along the axis: the
  // forces are -K U to the rounding of the stored single-precision stresses. (With the state of the
  // middle serving every station, IBMPT 1 gave the forces of the mean curvature instead.)
  const ResultPointCase& c = GetParam();
  s.CONTROL.KBEAM = c.kernel.KBEAM;
  using namespace kolv::beam_test::section;
  s.MATTAB.BMAT[1] = kolv::beam_test::elastic_material(static_cast<float>(E), static_cast<float>(nu));
  s.MATTAB.RMAT[1] = kolv::beam_test::elastic_material(static_cast<float>(E), static_cast<float>(nu));
  const bool strip = c.kernel.KBEAM == 3;
  record = kolv::beam_test::test_beam(1, 1, 2, kolv::beam_test::layered, c.NGPB);
  record.SHRK = c.kernel.SHRK;
  record.NDOF = 6;
  record.XLEN = 2.0F;
  record.COSA = strip ? 0.6F : 1.0F;
  record.SINA = strip ? 0.8F : 0.0F;
  record.XI = 3.0F;
  record.MATR = 1;
  const Vec9 U = {1e-4, -2e-4, 3e-4, 2e-4, 1e-4, -1e-4, 0, 0, 0};
  Vec9 F;
  Matrix9 K;
  kolv::BeamKernelContext context = this->context();
  c.kernel.kernel(context, U, F, K, c.IBMPT, kolv::condensed_from(record.ITYPB));
  double scale = 0.0;
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) scale = std::max(scale, std::fabs(K(i, j)));
  }
  for (int i = 1; i <= 6; ++i) {
    double KU = 0.0;
    for (int j = 1; j <= 6; ++j) KU += K(i, j) * U[static_cast<std::size_t>(j - 1)];
    EXPECT_NEAR(F[static_cast<std::size_t>(i - 1)], -KU, 1e-6 * scale * 3e-4) << "freedom " << i;
  }
  // Every station keeps a state: the top layer's upper point is strained at each row.
  for (int row = 1; row <= c.NGPB; ++row) EXPECT_NE(state.epsm(1, 8, row), 0.0F) << "row " << row;
}

std::vector<ResultPointCase> result_point_cases() {
  const KernelCase kernels[] = {
      {"Layered", kolv::BELEM, 0, 0.8333333F},
      {"LayeredWithMaterialHistories", kolv::BELEM, 1, 0.8333333F},
      {"ElasticIntegrated", kolv::BELEM_E, 2, 0.8333333F},
      {"ElasticClosedForm", kolv::BELEM_E, 2, -1.0F},
      {"Strip", kolv::BELEM_A, 3, 0.8333333F},
      {"ElasticStripIntegrated", kolv::BELEM_AE, 3, 0.8333333F},
      {"ElasticStripClosedForm", kolv::BELEM_AE, 3, -1.0F},
  };
  std::vector<ResultPointCase> cases;
  for (const KernelCase& k : kernels) {
    for (const int NGPB : {3, 5}) {
      for (const int IBMPT : {0, 1}) cases.push_back({k, NGPB, IBMPT});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kernels, LinearKernel, ::testing::ValuesIn(result_point_cases()),
                         [](const ::testing::TestParamInfo<ResultPointCase>& info) {
                           const ResultPointCase& c = info.param;
                           return std::string(c.kernel.name) + std::to_string(c.NGPB) + "Stations" +
                                  (c.IBMPT == 1 ? "ResultsAtTheMiddle" : "ResultsAtTheStations");
                         });

}  // namespace
