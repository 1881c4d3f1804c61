// Beams along element edges that have a mid-side node, through the chain: the preprocessor names
// each such beam and the mid-side node it leaves unconnected (one the preprocessor made by the
// corners it lies between, one the card gave by its number) in "WARNINGS.DAT" and, the first ten, on
// the console, with the file and line of the beam's card; the run goes on and the solver runs.
// Beams along edges without a mid-side node, or in halves through it, give no warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)

namespace {

using kolv::test::TempProject;

// A strip of `cells` unit squares along x on rollers (nodes 1 to n + 1 at y = 0, n + 2 to 2 n + 2 at
// y = 1), lined along its top by beams, under a load at the first top node. With `given` the top
// edges have mid-side nodes on the cards (nodes 2 n + 3 on, quadratic flag 0); with `halves` the
// lining goes through them, two beams an edge.
struct LinedStrip {
  int cells = 2;
  int quadratic = 0;
  bool given = false;
  bool halves = false;

  int corner_nodes() const { return 2 * (cells + 1); }
  int top(int i) const { return cells + 2 + i; }           // i from 0
  int midside(int i) const { return corner_nodes() + 1 + i; }  // of top edge i (from 0)
  int node_count() const { return corner_nodes() + (given ? cells : 0); }
  int beam_count() const { return halves ? 2 * cells : cells; }

