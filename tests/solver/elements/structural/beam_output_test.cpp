// The beam block of the stress output, line by line: an active beam in the four beam files, an
// inactive beam, a dummy beam, the one print point at mid-length, and the end forces printed for
// links and springs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam_test_support.hpp"
#include "kolv/file_names.hpp"
#include "solver/beam_output.hpp"

namespace {

using kolv::BeamRecord;
using kolv::BSTATE;

class BeamOutput : public kolv::beam_test::BeamKernelTest {
 protected:
  BeamOutput() {
    for (const int unit : {1, 2, 3, 6}) {
      for (auto& r : s.results) {
        if (r.channel == unit) r.file.open(kolv::map_file_name(r.name));
      }
    }
    s.SIZES.NMATB = 1;
    s.SIZES.NMATR = 0;
  }
  // The lines of a result file, without trailing blanks.
  std::vector<std::string> lines(int unit, const char* name) {
    s.result_unit(unit).close();
    std::vector<std::string> out;
    for (std::string line : kolv::test::lines_of(kolv::test::TempProject::read(project.project() / name))) {
      line.erase(line.find_last_not_of(' ') + 1);
      out.push_back(line);
    }
    return out;
  }
  // The block of element l with its record and state, as the stress output hands them over.
  void block(int l, bool inactive, bool dummy, const BeamRecord& r, const BSTATE& st) {
    s.ELREC.beam = r;
    const auto image = kolv::pack(st);
    kolv::StressBlockCall call;
    call.element = l;
    call.step = 1;
    call.dummy = dummy;
    call.inactive = inactive;
    call.state = image;
    kolv::beam_block(s, call);
  }
  // A beam of length 2 along x from (1, 2), two layers in a zone of 0.4, two stations.
  static BeamRecord record_of(int nel) {
    BeamRecord r;
    r.NEL = nel;
    r.NGPB = 2;
    r.NLAY = {2, 0, 0};
    r.THZ = {0.4F, 0.0F, 0.0F};
    r.XLEN = 2.0F;
    r.COSA = 1.0F;
    r.SINA = 0.0F;
    r.XI = 1.0F;
    r.YI = 2.0F;
    r.XOUT = r.YOUT = 1.0E30F;
    return r;
  }
  // Section forces of the two stations and the extreme fibres (points 5 and 6) of station 1.
  static BSTATE state_of() {
    BSTATE st;
    st.sfor(1, 1) = -10.0F;
    st.sfor(2, 1) = 5.0F;
    st.sfor(3, 1) = 2.5F;
    st.sfor(1, 2) = -4.0F;
    st.sfor(2, 2) = 5.0F;
    st.sfor(3, 2) = 2.5F;
    st.sptm(1, 5, 1) = 1.0F;
    st.sptm(2, 5, 1) = 12.0F;
    st.sptm(2, 6, 1) = -12.0F;
    st.epsm(1, 5, 1) = 4.0E-4F;
    st.epsm(1, 6, 1) = -4.0E-4F;
    return st;
  }
};

TEST_F(BeamOutput, BlockOfAnActiveBeam) {
  // Stations at (1 -+ 0.57735) of the length 2: x = 1.42265 and 2.57735; the plot point at unit
  // offset to the right of the axis, y = 1; the fibres at -+ H/2 = -+0.2 across the axis.
  block(3, false, false, record_of(3), state_of());
  EXPECT_EQ(lines(1, "BEAMSF.DAT"),
            (std::vector<std::string>{"    3", "        1   0.142E+01 0.200E+01   -0.1000E+02     0.5000E+01     0.2500E+01",
                                      "        2   0.258E+01 0.200E+01   -0.4000E+01     0.5000E+01     0.2500E+01"}));
  EXPECT_EQ(lines(6, "T6.DAT"),
            (std::vector<std::string>{
                "    3",
                "   1   0.14226E+01 0.20000E+01  -0.1000E+02   0.5000E+01   0.2500E+01   0.14226E+01 0.10000E+01",
                " 0.1200E+02 -0.1200E+02  0.4000E-01 -0.4000E-01  0.0000E+00  0.0000E+00",
                " 0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00",
                "   2   0.25774E+01 0.20000E+01  -0.4000E+01   0.5000E+01   0.2500E+01   0.25774E+01 0.10000E+01",
                " 0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00",
                " 0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00"}));
  EXPECT_EQ(lines(2, "BEAMSS.DAT"),
            (std::vector<std::string>{"    3",
                                      "        1   0.142E+01 0.180E+01    1.    0.1200E+02     0.0000E+00     0.0000E+00",
                                      "                                         0.4000E-03     0.0000E+00",
                                      "        2   0.142E+01 0.220E+01    0.   -0.1200E+02     0.0000E+00     0.0000E+00",
                                      "                                        -0.4000E-03     0.0000E+00",
                                      "        1   0.258E+01 0.180E+01    0.    0.0000E+00     0.0000E+00     0.0000E+00",
                                      "                                         0.0000E+00     0.0000E+00",
                                      "        2   0.258E+01 0.220E+01    0.    0.0000E+00     0.0000E+00     0.0000E+00",
                                      "                                         0.0000E+00     0.0000E+00"}));
}

TEST_F(BeamOutput, InactiveAndDummyBeams) {
  // An inactive beam prints its coordinates with zero forces and zero fibre records in the plot
  // file, but its state as stored among the fibre stresses; a dummy has three stations on a record
  // of zeros and prints zeros everywhere.
  BeamRecord r = record_of(4);
  r.XOUT = 7.0F;
  r.YOUT = 8.0F;
  block(4, true, false, r, state_of());
  BeamRecord dummy;
  dummy.NEL = -5;
  block(5, true, true, dummy, BSTATE{});
  const std::vector<std::string> beamsf = lines(1, "BEAMSF.DAT");
  ASSERT_EQ(beamsf.size(), 7U);
  EXPECT_EQ(beamsf[1], "        1   0.142E+01 0.200E+01    0.0000E+00     0.0000E+00     0.0000E+00");
  EXPECT_EQ(beamsf[3], "    5");
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(beamsf[static_cast<std::size_t>(3 + p)],
              "        " + std::to_string(p) + "   0.000E+00 0.000E+00    0.0000E+00     0.0000E+00     0.0000E+00");
  }
  const std::vector<std::string> t6 = lines(6, "T6.DAT");
  ASSERT_EQ(t6.size(), 2U + 3 * 2 + 3 * 3);
  // A plot point given in the input is printed as it is.
  EXPECT_EQ(t6[1], "   1   0.14226E+01 0.20000E+01   0.0000E+00   0.0000E+00   0.0000E+00   0.70000E+01 0.80000E+01");
  EXPECT_EQ(t6[2], " 0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00");
  const std::vector<std::string> beamss = lines(2, "BEAMSS.DAT");
  ASSERT_EQ(beamss.size(), 1U + 8 + 1 + 12);
  EXPECT_EQ(beamss[1], "        1   0.142E+01 0.180E+01    1.    0.1200E+02     0.0000E+00     0.0000E+00");
}

