// The frame of the stress output: the headings of the element result files by the model's counts,
// the element loop that rereads every fixed record and state record and hands each element with
// its activity to the block writer of its kind, the quiet steps that are not output steps, and the
// plotting coordinates of beam points and truss ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "solver/stress_output.hpp"
#include "solver_test_support.hpp"

namespace {

using kolv::StressBlockCall;
using kolv::test::TempProject;

// What a block writer saw of one element.
struct Seen {
  int kind;
  int element;
  int step;
  bool dummy;
  bool inactive;
  std::size_t state_bytes;
  std::int32_t state_first_word;
  std::int32_t record_number;  // NEL of the record in the buffer of the kind
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{kind " << s.kind << ", element " << s.element << ", step " << s.step << ", dummy " << s.dummy
            << ", inactive " << s.inactive << ", " << s.state_bytes << " bytes, state " << s.state_first_word
            << ", record " << s.record_number << "}";
}

class StressOutput : public kolv::solver_test::SolverTest {
 protected:
  // A continuum element, a beam, a dummy truss and a truss activated at step 3, with their records
  // and states; the states begin with 100 plus the element's position.
  StressOutput() {
    s.ERROR_TMP.open("ERROR.TMP");
    s.T9.open("T9.TMP", kolv::element_record_bytes, true);
    s.T11.open("T11.TMP", kolv::state_record_bytes(2), true);
    s.SIZES.IU9 = 9;
    s.SIZES.IU11 = 11;
    for (kolv::Solver::ResultFile& r : s.results) r.file.open(kolv::map_file_name(r.name));
    s.SIZES.NCONT = 1;
    s.SIZES.NBEAM = 1;
    s.SIZES.NTRUSS = 2;
    s.SIZES.NMATB = 1;
    s.STEPVAR.KSTEP = 3;
    kolv::ContinuumRecord c;
    c.NEL = 1;
    kolv::write_element_record(s.T9, c);
    kolv::BeamRecord b;
    b.NEL = 2;
    kolv::write_element_record(s.T9, b);
    kolv::TrussRecord t;
    t.NEL = -3;
    kolv::write_element_record(s.T9, t);
    t.NEL = 4;
    kolv::write_element_record(s.T9, t);
    for (int e = 1; e <= 4; ++e) {
      std::vector<std::int32_t> state(kolv::state_record_bytes(ITYPE[static_cast<std::size_t>(e - 1)]) / 4, 0);
      state[0] = 100 + e;
      s.T11.write_values(std::span<const std::int32_t>(state));
    }
    s.packages.continuum_block = writer(1);
    s.packages.beam_block = writer(2);
    s.packages.truss_block = writer(3);
  }
  kolv::StressBlock writer(int kind) {
    return [this, kind](kolv::Solver& solver, const StressBlockCall& call) {
      std::int32_t first = 0;
      std::memcpy(&first, call.state.data(), 4);
      const std::int32_t number = kind == 1   ? solver.ELREC.continuum.NEL
                                  : kind == 2 ? solver.ELREC.beam.NEL
                                              : solver.ELREC.truss.NEL;
      seen.push_back({kind, call.element, call.step, call.dummy, call.inactive, call.state.size(), first, number});
    };
  }
  void print() {
    kolv::SPRINT(s, ITYPE, 4, NAC, NDAC, 1, X, Y);
    for (kolv::Solver::ResultFile& r : s.results) r.file.close();
  }
  std::vector<std::string> file(const char* name) {
    return kolv::test::lines_of(TempProject::read(project.project() / name));
  }