  std::string data() const {
    return "1\nLined strip\n0 1 1 " + std::to_string(quadratic) + " 0.0\n1 1 10 0 0.001\n0 0\n" +
           std::to_string(node_count()) + "\n" + std::to_string(cells) +
           "\n1 0 0\n0\n1\n1 1 0.0 0\n30000 0.3 0\n0\n" + std::to_string(beam_count()) +
           "\n1 0 2\n1\n1 0 0 0 0.0 -1.0\n0.1 0.1 1.0 0.2 0.00066666667 15000000 0.2\n0\n0\n0 0.0 0.0\n1\n" +
           std::to_string(top(0)) + " 2 1 -10\n1 2\n0 0\n2 1\n0\n0\n0\n";
  }
  // The mesh file and the line (from 1) of the card of each beam.
  std::string mesh(std::vector<int>& beam_lines) const {
    std::vector<std::string> lines = {"Lined strip", "unit squares with beams along the top",
                                      std::to_string(node_count()) + " " + std::to_string(cells) + " " +
                                          std::to_string(beam_count()) + " 0",
                                      "Nodes", " NODE  IDX  IDY  IDT  IEX  IEY     X     Y"};
    for (int row = 0; row < 2; ++row) {
      for (int i = 0; i <= cells; ++i) {
        const int n = row * (cells + 1) + i + 1;
        lines.push_back(std::to_string(n) + (i == 0 ? " 1" : " 0") + (row == 0 ? " 1" : " 0") +
                        (row == 1 ? " 0" : " 1") + " 1 1 " + std::to_string(i) + ".0 " + std::to_string(row) + ".0");
      }
    }
    for (int i = 0; given && i < cells; ++i) {
      lines.push_back(std::to_string(midside(i)) + " 0 0 " + (halves ? "0" : "1") + " 1 1 " + std::to_string(i) +
                      ".5 1.0");
    }
    lines.push_back("Continuum elements");
    lines.push_back("  NEL   I1   I2   I3   I4   M5   M6   M7   M8 MATC   THIC    DEN");
    for (int i = 0; i < cells; ++i) {
      // Corners i + 1, i + 2, top(i + 1), top(i): the top edge is I3-I4, mid-side position 7.
      lines.push_back(std::to_string(i + 1) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + " " +
                      std::to_string(top(i + 1)) + " " + std::to_string(top(i)) + " 0 0 " +
                      std::to_string(given ? midside(i) : 0) + " 0 1 1.0 0.0");
    }
    lines.push_back("Beam elements");
    lines.push_back("  NEL    I    J MSEC NODEK");
    int e = cells + 1;
    beam_lines.clear();
    for (int i = 0; i < cells; ++i) {
      const std::vector<std::pair<int, int>> ends =
          halves ? std::vector<std::pair<int, int>>{{top(i), midside(i)}, {midside(i), top(i + 1)}}
                 : std::vector<std::pair<int, int>>{{top(i), top(i + 1)}};
      for (const auto& [a, b] : ends) {
        lines.push_back(std::to_string(e++) + " " + std::to_string(a) + " " + std::to_string(b) + " 1 0");
        beam_lines.push_back(static_cast<int>(lines.size()));
      }
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
};

class BeamEdgeDecks : public kolv::test::PreprocessorToSolver {
 protected:
  // The reader and the preprocessor on the strip, each to status 0; the preprocessor's console.
  std::string prepare_strip(const LinedStrip& strip, std::vector<int>& beam_lines) {
    TempProject::write(project.project() / "model.dat", strip.data());
    TempProject::write(project.project() / "model.msh", strip.mesh(beam_lines));
    const auto reader = kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root());
    EXPECT_EQ(reader.exit_status, 0) << reader.out;
    const auto preprocessor = kolv::test::run_program(KOLV_PREPROCESSOR_EXE, project.work(), project.kolv_root());
    EXPECT_EQ(preprocessor.exit_status, 0) << preprocessor.out << preprocessor.err;
    EXPECT_EQ(kolv::read_single_integer(project.config() / "MERVA.DAT"), 0);
    EXPECT_NE(preprocessor.out.find("\n END OF MERVA\n"), std::string::npos);
    return preprocessor.out;
  }
  std::filesystem::path listing() const { return project.work() / "WARNINGS.DAT"; }
};

const std::vector<std::string> beam_edge_advice = {
    " The ground can pass these beams between their nodes. Give",
    " the mid-side nodes on card 5.4 (quadratic flag 0) and leave",
    " them out on the edges along the beams, or give each beam in",
    " two halves through its edge's mid-side node."};

std::string warning_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST_F(BeamEdgeDecks, ABeamAlongAnEdgeWithTheMidsideNodeOfThePreprocessorIsNamedByItsCorners) {
  LinedStrip strip;
  strip.quadratic = 1;
  std::vector<int> lines;
  const std::string console = prepare_strip(strip, lines);
  // Beams 3 (nodes 4 to 5) and 4 (5 to 6) along the top edges of elements 1 and 2.
  const std::string expected = warning_text({" WARNING IN CARD GROUP 6.5", " Mesh file ..\\model.msh, line " +
                                           std::to_string(lines[0]),
                                       " Beam element 3 leaves the mid-side node between nodes",
                                       " 4 and 5 of element 1 unconnected", " WARNING IN CARD GROUP 6.5",
                                       " Mesh file ..\\model.msh, line " + std::to_string(lines[1]),
                                       " Beam element 4 leaves the mid-side node between nodes",
                                       " 5 and 6 of element 2 unconnected"}) +
                               warning_text(beam_edge_advice);
  EXPECT_EQ(TempProject::read(listing()), expected);
  EXPECT_NE(console.find(expected), std::string::npos) << console;
  // The warning changes nothing else: the solver runs the model to its end.
  solve();
}

TEST_F(BeamEdgeDecks, ABeamAlongAnEdgeWithAGivenMidsideNodeNamesItsNumber) {
  LinedStrip strip;
  strip.given = true;
  std::vector<int> lines;
  const std::string console = prepare_strip(strip, lines);
  const std::string expected = warning_text({" WARNING IN CARD GROUP 6.5", " Mesh file ..\\model.msh, line " +
                                           std::to_string(lines[0]),
                                       " Beam element 3 leaves mid-side node 7 unconnected",
                                       " on the edge of nodes 4 and 5 of element 1", " WARNING IN CARD GROUP 6.5",
                                       " Mesh file ..\\model.msh, line " + std::to_string(lines[1]),
                                       " Beam element 4 leaves mid-side node 8 unconnected",
                                       " on the edge of nodes 5 and 6 of element 2"}) +
                               warning_text(beam_edge_advice);
  EXPECT_EQ(TempProject::read(listing()), expected);
  EXPECT_NE(console.find(expected), std::string::npos) << console;
  solve();
}

TEST_F(BeamEdgeDecks, BeamsAlongLinearEdgesOrInHalvesThroughTheMidsideNodesGiveNoWarning) {
  for (const bool halves : {false, true}) {
    SCOPED_TRACE(halves ? "halves" : "linear edges");
    // A listing of an earlier run does not outlive this one.
    TempProject::write(listing(), " WARNING IN CARD GROUP 6.5\n");
    LinedStrip strip;
    strip.given = halves;
    strip.halves = halves;
    std::vector<int> lines;
    const std::string console = prepare_strip(strip, lines);
    EXPECT_EQ(console.find("WARNING"), std::string::npos) << console;
    EXPECT_FALSE(std::filesystem::exists(listing()));
    solve();
  }
}

TEST_F(BeamEdgeDecks, ALongLiningShowsTenWarningsAndACountOnTheConsoleAndListsThemAll) {
  LinedStrip strip;
  strip.cells = 13;
  strip.quadratic = 1;
  std::vector<int> lines;
  const std::string console = prepare_strip(strip, lines);
  const std::vector<std::string> listed = kolv::test::lines_of(TempProject::read(listing()));
  ASSERT_EQ(listed.size(), 13U * 4U + beam_edge_advice.size());
  // One warning a beam: beams 14 to 26 along the top edges of elements 1 to 13 in turn.
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(listed[static_cast<std::size_t>(4 * i + 2)],
              " Beam element " + std::to_string(14 + i) + " leaves the mid-side node between nodes");
    EXPECT_EQ(listed[static_cast<std::size_t>(4 * i + 3)], " " + std::to_string(15 + i) + " and " +
                                                               std::to_string(16 + i) + " of element " +
                                                               std::to_string(i + 1) + " unconnected");
  }
  // The console: the first ten in full, then the count of the others and the advice.
  const std::size_t first = console.find(" WARNING IN CARD GROUP 6.5\n");
  ASSERT_NE(first, std::string::npos) << console;
  std::vector<std::string> shown(listed.begin(), listed.begin() + 40);
  shown.push_back(" ... and 3 more such beams:");
  shown.push_back(" all 13 are listed in WARNINGS.DAT");
  shown.insert(shown.end(), beam_edge_advice.begin(), beam_edge_advice.end());
  EXPECT_EQ(console.substr(first, warning_text(shown).size()), warning_text(shown));
}

}  // namespace

#endif