TEST_F(BeamOutput, ReinforcingBarsAtTheirPositionsAcrossTheSection) {
  // Two bar layers at -0.15 and +0.15 from the mid-depth (curve 1): each station prints both layers
  // at their offsets across the axis, flag, Sxx and Sxy of the bar point, then its two strains. A
  // beam whose bar switch is -1 gets no block.
  s.SIZES.NMATR = 1;
  s.MATTAB.CURV[1] = {{{-0.15F, 0.001F}, {0.15F, 0.002F}, {}, {}, {}}};
  BeamRecord r = record_of(3);
  r.NBAR = 2;
  r.IBAR = 1;
  BSTATE st;
  st.sptr(1, 1, 1) = 1.0F;
  st.sptr(2, 1, 1) = 250.0F;
  st.sptr(3, 1, 1) = -3.0F;
  st.epsr(1, 1, 1) = 1.25E-3F;
  st.sptr(2, 2, 2) = -100.0F;
  st.epsr(1, 2, 2) = -5.0E-4F;
  st.epsr(2, 2, 2) = 2.0E-5F;
  block(3, false, false, r, st);
  r.NEL = 4;
  r.BARSW = -1.0F;
  block(4, false, false, r, st);
  EXPECT_EQ(lines(3, "RBARSS.DAT"),
            (std::vector<std::string>{"    3",
                                      "        1   0.142E+01 0.185E+01    1.    0.2500E+03    -0.3000E+01",
                                      "                                         0.1250E-02     0.0000E+00",
                                      "        2   0.142E+01 0.215E+01    0.    0.0000E+00     0.0000E+00",
                                      "                                         0.0000E+00     0.0000E+00",
                                      "        1   0.258E+01 0.185E+01    0.    0.0000E+00     0.0000E+00",
                                      "                                         0.0000E+00     0.0000E+00",
                                      "        2   0.258E+01 0.215E+01    0.   -0.1000E+03     0.0000E+00",
                                      "                                        -0.5000E-03     0.2000E-04"}));
}

