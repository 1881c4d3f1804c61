// The element and material input on small models: corner order, mid-side node lists, equation
// numbers, band width, beam and truss records, activity rows, material tables, and the records it
// refuses.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver_test_support.hpp"

namespace {

using Codes = std::array<int, 5>;
using Nodes8 = std::array<std::int32_t, 8>;

struct Node {
  Codes codes;
  float x;
  float y;
};

// Codes that leave x and y free and fix the rest.
constexpr Codes xy_free = {0, 0, 1, 1, 1};

// What follows the control records in "KVQ7DT.DAT", and the counts that the control records give.
struct Model {
  std::vector<Node> nodes;
  int NCONT = 0;
  int NBEAM = 0;
  int NTRUSS = 0;
  int NUMEST = 0;
  int NMATC = 0;
  int NMATB = 0;
  int NMATR = 0;
  int NCURV = 0;
  int ISTAGE = 0;
  int KBEAM = 0;
  int NLOPT = 1;
  std::array<float, 6> XPROF = {0, 0, 0, 0, 0, 1};
  std::array<float, 6> YPROF = {0, 0, 0, 0, 0, 1};
  // After the node records: the edge-load rows, elements and activity rows, then the materials.
  std::vector<std::string> records;
  std::vector<std::string> materials;
  void add(const std::string& r) { records.push_back(r); }
};

std::string join(std::initializer_list<std::string> values) {
  std::string line;
  for (const std::string& v : values) line += " " + v;
  return line;
}

template <class T>
std::string text(T v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// A continuum record: number, eight nodes, material, IPT, NGP, thickness, JCODE, first edge-load row.
std::string continuum(int nel, const Nodes8& n, int imat = 1, int ipt = 2, int ngp = 2, float thick = 1.0F,
                      float jcode = 0.0F, float iedge = 0.0F) {
  std::string line = text(nel);
  for (const std::int32_t v : n) line += " " + text(v);
  return line + join({text(imat), text(ipt), text(ngp), text(thick), text(jcode), text(iedge)});
}

// The two records of a continuum material (its joint curve comes after all materials).
void add_material(Model& m, int number, float first, float pore_water = 0.0F) {
  m.materials.push_back(text(number) + join({text(first), "0.3", "-1", "0", "0", "0", "0"}));
  m.materials.push_back(join({"0", "0", "0", "20", text(pore_water)}));
}

// The five records of a beam.
void add_beam(Model& m, int nel, int i, int j, float swt = 0.0F, std::array<float, 3> thz = {0.2F, 0.0F, 0.0F},
              std::array<float, 3> wz = {0.0F, 0.0F, 0.0F}) {
  m.add(join({text(nel), text(i), text(j), "0", "0", "0", "2", "0"}));
  m.add(join({"4", "1", "0", "0", "0", "0", "0", "0"}));
  m.add(join({text(swt), "0.1", text(thz[0]), text(wz[0]), text(thz[1]), text(wz[1]), text(thz[2]), text(wz[2])}));
  m.add(join({"0", "0.8333", "0", "1.0E30", "1.0E30"}));
  m.add(join({"0", "0", "0", "0", "0", "0", "0"}));
}

struct TrussValues {
  int ME = 0;
  int MS = 0;
  float A = 4.0F, WL = 0.0F, E = 200.0F, STRSI = 0.0F;
  float SIGYC = 0.0F, SIGYT = 0.0F, EPSILONF = 0.0F, I = 0.0F, YMAX = 0.0F;
  float Dslip = 0.0F;
  int host_I = 0;
  int host_J = 0;
};

// The four records of a truss and, for an active one, its two host records.
void add_truss(Model& m, int nel, int i, int j, const TrussValues& v = {}, const Nodes8& hosts = {}) {
  m.add(join({text(nel), text(i), text(j), text(v.ME), text(v.MS)}));
  m.add(join({text(v.A), text(v.WL), text(v.E), text(v.STRSI)}));
  m.add(join({text(v.SIGYC), text(v.SIGYT), text(v.EPSILONF), text(v.I), text(v.YMAX)}));
  m.add(join({"0", "0", "0", "0", "0", text(v.Dslip)}));
  if (nel < 1) return;
  for (const int host : {v.host_I, v.host_J}) {
    std::string line = text(host);
    for (const std::int32_t n : hosts) line += " " + text(host == 0 ? 0 : n);
    m.add(line);
  }
}

// The unit square of the default deck: node 1 fixed, equations 1 (node 2 x), 2 and 3 (node 3), 4
// (node 4 y), and one element of material 1 on it.
Model square() {
  Model m;
  m.nodes = {{{1, 1, 1, 1, 1}, 0, 0}, {{0, 1, 1, 1, 1}, 1, 0}, {{0, 0, 1, 1, 1}, 1, 1}, {{1, 0, 1, 1, 1}, 0, 1}};
  m.NCONT = 1;
  m.NMATC = 1;
  m.add(continuum(1, {1, 2, 3, 4, 0, 0, 0, 0}));
  add_material(m, 1, 30000.0F);
  m.materials.push_back(join({"0", "0", "0", "0", "0", "0", "0", "0"}));
  return m;
}

class ElementInput : public kolv::solver_test::SolverTest {
 protected:
  void read(const Model& m) {
    std::string input;
    for (std::size_t n = 0; n < m.nodes.size(); ++n) {
      const Node& node = m.nodes[n];
      input += text(n + 1);
      for (const int c : node.codes) input += " " + text(c);
      input += join({text(node.x), text(node.y)}) + "\n";
    }
    for (const std::string& r : m.records) input += r + "\n";
    for (const std::string& r : m.materials) input += r + "\n";
    open_input(input);
    s.T9.open("T9.TMP", kolv::element_record_bytes, true);
    kolv::SIZES& z = s.SIZES;
    z.NUMNP = static_cast<int>(m.nodes.size());
    z.NCONT = m.NCONT;
    z.NBEAM = m.NBEAM;
    z.NTRUSS = m.NTRUSS;
    z.NUMEL = m.NCONT + m.NBEAM + m.NTRUSS;
    z.NMATC = m.NMATC;
    z.NMATB = m.NMATB;
    z.NMATR = m.NMATR;
    z.NCURV = m.NCURV;
    s.EDGELD.NUMEST = m.NUMEST;
    s.CONTROL.ISTAGE = m.ISTAGE;
    s.CONTROL.KBEAM = m.KBEAM;
    s.CONTROL.NLOPT = m.NLOPT;
    s.CONTROL.XPROF = m.XPROF;
    s.CONTROL.YPROF = m.YPROF;
    kolv::ModelCounts counts;
    counts.NUMNP = z.NUMNP;
    counts.NUMEL = z.NUMEL;
    kolv::allocate_model_arrays(s, counts);
    kolv::RNODE(s, s.ID(), s.X(), s.Y(), z.NUMNP, z.NEQ);
    kolv::RELEM(s, z.NUMNP, z.NUMEL, s.ID(), s.ITYPE(), s.NAC(), s.NDAC(), s.IHIS(), s.X(), s.Y());
  }
  // Record n of "T9.TMP".
  template <class Record>
  Record record(std::size_t n) {
    std::array<std::byte, sizeof(Record)> bytes{};
    EXPECT_TRUE(s.T9.read_record(n, bytes)) << "record " << n;
    Record r;
    kolv::unpack(bytes, r);
    return r;
  }
  void expect_stop(const Model& m, const std::string& message) {
    EXPECT_THROW(read(m), kolv::StopError);
    EXPECT_EQ(status(), 1);
    EXPECT_NE(message_file().find(message), std::string::npos) << message_file();
  }
  std::vector<std::int32_t> values(std::span<std::int32_t> a) { return {a.begin(), a.end()}; }
};

TEST_F(ElementInput, DefaultSquareGivesItsRecordActivityAndBandWidth) {
  read(square());
  const auto r = record<kolv::ContinuumRecord>(1);
  EXPECT_EQ(r.NEL, 1);
  EXPECT_EQ(r.NNODE, 4);
  EXPECT_EQ(r.NODES, (Nodes8{1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<std::int32_t>(r.LM.begin(), r.LM.begin() + 8), (std::vector<std::int32_t>{0, 0, 1, 0, 2, 3, 0, 4}));
  EXPECT_EQ(std::vector<float>(r.XY.begin(), r.XY.begin() + 8), (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
  EXPECT_EQ(r.MIDLST, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(s.SIZES.MBAND, 4);
  EXPECT_EQ(values(s.ITYPE()), std::vector<std::int32_t>{1});
  EXPECT_EQ(values(s.NAC()), std::vector<std::int32_t>{0});
  EXPECT_EQ(values(s.NDAC()), std::vector<std::int32_t>{32000});
  EXPECT_EQ(values(s.IHIS()), std::vector<std::int32_t>{0});
  EXPECT_EQ(kolv::test::lines_of(console_text()),
            (std::vector<std::string>{"", " RELEM:        ", " MBAND        =            4"}));
  EXPECT_EQ(s.T9.record_count(), 1U);
}

// Eight nodes of a 2 by 2 square, free in x and y (equations 2n-1 and 2n of node n): corners 1 to 4
// counter-clockwise, then the mid-side nodes of the sides 1-2, 2-3, 3-4, 4-1.
Model eight_node_square() {
  Model m;
  m.nodes = {{xy_free, 0, 0}, {xy_free, 2, 0}, {xy_free, 2, 2}, {xy_free, 0, 2},
             {xy_free, 1, 0}, {xy_free, 2, 1}, {xy_free, 1, 2}, {xy_free, 0, 1}};
  return m;
}

TEST_F(ElementInput, ClockwiseQuadrilateralIsStoredCounterClockwise) {
  Model m = eight_node_square();
  m.NCONT = 2;
  m.add(continuum(1, {1, 2, 3, 4, 5, 6, 7, 8}));
  m.add(continuum(2, {1, 4, 3, 2, 8, 7, 6, 5}));
  read(m);
  for (std::size_t e = 1; e <= 2; ++e) {
    const auto r = record<kolv::ContinuumRecord>(e);
    EXPECT_EQ(r.NODES, (Nodes8{1, 2, 3, 4, 5, 6, 7, 8})) << "element " << e;
    EXPECT_EQ(r.NNODE, 8);
    EXPECT_EQ(r.MIDLST, (std::array<std::int32_t, 4>{5, 6, 7, 8}));
    std::array<std::int32_t, 16> lm{};
    for (std::int32_t k = 0; k < 16; ++k) lm[static_cast<std::size_t>(k)] = k + 1;
    EXPECT_EQ(r.LM, lm);
    EXPECT_EQ(r.XY, (std::array<float, 16>{0, 0, 2, 0, 2, 2, 0, 2, 1, 0, 2, 1, 1, 2, 0, 1}));
  }
  EXPECT_EQ(s.SIZES.MBAND, 16);
}

// A triangle of corners (0, 0), (0, 2), (2, 0), clockwise in that order, with mid-side nodes 4 (side
// 1-2), 5 (side 2-3) and 6 (side 3-1).
Model six_node_triangle() {
  Model m;
  m.nodes = {{xy_free, 0, 0}, {xy_free, 0, 2}, {xy_free, 2, 0}, {xy_free, 0, 1}, {xy_free, 1, 1}, {xy_free, 1, 0}};
  m.NCONT = 1;
  return m;
}

TEST_F(ElementInput, ClockwiseSixNodeTriangleIsReordered) {
  Model m = six_node_triangle();
  m.add(continuum(1, {1, 2, 3, 0, 4, 5, 6, 0}));
  read(m);
  const auto r = record<kolv::ContinuumRecord>(1);
  EXPECT_EQ(r.NODES, (Nodes8{1, 3, 2, 0, 6, 5, 4, 0}));
  EXPECT_EQ(r.NNODE, 6);
  EXPECT_EQ(r.MIDLST, (std::array<std::int32_t, 4>{5, 6, 7, -1}));
  EXPECT_EQ(std::vector<float>(r.XY.begin(), r.XY.begin() + 12),
            (std::vector<float>{0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 1}));
  EXPECT_EQ(std::vector<std::int32_t>(r.LM.begin(), r.LM.begin() + 12),
            (std::vector<std::int32_t>{1, 2, 5, 6, 3, 4, 11, 12, 9, 10, 7, 8}));
}

TEST_F(ElementInput, TriangleWithTwoMidsideNodesListsThemAfterTheCorners) {
  Model m = six_node_triangle();
  // Counter-clockwise corners 1, 3, 2 with mid-side nodes at positions 5 (node 6) and 7 (node 4).
  m.add(continuum(1, {1, 3, 2, 0, 6, 0, 4, 0}));
  read(m);
  const auto r = record<kolv::ContinuumRecord>(1);
  EXPECT_EQ(r.NODES, (Nodes8{1, 3, 2, 0, 6, 0, 4, 0}));
  EXPECT_EQ(r.NNODE, 5);
  EXPECT_EQ(r.MIDLST[0], 5);
  EXPECT_EQ(r.MIDLST[1], 7);
  EXPECT_EQ(r.MIDLST[3], -1);
  EXPECT_EQ(std::vector<float>(r.XY.begin(), r.XY.begin() + 10), (std::vector<float>{0, 0, 2, 0, 0, 2, 1, 0, 0, 1}));
  EXPECT_EQ(std::vector<std::int32_t>(r.LM.begin(), r.LM.begin() + 10),
            (std::vector<std::int32_t>{1, 2, 5, 6, 3, 4, 11, 12, 7, 8}));
  EXPECT_EQ(s.SIZES.MBAND, 12);
}

TEST_F(ElementInput, DegenerateElementStopsWithTheNegativeVolumeMessage) {
  Model m = six_node_triangle();
  m.nodes.push_back({xy_free, 4, 0});  // node 7 on the line through nodes 1 and 3
  m.NCONT = 2;
  m.add(continuum(1, {1, 3, 2, 0, 0, 0, 0, 0}));
  m.add(continuum(2, {1, 3, 7, 0, 0, 0, 0, 0}));
  expect_stop(m, " 1\n NEGATIVE VOLUME IN ELEMENT NO :      2" + std::string(21, ' ') + "\n");
  EXPECT_NE(console_text().find(" NEGATIVE VOLUME IN ELEMENT NO :      2\n"), std::string::npos);
  // The record of the refused element is not written.
  EXPECT_EQ(std::filesystem::file_size(project.work() / "T9.TMP"), kolv::element_record_bytes);
}

TEST_F(ElementInput, DefaultsAndDummyElements) {
  Model m = square();
  m.NCONT = 3;
  m.records = {continuum(1, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 0, 2, 0.0F, 18.0F),
               continuum(2, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 1, 3, 0.5F),
               continuum(-3, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0.0F)};
  read(m);
  const auto first = record<kolv::ContinuumRecord>(1);
  EXPECT_EQ(first.IPT, 2);  // IPT 0 takes NGP
  EXPECT_EQ(first.THICK, 1.0F);
  EXPECT_EQ(first.JCODE, 18.0F);
  const auto second = record<kolv::ContinuumRecord>(2);
  EXPECT_EQ(second.IPT, 1);
  EXPECT_EQ(second.THICK, 0.5F);
  EXPECT_EQ(s.ELREC.IPTLAST, 1);
  EXPECT_EQ(record<kolv::ContinuumRecord>(3).NEL, -3);
  EXPECT_EQ(values(s.ITYPE()), (std::vector<std::int32_t>{1, 1, -1}));
  EXPECT_EQ(values(s.NAC()), (std::vector<std::int32_t>{0, 0, 31000}));
  EXPECT_EQ(values(s.NDAC()), (std::vector<std::int32_t>{32000, 32000, 32000}));
}

TEST_F(ElementInput, ProfileFactorsAtTheMeanHeightOfTheCorners) {
  Model m = eight_node_square();
  m.NCONT = 1;
  m.nodes[4].y = 5.0F;  // mid-side nodes do not count: the mean height stays 1
  m.XPROF = {0, 0, 4, 0, 0, 2};    // 0 + (1 - 0)(4 - 0)/2
  m.YPROF = {7, 0, 0, -3, -1, 0};  // above X2
  m.add(continuum(1, {1, 2, 3, 4, 5, 6, 7, 8}));
  read(m);
  const auto r = record<kolv::ContinuumRecord>(1);
  EXPECT_EQ(r.YFRX, 2.0F);
  EXPECT_EQ(r.YFRY, -3.0F);
}

struct BandCase {
  const char* name;
  Model (*model)();
  int MBAND;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class BandWidths : public ElementInput, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandWidths, AreTheLargestSpreadOfEquationsInAnElementPlusOne) {
  read(GetParam().model());
  EXPECT_EQ(s.SIZES.MBAND, GetParam().MBAND);
  EXPECT_NE(console_text().find(" MBAND        =" + std::string(13 - text(GetParam().MBAND).size(), ' ') +
                                text(GetParam().MBAND) + "\n"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, BandWidths,
    ::testing::Values(
        BandCase{"NoElements", [] { return Model{}; }, 1},
        BandCase{"NoFreeFreedom",
                 [] {
                   Model m = square();
                   for (Node& n : m.nodes) n.codes = {1, 1, 1, 1, 1};
                   return m;
                 },
                 1},
        // Node 3 has equations 10 and 11, node 10 has 40 and 41.
        BandCase{"PlainTruss",
                 [] {
                   Model m;
                   m.nodes = {{{0, 0, 0, 0, 0}, 0, 0}, {{0, 0, 0, 0, 1}, 0, 0}, {xy_free, 0, 0},
                              {{0, 0, 0, 0, 0}, 0, 0}, {{0, 0, 0, 0, 0}, 0, 0}, {{0, 0, 0, 0, 0}, 0, 0},
                              {{0, 0, 0, 0, 0}, 0, 0}, {{0, 0, 0, 0, 0}, 0, 0}, {{0, 0, 0, 1, 1}, 0, 0},
                              {xy_free, 5, 0}};
                   m.NTRUSS = 1;
                   add_truss(m, 1, 3, 10);
                   return m;
                 },
                 32},
        // Equations 1 to 3 at node 1 and 4 to 6 at node 2.
        BandCase{"Beam",
                 [] {
                   Model m;
                   m.nodes = {{{0, 0, 0, 1, 1}, 0, 0}, {{0, 0, 0, 1, 1}, 3, 4}};
                   m.NBEAM = 1;
                   add_beam(m, 1, 1, 2);
                   return m;
                 },
                 6}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

// Two nodes free in all five freedoms (equations 1 to 5 and 6 to 10), at (0, 0) and (6, 8).
Model two_free_nodes() {
  Model m;
  m.nodes = {{{0, 0, 0, 0, 0}, 0, 0}, {{0, 0, 0, 0, 0}, 6, 8}};
  return m;
}

TEST_F(ElementInput, BeamRecordsTakeTheAxisAndTheSectionDefaults) {
  Model m = two_free_nodes();
  m.NBEAM = 2;
  add_beam(m, 1, 1, 2, 24.0F, {0.2F, 0.1F, 0.0F}, {0.0F, 1.5F, 0.0F});
  add_beam(m, -2, 0, 0);
  m.NMATB = 1;
  m.NMATR = 1;
  m.NCURV = 1;
  m.materials = {"1 3.0E7 0.2 3 4 5 6 7", "8 9 10 11", "1 2.0E8 0.3 0 0 0 0 0", "0 0 0 0", "2", "0.05 3.0E-4",
                 "0.25 4.0E-4"};
  read(m);
  const auto r = record<kolv::BeamRecord>(1);
  EXPECT_EQ(r.NODEI, 1);
  EXPECT_EQ(r.NODEJ, 2);
  EXPECT_EQ(r.XLEN, 10.0F);
  EXPECT_EQ(r.COSA, 0.6F);
  EXPECT_EQ(r.SINA, 0.8F);
  EXPECT_EQ(r.XI, 0.0F);
  EXPECT_EQ(r.YI, 0.0F);
  EXPECT_EQ(r.LM, (std::array<std::int32_t, 9>{1, 2, 3, 6, 7, 8, 0, 0, 0}));
  EXPECT_EQ(r.WZ, (std::array<float, 3>{1.0F, 1.5F, 1.0F}));  // widths 0 become 1
  EXPECT_EQ(r.THZ, (std::array<float, 3>{0.2F, 0.1F, 0.0F}));
  EXPECT_EQ(r.SWT, 24.0F);
  EXPECT_EQ(r.FSW, 0.0F);
  EXPECT_EQ(r.NLAY[0], 4);
  EXPECT_EQ(r.MATZ[0], 1);
  EXPECT_EQ(r.NGPB, 2);
  EXPECT_EQ(r.SHRK, 0.8333F);
  EXPECT_EQ(r.XOUT, 1.0E30F);
  EXPECT_EQ(r.NDOF, 0);
  EXPECT_EQ(record<kolv::BeamRecord>(2).NEL, -2);
  EXPECT_EQ(values(s.ITYPE()), (std::vector<std::int32_t>{2, -2}));
  EXPECT_EQ(s.SIZES.MBAND, 8);
  // The beam materials and the point curve of the bar layers.
  EXPECT_EQ(s.MATTAB.BMAT[1], (kolv::MaterialRow{3.0E7F, 0.2F, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(s.MATTAB.RMAT[1][0], 2.0E8F);
  EXPECT_EQ(s.MATTAB.CURV[1][0], (std::array<float, 2>{0.05F, 3.0E-4F}));
  EXPECT_EQ(s.MATTAB.CURV[1][1], (std::array<float, 2>{0.25F, 4.0E-4F}));
  EXPECT_EQ(s.MATTAB.CURV[1][2], (std::array<float, 2>{0.0F, 0.0F}));
}

TEST_F(ElementInput, ShellStripSelfWeightAndItsShareAtNodeI) {
  // Radii 1 and 2: the weight is scaled by (1 + 2)/2 times the thickness of zone 1; node I takes
  // (2*1 + 2)/3/(1 + 2) = 4/9 of it.
  Model m;
  m.nodes = {{{0, 0, 0, 1, 1}, 1, 0}, {{0, 0, 0, 1, 1}, 2, 0}};
  m.NBEAM = 1;
  m.KBEAM = 3;
  add_beam(m, 1, 1, 2, 10.0F, {0.2F, 0.0F, 0.0F});
  read(m);
  const auto r = record<kolv::BeamRecord>(1);
  EXPECT_FLOAT_EQ(r.SWT, 10.0F * 1.5F * 0.2F);
  EXPECT_FLOAT_EQ(r.FSW, 4.0F / 9.0F);
}

TEST_F(ElementInput, LinearTrussHasNoStrengthLimits) {
  Model m = two_free_nodes();
  m.NTRUSS = 1;
  m.NLOPT = 0;
  TrussValues v;
  v.STRSI = 2.0F;  // initial strain 0.01 shortens the stress-free length to 10/1.01
  v.SIGYC = 3.0F;
  v.EPSILONF = 0.05F;
  v.Dslip = 0.5F;
  v.WL = 0.25F;
  add_truss(m, 1, 1, 2, v);
  read(m);
  const auto r = record<kolv::TrussRecord>(1);
  EXPECT_EQ(r.NONLIN, 0);
  EXPECT_EQ(r.EPS0, 0.01F);
  EXPECT_FLOAT_EQ(r.XL0, 10.0F / 1.01F);
  EXPECT_FLOAT_EQ(r.SLIPA, 0.5F * 3.14156F * (10.0F / 1.01F));
  EXPECT_EQ(r.EPSILONF, -0.05F);
  for (const float v1 : {r.SIGYC, r.EPSYC, r.EPSCR, r.SIGPB, r.XPB}) EXPECT_EQ(v1, 1.0E30F);
  EXPECT_EQ(r.SIGYT, -1.0E30F);
  EXPECT_EQ(r.EPSYT, -1.0E30F);
  EXPECT_EQ(r.WL, 0.25F);
  EXPECT_EQ(std::vector<std::int32_t>(r.LM.begin(), r.LM.begin() + 5), (std::vector<std::int32_t>{1, 2, 6, 7, 0}));
  EXPECT_EQ(values(s.ITYPE()), std::vector<std::int32_t>{3});
  EXPECT_EQ(s.SIZES.MBAND, 7);
}

TEST_F(ElementInput, NonlinearTrussTakesItsYieldAndBucklingStrains) {
  Model m = two_free_nodes();
  m.NTRUSS = 1;
  TrussValues v;
  v.SIGYC = 3.0F;
  v.SIGYT = 5.0F;
  v.I = 2.0F;
  add_truss(m, 1, 1, 2, v);
  read(m);
  const auto r = record<kolv::TrussRecord>(1);
  EXPECT_EQ(r.NONLIN, 1);
  EXPECT_FLOAT_EQ(r.EPSYC, 3.0F / 200.0F);
  EXPECT_EQ(r.SIGYT, -5.0F);
  EXPECT_FLOAT_EQ(r.EPSYT, -5.0F / 200.0F);
  // pi^2 E I / L^2 / A / E with L 10, A 4, I 2.
  EXPECT_FLOAT_EQ(r.EPSCR, 9.869605F * 2.0F / 100.0F / 4.0F);
  EXPECT_EQ(r.SIGPB, 1.0E30F);
  EXPECT_EQ(r.XPB, 1.0E30F);
}

TEST_F(ElementInput, TrussWithEmbeddedEndFlagsAndBondSlipWithoutHosts) {
  Model m = two_free_nodes();
  m.NTRUSS = 2;
  TrussValues embedded;
  embedded.ME = 1;
  add_truss(m, 1, 1, 2, embedded);
  TrussValues slip = embedded;
  slip.MS = 1;
  add_truss(m, 2, 1, 2, slip);
  read(m);
  std::array<std::int32_t, 36> lm{};
  // Each end without a host fills the first entry of its x and y groups with its own node.
  lm[0] = 1;
  lm[8] = 2;
  lm[16] = 6;
  lm[24] = 7;
  EXPECT_EQ(record<kolv::TrussRecord>(1).LM, lm);
  // The slip freedoms of node I and of node J follow.
  lm[32] = 4;
  lm[33] = 5;
  lm[34] = 9;
  lm[35] = 10;
  EXPECT_EQ(record<kolv::TrussRecord>(2).LM, lm);
  EXPECT_EQ(s.SIZES.MBAND, 10);
}

TEST_F(ElementInput, DummyTrussHasNoHostRecords) {
  Model m = two_free_nodes();
  m.NTRUSS = 2;
  m.ISTAGE = 1;
  add_truss(m, -1, 0, 0);
  add_truss(m, 2, 1, 2);
  m.add("2 3 7 0");
  read(m);
  EXPECT_EQ(values(s.ITYPE()), (std::vector<std::int32_t>{-3, 3}));
  EXPECT_EQ(record<kolv::TrussRecord>(1).NEL, -1);
  EXPECT_EQ(values(s.NAC()), (std::vector<std::int32_t>{31000, 3}));
  EXPECT_EQ(values(s.NDAC()), (std::vector<std::int32_t>{32000, 7}));
}

TEST_F(ElementInput, TrussEndInsideAContinuumElementTakesItsHostNodes) {
  // End I at the centre of the unit square (node 5), end J a plain node outside it (node 6).
  Model m = square();
  m.nodes.push_back({xy_free, 0.5F, 0.5F});
  m.nodes.push_back({xy_free, 3.0F, 0.5F});
  m.NTRUSS = 1;
  TrussValues v;
  v.ME = 1;
  v.host_I = 1;
  add_truss(m, 2, 5, 6, v, {1, 2, 3, 4, 0, 0, 0, 0});
  read(m);
  const auto r = record<kolv::TrussRecord>(2);
  EXPECT_EQ(r.IHOST1, 1);
  EXPECT_EQ(r.IHOST2, 0);
  EXPECT_EQ(r.SN1, (std::array<float, 8>{0.25F, 0.25F, 0.25F, 0.25F, 0, 0, 0, 0}));
  EXPECT_EQ(r.SN2, (std::array<float, 8>{}));
  // The x numbers of the host nodes 1 to 4, their y numbers, then node 6 (equations 7 and 8).
  std::array<std::int32_t, 36> lm{};
  for (const auto& [k, e] : {std::pair{1, 1}, {2, 2}, {10, 3}, {11, 4}, {16, 7}, {24, 8}}) {
    lm[static_cast<std::size_t>(k)] = e;
  }
  EXPECT_EQ(r.LM, lm);
  EXPECT_EQ(s.SIZES.MBAND, 8);
}

TEST_F(ElementInput, BondSlipTrussWithAHostTakesAllItsFreedoms) {
  // End I at (0.5, 0.25) in the unit square, end J a plain node; both ends with free slip freedoms.
  Model m = square();
  m.nodes.push_back({{0, 0, 1, 0, 0}, 0.5F, 0.25F});
  m.nodes.push_back({{0, 0, 1, 0, 0}, 3.0F, 0.5F});
  m.NTRUSS = 1;
  TrussValues v;
  v.MS = 1;
  v.host_I = 1;
  add_truss(m, 2, 5, 6, v, {1, 2, 3, 4, 0, 0, 0, 0});
  read(m);
  const auto r = record<kolv::TrussRecord>(2);
  // Bilinear functions at (x, y) = (0.5, 0.25) of the unit square with corner 1 at the origin.
  const std::array<float, 8> sn = {0.375F, 0.375F, 0.125F, 0.125F, 0, 0, 0, 0};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(r.SN1[k], sn[k], 1e-6) << k;
  // Host x and y numbers, node 6 (equations 9 and 10), the slip freedoms of node 5 (7, 8) and of
  // node 6 (11, 12).
  std::array<std::int32_t, 36> lm{};
  for (const auto& [k, e] : {std::pair{1, 1}, {2, 2}, {10, 3}, {11, 4}, {16, 9}, {24, 10}, {32, 7}, {33, 8},
                             {34, 11}, {35, 12}}) {
    lm[static_cast<std::size_t>(k)] = e;
  }
  EXPECT_EQ(r.LM, lm);
}

TEST_F(ElementInput, TrussEndOutsideItsHostEndsTheRun) {
  Model m = square();
  m.nodes.push_back({xy_free, 1.5F, 0.5F});
  m.NTRUSS = 1;
  TrussValues v;
  v.ME = 1;
  v.host_J = 1;
  add_truss(m, 2, 1, 5, v, {1, 2, 3, 4, 0, 0, 0, 0});
  expect_stop(m, " ERROR, TRUSS END OUTSIDE ITS HOST ELEMENT");
  EXPECT_NE(message_file().find(" TRUSS 2, END J (NODE 5), HOST ELEMENT 1"), std::string::npos);
}

TEST_F(ElementInput, BucklingStrutTakesItsFirstYieldOnTheElastica) {
  // Length 10, E 200, A 4, I 2, extreme fibre 0.1: f = I E/(A L^2) = 1 and e = YMAX E/L = 2. The
  // yield stress is the fibre stress of elastica row 61 (X 0.261754265205, Y 11.3854591794, Z
  // 3.37423460646).
  Model m = two_free_nodes();
  m.NTRUSS = 1;
  TrussValues v;
  v.SIGYC = static_cast<float>(2.0 * 3.37423460646 + 11.3854591794);
  v.I = 2.0F;
  v.YMAX = 0.1F;
  add_truss(m, 1, 1, 2, v);
  read(m);
  const auto r = record<kolv::TrussRecord>(1);
  EXPECT_NEAR(r.XPB, 0.261754265205, 1e-5);
  EXPECT_NEAR(r.SIGPB / 11.3854591794, 1.0, 1e-5);
}

TEST_F(ElementInput, ActivityRowsAndEdgeLoadRows) {
  Model m = square();
  m.ISTAGE = 1;
  m.NUMEST = 2;
  m.records = {"1 3 1 2 -5 0.5 0 9", "1 4 0 0 -2 0 0 0", continuum(1, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 2, 2, 1.0F, 0.0F, 1.0F),
               "1 2 6 3"};
  read(m);
  EXPECT_EQ(s.EDGELD.rows.size(), 2U);
  EXPECT_EQ(s.EDGELD.row(1), (std::array<float, 8>{1, 3, 1, 2, -5, 0.5F, 0, 9}));
  EXPECT_EQ(s.EDGELD.row(2)[4], -2.0F);
  EXPECT_EQ(record<kolv::ContinuumRecord>(1).IEDGE, 1.0F);
  EXPECT_EQ(values(s.NAC()), std::vector<std::int32_t>{2});
  EXPECT_EQ(values(s.NDAC()), std::vector<std::int32_t>{6});
  EXPECT_EQ(values(s.IHIS()), std::vector<std::int32_t>{3});
}

// A clockwise element is turned round: each edge-load row follows its side (edge k becomes 5 - k,
// or 4 - k in a triangle) and keeps its direction (the ends of kinds 2 to 4 change places, the
// tangential traction of kinds below 1 its sign, as the edge now runs the other way).
TEST_F(ElementInput, EdgeLoadRowsOfAClockwiseElementFollowTheTurn) {
  Model m = square();
  m.NCONT = 2;
  m.NUMEST = 5;
  m.records = {"1 1 0 0 -5 0.5 2 9",
               "1 3 1 2 0 3 7 0",
               "1 4 0 4 0 3 7 0",
               "2 2 0 1 -1 3 7 0",
               "2 3 0 5 1 3 7 0",
               continuum(1, {1, 4, 3, 2, 0, 0, 0, 0}, 1, 2, 2, 1.0F, 0.0F, 1.0F),
               continuum(2, {1, 3, 2, 0, 0, 0, 0, 0}, 1, 2, 2, 1.0F, 0.0F, 4.0F)};
  read(m);
  EXPECT_EQ(s.EDGELD.row(1), (std::array<float, 8>{1, 4, 0, 0, -5, -0.5F, 2, 9}));
  EXPECT_EQ(s.EDGELD.row(2), (std::array<float, 8>{1, 2, 1, 2, 0, 7, 3, 0}));
  EXPECT_EQ(s.EDGELD.row(3), (std::array<float, 8>{1, 1, 0, 4, 0, 7, 3, 0}));
  EXPECT_EQ(s.EDGELD.row(4), (std::array<float, 8>{2, 2, 0, 1, -1, 3, 7, 0}));
  EXPECT_EQ(s.EDGELD.row(5), (std::array<float, 8>{2, 1, 0, 5, 1, 3, 7, 0}));
}

TEST_F(ElementInput, JointCurvesBelongToTheMaterialsInTheOrderOfTheirRecords) {
  Model m = square();
  m.NMATC = 2;
  m.materials.clear();
  add_material(m, 2, 15000.0F, 0.5F);
  add_material(m, 1, 30000.0F, 1.0F);
  m.materials.push_back("21 22 23 24 25 26 27 28");  // the curve of material 2
  m.materials.push_back("11 12 13 14 15 16 17 18");  // the curve of material 1
  read(m);
  EXPECT_EQ(s.MATTAB.CMAT[1], (kolv::MaterialRow{30000.0F, 0.3F, -1, 0, 0, 0, 0, 0, 0, 0, 20}));
  EXPECT_EQ(s.MATTAB.CMAT[2][0], 15000.0F);
  EXPECT_EQ(s.WTAB[1], 1.0F);
  EXPECT_EQ(s.WTAB[2], 0.5F);
  EXPECT_EQ(s.MATTAB.JCUR[1], (std::array<float, 8>{11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(s.MATTAB.JCUR[2], (std::array<float, 8>{21, 22, 23, 24, 25, 26, 27, 28}));
}

// A beam section whose point curve has a negative point count: the curve record holds the count
// alone and the beam has no bar layers (a count of 0 or below); nothing more is read for it.
TEST_F(ElementInput, NegativePointCountIsACurveWithoutPointsAndABeamWithoutBars) {
  Model m = two_free_nodes();
  m.NBEAM = 1;
  add_beam(m, 1, 1, 2);
  m.records[0] = "1 1 2 1 0 0 2 0";   // IBAR: curve 1, the beam's section
  m.records[1] = "4 1 0 0 0 0 -3 0";  // NBAR -3, no bar material
  m.NMATB = 1;
  m.NMATR = 1;
  m.NCURV = 1;
  m.materials = {"1 3.0E7 0.2 0 0 0 0 0", "0 0 0 0", "1 2.0E8 0.3 0 0 0 0 0", "0 0 0 0", "-3"};
  read(m);
  const auto r = record<kolv::BeamRecord>(1);
  EXPECT_EQ(r.NBAR, -3);
  EXPECT_EQ(r.IBAR, 1);
  for (const auto& point : s.MATTAB.CURV[1]) EXPECT_EQ(point, (std::array<float, 2>{0.0F, 0.0F}));
  // The count was the last record read.
  EXPECT_EQ(s.KVQ7DT.record_number(), m.nodes.size() + m.records.size() + m.materials.size());
}

TEST_F(ElementInput, WithoutBarMaterialsNoCurveIsRead) {
  Model m = square();
  m.NMATB = 1;
  m.NCURV = 1;
  m.materials.insert(m.materials.end(), {"1 3.0E7 0 0 0 0 0 0", "0 0 0 0", "not read"});
  read(m);
  EXPECT_EQ(s.MATTAB.BMAT[1][0], 3.0E7F);
  EXPECT_EQ(s.KVQ7DT.record_number(), m.nodes.size() + m.records.size() + m.materials.size() - 1);
}

// A joint material: code, kn 1000, ks 100, thickness 0.1, c 10, phi 0.5; its curve.
void joint_material(Model& m, const std::string& code, const std::string& curve) {
  m.materials = {"1 " + code + " 1000 100 0.1 0 10 0.5", "0 0 0 0 0", curve};
}

// A joint given with its corners and node-order code, and the order and code it is stored with.
struct JointOrder {
  const char* name;
  Nodes8 given;
  float JCODE;
  float stored;
};

void PrintTo(const JointOrder& c, std::ostream* os) { *os << c.name; }

class JointOrders : public ElementInput, public ::testing::WithParamInterface<JointOrder> {};

TEST_P(JointOrders, ClockwiseJointKeepsItsFacesWithTheComplementaryCode) {
  Model m = square();
  m.records[0] = continuum(1, GetParam().given, 1, 2, 2, 1.0F, GetParam().JCODE);
  joint_material(m, "1", "-0.02 -0.01 0 0.01 -300 -100 0 20");
  read(m);
  const auto r = record<kolv::ContinuumRecord>(1);
  EXPECT_EQ(r.NODES, (Nodes8{1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(r.JCODE, GetParam().stored);
}

// The square given clockwise as 1 4 3 2 is stored as 1 2 3 4. Its faces, the sides 1-4 and 3-2
// named by code 1 (local nodes 1 4 3 2), are named by code 4 in the stored order (local nodes 4 1 2
// 3); code 3 (faces 3-2 and 1-4) becomes code 2. A counter-clockwise joint keeps its code.
INSTANTIATE_TEST_SUITE_P(Cases, JointOrders,
                         ::testing::Values(JointOrder{"ClockwiseCode1", {1, 4, 3, 2, 0, 0, 0, 0}, -1.0F, -4.0F},
                                           JointOrder{"ClockwiseCode3", {1, 4, 3, 2, 0, 0, 0, 0}, -3.5F, -2.0F},
                                           JointOrder{"CounterClockwise", {1, 2, 3, 4, 0, 0, 0, 0}, -3.5F, -3.5F}),
                         [](const ::testing::TestParamInfo<JointOrder>& info) { return std::string(info.param.name); });

TEST_F(ElementInput, LinearJointLawNeedsNoCurve) {
  // A joint of code 0 does not use its curve (nor any joint in a linear analysis); a single
  // material point allows four points per direction.
  Model m = square();
  m.records[0] = continuum(1, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 1, 4, 1.0F, -1.0F);
  joint_material(m, "0", "0 0 0 0 0 0 0 0");
  EXPECT_NO_THROW(read(m)) << message_file();
}

TEST_F(ElementInput, JointOfALinearAnalysisNeedsNoCurve) {
  Model m = square();
  m.NLOPT = 0;
  m.records[0] = continuum(1, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 2, 2, 1.0F, -1.0F);
  joint_material(m, "3", "0 0 0 0 0 0 0 0");
  EXPECT_NO_THROW(read(m)) << message_file();
}

struct Refused {
  const char* name;
  std::function<void(Model&)> spoil;
  const char* message;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class RefusedInput : public ElementInput, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedInput, StopsWithItsMessage) {
  Model m = square();
  GetParam().spoil(m);
  expect_stop(m, GetParam().message);
}

// The element record of the square with one value changed.
void element(Model& m, const Nodes8& nodes, int imat = 1, int ipt = 2, int ngp = 2, float iedge = 0.0F) {
  m.records[0] = continuum(1, nodes, imat, ipt, ngp, 1.0F, 0.0F, iedge);
}

// Beam 2 on nodes 2 and 3 added to the square, with its beam record (m.records[1]) and its first
// section record (m.records[2]) replaced where given: the limits of a beam section.
Refused beam_section(const char* name, std::string beam_record, std::string section_record, const char* message) {
  return {name,
          [beam_record, section_record](Model& m) {
            m.NBEAM = 1;
            add_beam(m, 2, 2, 3);
            if (!beam_record.empty()) m.records[1] = beam_record;
            if (!section_record.empty()) m.records[2] = section_record;
          },
          message};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedInput,
    ::testing::Values(
        Refused{"NegativeElementCount", [](Model& m) { m.NBEAM = -1; }, " CONTROL DATA: NBEAM = -1 IS NEGATIVE"},
        Refused{"EdgeLoadRowsBeyondTheirTable", [](Model& m) { m.NUMEST = 3001; }, " NUMEST = 3001 IS ABOVE 3000"},
        Refused{"MaterialsBeyondTheirTable", [](Model& m) { m.NMATC = 51; }, " NMATC = 51 IS ABOVE 50"},
        Refused{"MaterialNumberBeyondTheTable",
                [](Model& m) { m.materials[0].replace(0, 1, "51"); },
                " CONTINUUM MATERIAL 1: NUMBER 51 IS NOT IN 1 TO 50"},
        Refused{"CurveOfSixPoints",
                [](Model& m) {
                  m.NMATB = m.NMATR = m.NCURV = 1;
                  m.materials.insert(m.materials.end(), {"1 1 0 0 0 0 0 0", "0 0 0 0", "1 1 0 0 0 0 0 0", "0 0 0 0", "6"});
                },
                " POINT CURVE 1 HAS 6 POINTS (AT MOST 5)"},
        Refused{"NodeBeyondTheNodes", [](Model& m) { element(m, {1, 2, 3, 9, 0, 0, 0, 0}); },
                " ELEMENT 1: NODE 9 IS NOT IN 1 TO 4"},
        Refused{"MissingCorner", [](Model& m) { element(m, {1, 2, 0, 0, 0, 0, 0, 0}); },
                " ELEMENT 1: NODE 0 IS NOT IN 1 TO 4"},
        Refused{"NegativeMidsideNode", [](Model& m) { element(m, {1, 2, 3, 4, -5, 0, 0, 0}); },
                " ELEMENT 1: NODE -5 IS NOT IN 1 TO 4"},
        Refused{"TriangleWithAnEighthNode", [](Model& m) { element(m, {1, 2, 3, 0, 0, 0, 0, 4}); },
                " ELEMENT 1: A TRIANGLE HAS A NODE AT POSITION 8"},
        Refused{"MaterialZero", [](Model& m) { element(m, {1, 2, 3, 4, 0, 0, 0, 0}, 0); },
                " ELEMENT 1: MATERIAL 0 IS NOT IN 1 TO 50"},
        Refused{"IntegrationOrderFive", [](Model& m) { element(m, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 1, 5); },
                " ELEMENT 1: NGP 5 IS NOT IN 1 TO 4"},
        // A triangle's rule holds four points: one point per direction would take its negative
        // centre weight alone, more would run past the rule.
        Refused{"TriangleOfOnePoint", [](Model& m) { element(m, {1, 2, 3, 0, 0, 0, 0, 0}, 1, 1, 1); },
                " ELEMENT 1: A TRIANGLE TAKES NGP 2, NOT 1"},
        Refused{"TriangleOfThreePoints", [](Model& m) { element(m, {1, 2, 3, 0, 0, 0, 0, 0}, 1, 1, 3); },
                " ELEMENT 1: A TRIANGLE TAKES NGP 2, NOT 3"},
        Refused{"StressPointsNeitherOneNorTheOrder", [](Model& m) { element(m, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 3, 2); },
                " ELEMENT 1: IPT 3 IS NOT 1 OR NGP 2 (AT MOST 3)"},
        Refused{"JointNodeOrderCodeFive",
                [](Model& m) { m.records[0] = continuum(1, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 2, 2, 1.0F, -5.0F); },
                " ELEMENT 1: JOINT NODE-ORDER CODE 5 IS NOT IN 1 TO 4"},
        Refused{"JointNodeOrderCodeBelowOne",
                [](Model& m) { m.records[0] = continuum(1, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 2, 2, 1.0F, -0.5F); },
                " ELEMENT 1: JOINT NODE-ORDER CODE 0.5 IS NOT IN 1 TO 4"},
        Refused{"EdgeFourOfATriangle",
                [](Model& m) {
                  m.NUMEST = 1;
                  m.records = {"1 4 0 0 -5 0 0 0", continuum(1, {1, 2, 3, 0, 0, 0, 0, 0}, 1, 2, 2, 1.0F, 0.0F, 1.0F)};
                },
                " ELEMENT 1: EDGE-LOAD ROW 1 NAMES EDGE 4 (NOT 1 TO 3)"},
        Refused{"EdgeFiveOfAQuadrilateral",
                [](Model& m) {
                  m.NUMEST = 1;
                  m.records = {"1 5 0 0 -5 0 0 0", continuum(1, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 2, 2, 1.0F, 0.0F, 1.0F)};
                },
                " ELEMENT 1: EDGE-LOAD ROW 1 NAMES EDGE 5 (NOT 1 TO 4)"},
        Refused{"JointOfThreeCorners",
                [](Model& m) { m.records[0] = continuum(1, {1, 2, 3, 0, 0, 0, 0, 0}, 1, 2, 2, 1.0F, -1.0F); },
                " ELEMENT 1: A JOINT ELEMENT NEEDS FOUR CORNERS"},
        Refused{"JointWithAMidsideNode",
                [](Model& m) { m.records[0] = continuum(1, {1, 2, 3, 4, 0, 0, 1, 0}, 1, 2, 2, 1.0F, -1.0F); },
                " ELEMENT 1: A JOINT ELEMENT HAS NO MID-SIDE NODES"},
        Refused{"JointWithoutThickness",
                [](Model& m) { m.records[0] = continuum(1, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 2, 2, 1.0F, -2.0F); },
                " ELEMENT 1: JOINT MATERIAL 1 HAS THE THICKNESS 0"},
        Refused{"NonlinearJointWithACurveThatDoesNotAscend",
                [](Model& m) {
                  m.records[0] = continuum(1, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 2, 2, 1.0F, -2.0F);
                  joint_material(m, "2", "-0.02 -0.01 -0.01 0.01 -300 -100 0 20");
                },
                " ELEMENT 1: JOINT CURVE OF MATERIAL 1 NOT ASCENDING"},
        Refused{"EdgeLoadRowBeyondTheRows",
                [](Model& m) {
                  m.NUMEST = 1;
                  element(m, {1, 2, 3, 4, 0, 0, 0, 0}, 1, 2, 2, 2.0F);
                  m.records.insert(m.records.begin(), "1 1 0 0 1 0 0 0");
                },
                " ELEMENT 1: EDGE-LOAD ROW 2 IS NOT IN 0 TO 1"},
        Refused{"RecordOutOfOrder", [](Model& m) { m.records[0] = continuum(2, {1, 2, 3, 4, 0, 0, 0, 0}); },
                " THE RECORD OF ELEMENT 1 HAS THE NUMBER 2"},
        Refused{"ElementNotANumber", [](Model& m) { m.records[0].replace(0, 1, "x"); },
                " LINE 5, VALUE 1 IS NOT AN INTEGER: x"},
        Refused{"ActivityRowOfNoElement",
                [](Model& m) {
                  m.ISTAGE = 1;
                  m.add("2 1 3 0");
                },
                " ACTIVITY ROW 1: ELEMENT 2 IS NOT IN 1 TO 1"},
        Refused{"BeamOnOnePoint",
                [](Model& m) {
                  m.NBEAM = 1;
                  add_beam(m, 2, 2, 2);
                },
                " ELEMENT 2: NODES I AND J LIE AT ONE POINT"},
        beam_section("BeamMaterialBeyondTheTable", "", "4 51 0 0 0 0 0 0", " ELEMENT 2: MATERIAL 51 IS NOT IN 0 TO 50"),
        beam_section("BeamOfTwentyFiveLayers", "2 2 3 0 0 0 2 1", "20 1 0 0 5 1 0 0",
                     " ELEMENT 2: LAYERS 25 IS NOT IN 1 TO 24"),
        beam_section("BeamWithoutLayers", "", "0 1 0 0 0 0 0 0", " ELEMENT 2: LAYERS 0 IS NOT IN 1 TO 24"),
        beam_section("SixGaussLayersInAZone", "", "2 1 6 1 0 0 0 0", " ELEMENT 2: ZONE 2 LAYERS 6 IS NOT IN 0 TO 5"),
        beam_section("BeamOfSixStations", "2 2 3 0 0 0 6 0", "", " ELEMENT 2: NGPB 6 IS NOT IN 1 TO 5"),
        beam_section("ZoneWithLayersWithoutMaterial", "", "4 1 0 0 2 0 0 0",
                     " ELEMENT 2: ZONE 3 HAS LAYERS BUT NO MATERIAL"),
        beam_section("BarsWithoutMaterial", "2 2 3 1 0 0 2 0", "4 1 0 0 0 0 2 0",
                     " ELEMENT 2: BAR MATERIAL 0 IS NOT IN 1 TO 50"),
        beam_section("BarsWithoutTheirCurve", "", "4 1 0 0 0 0 2 1", " ELEMENT 2: POINT CURVE 0 IS NOT IN 1 TO 50"),
        Refused{"TrussHostBeyondTheContinuum",
                [](Model& m) {
                  m.NTRUSS = 1;
                  TrussValues v;
                  v.host_J = 5;
                  add_truss(m, 2, 2, 3, v, {1, 2, 3, 4, 0, 0, 0, 0});
                },
                " ELEMENT 2: HOST ELEMENT 5 IS NOT IN 0 TO 1"},
        Refused{"TrussOnOnePoint",
                [](Model& m) {
                  m.NTRUSS = 1;
                  add_truss(m, 2, 3, 3);
                },
                " ELEMENT 2: NODES I AND J LIE AT ONE POINT"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

}  // namespace
