// The displacement output of a print step, line by line, and the displacements of embedded truss
// ends that stand in for their nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "solver_test_support.hpp"

namespace {

using kolv::solver_test::lines_of;

class DisplacementOutput : public kolv::solver_test::SolverTest {
 protected:
  DisplacementOutput() {
    s.ERROR_TMP.open("ERROR.TMP");
    s.result_unit(7).open(kolv::map_file_name("..\\DISPLT.DAT"));
    s.T9.open("T9.TMP", kolv::element_record_bytes, true);
  }
  std::vector<std::string> written() {
    s.result_unit(7).close();
    return lines_of(kolv::test::TempProject::read(project.project() / "DISPLT.DAT"));
  }
};

// Four nodes, the fourth a mid-side node (NCORN 3), renumbered: user node 1 is internal node 3 (all
// fixed), user 2 internal 1 (x, y free, rotation fixed), user 3 internal 2, an embedded truss end.
TEST_F(DisplacementOutput, PrintStepBlockInTheLayoutOfTheFile) {
  s.INTRULE.NCORN = 3;
  const std::vector<std::int32_t> ID = {1, 3, 0, 5,   // x
                                        2, 0, 0, 6,   // y
                                        0, 4, 0, 0,   // rotation
                                        0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<std::int32_t> JNT = {3, 1, 2, 4};
  const std::vector<float> TU = {0.5F, -0.25F, 1.5e-3F, 2.0F, 7.0F, 8.0F};
  kolv::ADD_TRUS_DISP(s, 2, {0.125F, -0.0625F});
  kolv::DPRINT(s, 1, ID, TU, 6, 4, 11, 1, JNT);  // not an output step: nothing
  kolv::DPRINT(s, 0, ID, TU, 6, 4, 12, 1, JNT);
  EXPECT_EQ(written(), (std::vector<std::string>{
                           "\f",
                           "",
                           "  Nodal Displacements",
                           "  at Load Step =        12.",
                           "",
                           "",
                           "",
                           "",
                           " Node No         X-displ        Y-displ       Z-rotation ",
                           "",
                           "      1       0.00000E+00    0.00000E+00    0.00000E+00",
                           "      2       0.50000E+00   -0.25000E+00    0.00000E+00",
                           "      3       0.12500E+00   -0.62500E-01    0.00000E+00",
                       }));
}

TEST_F(DisplacementOutput, WithoutRenumberingTheUserNumberIsTheInternalOne) {
  s.INTRULE.NCORN = 2;
  const std::vector<std::int32_t> ID = {1, 0, 0, 2, 3, 0, 0, 0, 0, 0};
  const std::vector<float> TU = {1.0F, -2.0F, 0.001F};
  kolv::DPRINT(s, 0, ID, TU, 3, 2, 1, 0, {});
  const std::vector<std::string> lines = written();
  ASSERT_EQ(lines.size(), 12U);
  EXPECT_EQ(lines[10], "      1       0.10000E+01    0.00000E+00    0.10000E-02");
  EXPECT_EQ(lines[11], "      2       0.00000E+00   -0.20000E+01    0.00000E+00");
}

// A truss with bond slip whose end I lies in host element 4: its displacement is the mean of four
// host nodes (shape values 0.25) plus the slip of the end; end J is a plain node.
kolv::TrussRecord embedded_truss(int node_I, float first_value) {
  kolv::TrussRecord r;
  r.NEL = 9;
  r.NODEI = node_I;
  r.NODEJ = 8;
  r.ME = 1;
  r.MS = 1;
  r.IHOST1 = 4;
  r.SN1 = {0.25F, 0.25F, 0.25F, 0.25F, 0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    r.LM[static_cast<std::size_t>(k)] = k + 1;      // x of the host nodes
    r.LM[static_cast<std::size_t>(8 + k)] = k + 5;  // y of the host nodes
  }
  r.LM[16] = 11;
  r.LM[24] = 12;
  r.LM[32] = 9;   // slip of end I in x
  r.LM[33] = 10;  // and in y
  r.SN2[0] = first_value;
  return r;
}

TEST_F(DisplacementOutput, EmbeddedEndTakesItsHostsDisplacementAndItsSlip) {
  std::vector<float> TU(12);
  for (std::size_t i = 0; i < TU.size(); ++i) TU[i] = static_cast<float>(i + 1);
  kolv::TrussRecord plain;
  plain.NEL = 10;
  plain.NODEI = 1;
  plain.NODEJ = 2;
  kolv::write_element_record(s.T9, embedded_truss(7, 0.0F));
  kolv::write_element_record(s.T9, plain);
  kolv::TrussRecord second = embedded_truss(7, 0.0F);
  second.SN1 = {1.0F, 0, 0, 0, 0, 0, 0, 0};
  kolv::write_element_record(s.T9, second);
  s.T9.rewind();
  for (int k = 0; k < 3; ++k) kolv::TRUSS_DISP(s, 9, 12, TU);
  // 0.25 (1+2+3+4) + 9 and 0.25 (5+6+7+8) + 10; the second truss of node 7 changes nothing.
  ASSERT_EQ(s.STEPVAR.NTDSP, 1);
  EXPECT_EQ(s.STEPVAR.NTDNOD[0], 7);
  EXPECT_EQ(s.STEPVAR.TDSP[0], (std::array<float, 2>{11.5F, 16.5F}));
  EXPECT_EQ(s.T9.position(), 3U);
}

TEST_F(DisplacementOutput, ListHoldsFiveThousandTrussEnds) {
  for (int node = 1; node <= kolv::truss_end_capacity; ++node) kolv::ADD_TRUS_DISP(s, node, {0.0F, 0.0F});
  kolv::ADD_TRUS_DISP(s, 17, {1.0F, 1.0F});  // already there
  EXPECT_EQ(s.STEPVAR.NTDSP, kolv::truss_end_capacity);
  EXPECT_THROW(kolv::ADD_TRUS_DISP(s, kolv::truss_end_capacity + 1, {0.0F, 0.0F}), kolv::StopError);
  EXPECT_NE(message_file().find(" TOO MANY EMBEDDED TRUSS ENDS"), std::string::npos);
}

}  // namespace