TEST_F(BeamOutput, OnePrintPointAtMidLengthShowsTheMiddleStation) {
  // Results at the element middle (IBMPT 1) with five stations: the one print point lies at
  // mid-length, x = 1 + 2/2, where the middle station (row 3) lies; it carries the end forces of
  // end I (row 1) and the fibre and bar states of row 3 (each row r here holds the bottom fibre
  // stress 10 r, the top fibre -10 r, the strains -+1e-4 r and the lower bar 100 r). The history
  // block shows the same point.
  s.SIZES.IBMPT = 1;
  s.SIZES.NMATR = 1;
  s.MATTAB.CURV[1] = {{{-0.15F, 0.001F}, {0.15F, 0.002F}, {}, {}, {}}};
  BeamRecord r = record_of(3);
  r.NGPB = 5;
  r.NBAR = 2;
  r.IBAR = 1;
  BSTATE st = state_of();
  st.sfor(1, 3) = -6.0F;
  st.sfor(3, 3) = 0.0F;
  for (int row = 1; row <= 5; ++row) {
    const auto f = static_cast<float>(row);
    st.sptm(1, 5, row) = 0.0F;
    st.sptm(2, 5, row) = 10.0F * f;
    st.sptm(2, 6, row) = -10.0F * f;
    st.epsm(1, 5, row) = 1.0E-4F * f;
    st.epsm(1, 6, row) = -1.0E-4F * f;
    st.sptr(2, 1, row) = 100.0F * f;
  }
  block(3, false, false, r, st);
  EXPECT_EQ(lines(1, "BEAMSF.DAT"),
            (std::vector<std::string>{"    3", "        1   0.200E+01 0.200E+01   -0.1000E+02     0.5000E+01     0.2500E+01"}));
  EXPECT_EQ(lines(6, "T6.DAT"),
            (std::vector<std::string>{
                "    3",
                "   1   0.20000E+01 0.20000E+01  -0.1000E+02   0.5000E+01   0.2500E+01   0.20000E+01 0.10000E+01",
                " 0.3000E+02 -0.3000E+02  0.3000E-01 -0.3000E-01  0.3000E+03  0.0000E+00",
                " 0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00"}));
  EXPECT_EQ(lines(2, "BEAMSS.DAT"),
            (std::vector<std::string>{"    3",
                                      "        1   0.200E+01 0.180E+01    0.    0.3000E+02     0.0000E+00     0.0000E+00",
                                      "                                         0.3000E-03     0.0000E+00",
                                      "        2   0.200E+01 0.220E+01    0.   -0.3000E+02     0.0000E+00     0.0000E+00",
                                      "                                        -0.3000E-03     0.0000E+00"}));
  EXPECT_EQ(lines(3, "RBARSS.DAT"),
            (std::vector<std::string>{"    3",
                                      "        1   0.200E+01 0.185E+01    0.    0.3000E+03     0.0000E+00",
                                      "                                         0.0000E+00     0.0000E+00",
                                      "        2   0.200E+01 0.215E+01    0.    0.0000E+00     0.0000E+00",
                                      "                                         0.0000E+00     0.0000E+00"}));

  // The history block: thrust, shear and moment of end I, then the top fibre's strain and stress;
  // the bars' strains and stresses (upper, lower), the bottom fibre's strain and stress.
  s.THSTR.open("../THSTR.DAT");
  const auto image = kolv::pack(st);
  kolv::StressBlockCall call;
  call.element = 3;
  call.step = 1;
  call.state = image;
  kolv::beam_history(s, call);
  s.THSTR.close();
  const std::vector<std::string> history =
      kolv::test::lines_of(kolv::test::TempProject::read(project.project() / "THSTR.DAT"));
  ASSERT_GE(history.size(), 2U);
  const std::string margin(20, ' ');
  EXPECT_EQ(history[0], margin + " 0.5000E+01 0.2500E+01-0.1000E+02-0.3000E-03-0.3000E+02");
  EXPECT_EQ(history[1], margin + " 0.0000E+00 0.0000E+00 0.0000E+00 0.3000E+03 0.3000E-03 0.3000E+02");
}