  std::vector<std::int32_t> ITYPE = {1, 2, -3, 3};
  std::vector<std::int32_t> NAC = {0, 0, 1, 3};
  std::vector<std::int32_t> NDAC = {9, 9, 9, 9};
  std::vector<float> X = {0.0F, 1.0F};
  std::vector<float> Y = {0.0F, 0.0F};
  std::vector<Seen> seen;
};

TEST_F(StressOutput, HandsEveryElementWithItsRecordsAndActivityToItsKindsBlock) {
  print();
  EXPECT_EQ(seen, (std::vector<Seen>{{1, 1, 2, false, false, 936, 101, 1},
                                     {2, 2, 2, false, false, 16388, 102, 2},
                                     {3, 3, 2, true, true, 200, 103, -3},
                                     {3, 4, 2, false, true, 200, 104, 4}}));
}

TEST_F(StressOutput, WritesTheHeadingsOfTheFilesOfTheModelsKinds) {
  print();
  const std::vector<std::string> continuum = {
      "\f", "", "  Stress/strain in continuum element", "  At load step =         2.", "", "", "",
      " Elem Point Yield     Sxx            Syy            Sxy            Szz     F.S.",
      "  No   No   Flag      Exx            Eyy            Exy", ""};
  EXPECT_EQ(file("CONTSS.DAT"), continuum);
  EXPECT_EQ(file("CONTSSN.DAT"), continuum);
  const std::vector<std::string> plot = {"     ", "     ", "     ", "  At load step =         2.", "     ", "     ",
                                         "     ", "     ", "     ", "     "};
  EXPECT_EQ(file("T6.DAT"), plot);
  EXPECT_EQ(file("T66.DAT"), plot);
  EXPECT_EQ(file("BEAMSF.DAT"),
            (std::vector<std::string>{"\f", " Section forces in beam elements at load step =     2", "", "",
                                      " Elem Point     Coordinates          Bending      Thrust          Shear",
                                      "  No   No       x         y          Moment       ", ""}));
  EXPECT_EQ(file("BEAMSS.DAT"),
            (std::vector<std::string>{"\f", " Stress/strain in main-body of beam at load step =     2", "", "",
                                      " Elem Point     Coordinates     Yield     Sxx            Sxy            Szz",
                                      "  No   No       x         y     Flag      Exx            Exy ", ""}));
  EXPECT_TRUE(file("RBARSS.DAT").empty());  // no bar materials
  EXPECT_EQ(file("TRUSS.DAT"), (std::vector<std::string>{"\f", "", "",
                                                         " Stress/strain in truss element at load step =     2", "",
                                                         "", "", "", " Element   Status        Sxx             Exx ",
                                                         " Number    Number                            ", ""}));
}

TEST_F(StressOutput, BarFileGetsItsHeadingWithBarMaterialsAndNoContinuumHeadingWithoutContinuum) {
  s.SIZES.NMATR = 1;
  s.SIZES.NCONT = 0;
  print();
  EXPECT_EQ(file("RBARSS.DAT"),
            (std::vector<std::string>{"\f", " Stress/strain in reinforcing bar of beam at load step =     2", "", "",
                                      " Elem Point     Coordinates     Yield     Sxx (Szz)      Sxy ",
                                      "  No   No       x         y     Flag      Exx (Ezz)      Exy ", ""}));
  EXPECT_TRUE(file("CONTSS.DAT").empty());
  EXPECT_TRUE(file("CONTSSN.DAT").empty());
}

TEST_F(StressOutput, StepThatIsNotAnOutputStepWritesNothing) {
  s.STEPVAR.KOUT = 1;
  print();
  EXPECT_TRUE(seen.empty());
  for (const char* name : {"CONTSS.DAT", "T6.DAT", "BEAMSF.DAT", "TRUSS.DAT", "T66.DAT"}) {
    EXPECT_TRUE(file(name).empty()) << name;
  }
}

TEST(PlotCoordinates, BeamPointsAndTheirPlotPoints) {
  // A beam from (1, 2) along (0.6, 0.8): 5 along it and 1 across it.
  float x = 0.0F;
  float y = 0.0F;
  kolv::COORD(5.0F, 1.0F, 0.6F, 0.8F, 1.0F, 2.0F, x, y);
  EXPECT_FLOAT_EQ(x, 5.0F * 0.6F - 0.8F + 1.0F);
  EXPECT_FLOAT_EQ(y, 5.0F * 0.8F + 0.6F + 2.0F);
  // A plot point given is kept; one not given (1e30 or more in either value) is the point at
  // offset -1 across the axis.
  float px = 7.0F;
  float py = 8.0F;
  kolv::BCORD(5.0F, 0.0F, 0.6F, 0.8F, 1.0F, 2.0F, x, y, px, py);
  EXPECT_EQ(px, 7.0F);
  EXPECT_EQ(py, 8.0F);
  px = 7.0F;
  py = 1.0e30F;
  kolv::BCORD(5.0F, 0.0F, 0.6F, 0.8F, 1.0F, 2.0F, x, y, px, py);
  EXPECT_FLOAT_EQ(x, 4.0F);
  EXPECT_FLOAT_EQ(y, 6.0F);
  EXPECT_FLOAT_EQ(px, 4.0F + 0.8F);
  EXPECT_FLOAT_EQ(py, 6.0F - 0.6F);
}

TEST(PlotCoordinates, TrussEndsAndTheirOffsetPointsToTheRightOfTheAxis) {
  const std::vector<float> X = {0.0F, 3.0F, 3.0F};
  const std::vector<float> Y = {0.0F, 4.0F, 4.0F};
  struct Case {
    std::int32_t nodes[2];
    std::array<float, 8> expected;  // end I, its offset point, end J, its offset point
  };
  for (const Case& c : {Case{{1, 2}, {0.0F, 0.0F, 0.8F, -0.6F, 3.0F, 4.0F, 3.8F, 3.4F}},
                        // Ends that coincide have no direction: the offset points are the ends.
                        Case{{2, 3}, {3.0F, 4.0F, 3.0F, 4.0F, 3.0F, 4.0F, 3.0F, 4.0F}}}) {
    std::array<float, 8> r{};
    kolv::TRCORD(X, Y, c.nodes, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    for (std::size_t k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(r[k], c.expected[k]) << c.nodes[0] << " " << k;
  }
}

}  // namespace