struct EndForceCase {
  const char* name;
  int tau;
  // M, N, Q of stations 1 and 2.
  float first[3];
  float last[3];
};

class EndForces : public BeamOutput, public ::testing::WithParamInterface<EndForceCase> {};

TEST_P(EndForces, LinksAndSpringsPrintTheirEndForces) {
  // End forces E1..E6 = 1..6: a link prints (E3, -E1, -E2) at the first station and (-E6, E4, E5) at
  // the last; a spring only its own component; the fibre stresses are zeros.
  const EndForceCase& c = GetParam();
  BeamRecord r = record_of(2);
  r.ITYPB = c.tau;
  BSTATE st = state_of();
  st.EFOR = {1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F};
  block(2, false, false, r, st);
  const auto field = [](float v) {
    return kolv::edit_exponent(v, 11, 4);
  };
  const std::vector<std::string> beamsf = lines(1, "BEAMSF.DAT");
  ASSERT_EQ(beamsf.size(), 3U);
  EXPECT_EQ(beamsf[1].substr(34), field(c.first[0]) + "    " + field(c.first[1]) + "    " + field(c.first[2]));
  EXPECT_EQ(beamsf[2].substr(34), field(c.last[0]) + "    " + field(c.last[1]) + "    " + field(c.last[2]));
  const std::vector<std::string> beamss = lines(2, "BEAMSS.DAT");
  EXPECT_EQ(beamss[1], "        1   0.142E+01 0.180E+01    0.    0.0000E+00     0.0000E+00     0.0000E+00");
}

INSTANTIATE_TEST_SUITE_P(
    Types, EndForces,
    ::testing::Values(EndForceCase{"Link", 3, {3, -1, -2}, {-6, 4, 5}}, EndForceCase{"AxialAtI", 11, {0, 1, 0}, {0, 0, 0}},
                      EndForceCase{"ShearAtI", 12, {0, 0, 2}, {0, 0, 0}}, EndForceCase{"MomentAtI", 13, {3, 0, 0}, {0, 0, 0}},
                      EndForceCase{"AxialAtJ", -11, {0, 0, 0}, {0, -4, 0}},
                      EndForceCase{"MomentAtJ", -13, {0, 0, 0}, {-6, 0, 0}}, EndForceCase{"Beyond", 14, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class ShellStripOutput : public BeamOutput {
 protected:
  // A shell strip (KBEAM 3) with curve 1: meridional bars at -+0.1, hoop-bar layers at -+0.05, no
  // meridional flag and `count` points per hoop layer.
  BeamRecord strip(float count) {
    s.CONTROL.KBEAM = 3;
    s.SIZES.NMATR = 1;
    s.MATTAB.CURV[1] = {{{-0.1F, 0.001F}, {0.1F, 0.002F}, {-0.05F, 0.003F}, {0.05F, 0.004F}, {0.0F, count}}};
    BeamRecord r = record_of(3);
    r.NBAR = 5;
    r.IBAR = 1;
    return r;
  }
  // Hoop forces and moments of the two stations, hoop stresses of the fibres of station 1, and the
  // hoop bars at their first point (3) and at point `last`: layer 3 stresses 10 and 20 with the flags
  // 0 and 1 and strains 1e-4 and 3e-4, layer 4 stresses -4 and 4 and strains -2e-4 and 2e-4.
  static BSTATE hoop_state(int last) {
    BSTATE st = state_of();
    st.sfor(4, 1) = 0.5F;
    st.sfor(5, 1) = 30.0F;
    st.sfor(4, 2) = -0.5F;
    st.sfor(5, 2) = 31.0F;
    st.sptm(4, 5, 1) = 7.0F;
    st.sptm(4, 6, 1) = 8.0F;
    st.sptr(4, last, 3) = 1.0F;
    st.sptr(5, 3, 3) = 10.0F;
    st.sptr(5, last, 3) = 20.0F;
    st.epsr(3, 3, 3) = 1.0e-4F;
    st.epsr(3, last, 3) = 3.0e-4F;
    st.sptr(5, 3, 4) = -4.0F;
    st.sptr(5, last, 4) = 4.0F;
    st.epsr(3, 3, 4) = -2.0e-4F;
    st.epsr(3, last, 4) = 2.0e-4F;
    return st;
  }
};

TEST_F(ShellStripOutput, HoopValuesInThePlotFileAndTheBarFile) {
  // Three hoop points: the values of points 3 and 5 taken along the strip, at the stations' fractions
  // 0.211325 and 0.788675 of the length (stresses 12.113 and 17.887, -2.309 and 2.309).
  block(3, false, false, strip(3.0F), hoop_state(5));
  const std::vector<std::string> t6 = lines(6, "T6.DAT");
  ASSERT_EQ(t6.size(), 7U);
  EXPECT_EQ(t6[3], " 0.3000E+02  0.5000E+00  0.7000E+01  0.8000E+01  0.1211E+02 -0.2309E+01");
  EXPECT_EQ(t6[6], " 0.3100E+02 -0.5000E+00  0.0000E+00  0.0000E+00  0.1789E+02  0.2309E+01");
  EXPECT_EQ(lines(3, "RBARSS.DAT"),
            (std::vector<std::string>{"    3",
                                      "        1   0.142E+01 0.190E+01    0.    0.0000E+00     0.0000E+00",
                                      "                                         0.0000E+00     0.0000E+00",
                                      "        2   0.142E+01 0.210E+01    0.    0.0000E+00     0.0000E+00",
                                      "                                         0.0000E+00     0.0000E+00",
                                      "        3   0.142E+01 0.195E+01    0.    0.1211E+02     0.0000E+00",
                                      "                                         0.1423E-03     0.0000E+00",
                                      "        4   0.142E+01 0.205E+01    0.   -0.2309E+01     0.0000E+00",
                                      "                                        -0.1155E-03     0.0000E+00",
                                      "        1   0.258E+01 0.190E+01    0.    0.0000E+00     0.0000E+00",
                                      "                                         0.0000E+00     0.0000E+00",
                                      "        2   0.258E+01 0.210E+01    0.    0.0000E+00     0.0000E+00",
                                      "                                         0.0000E+00     0.0000E+00",
                                      "        3   0.258E+01 0.195E+01    1.    0.1789E+02     0.0000E+00",
                                      "                                         0.2577E-03     0.0000E+00",
                                      "        4   0.258E+01 0.205E+01    0.    0.2309E+01     0.0000E+00",
                                      "                                         0.1155E-03     0.0000E+00"}));
}

TEST_F(ShellStripOutput, HoopPointsAsTheKernelTakesThem) {
  // Eight points asked: the strip keeps six, so the last point is 8; no points: zeros; an inactive
  // strip prints zeros in the plot file's hoop record.
  block(3, false, false, strip(8.0F), hoop_state(8));
  block(4, false, false, strip(0.0F), hoop_state(5));
  block(5, true, false, strip(3.0F), hoop_state(5));
  const std::vector<std::string> t6 = lines(6, "T6.DAT");
  ASSERT_EQ(t6.size(), 21U);
  EXPECT_EQ(t6[3], " 0.3000E+02  0.5000E+00  0.7000E+01  0.8000E+01  0.1211E+02 -0.2309E+01");
  EXPECT_EQ(t6[10], " 0.3000E+02  0.5000E+00  0.7000E+01  0.8000E+01  0.0000E+00  0.0000E+00");
  EXPECT_EQ(t6[17], " 0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00");
}

}  // namespace
