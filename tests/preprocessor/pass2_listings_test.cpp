// The listings of the second pass, line by line where their layout is fixed, and the ends of the
// run: the normal end, the mesh-plot-only run and the editions without "PLTXYI.DAT".
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pass2_fixture.hpp"

namespace {

using kolv::test::CheckedDeck;
using kolv::test::LaterChapters;
using kolv::test::Pass2Project;
using kolv::test::TempProject;

// Three continuum elements, the second given with a negative number; activity by material and by
// element, one history, three loads on curves 1 and 3, two edge loads and the three lists.
struct SmallDeck {
  CheckedDeck deck;
  LaterChapters later;
  SmallDeck() {
    deck.nodes = {"1 1 1 1 1 1 0.0 0.0", "2 0 1 1 1 1 1.0 0.0", "3 0 1 1 1 1 2.0 0.0",
                  "4 1 0 1 1 1 0.0 1.0", "5 0 0 1 1 1 1.0 1.0", "6 0 0 1 1 1 2.0 1.0"};
    deck.materials = {"2", "1 1 0.0 0", "30000.0 0.3 20.0", "2 1 0.0 0", "10000.0 0.3 20.0"};
    deck.elements = {"1 1 2 5 4 0 0 0 0 1 1.0 0.0", "-2 2 3 6 5 0 0 0 0 2 1.0 0.0", "3 2 3 6 5 0 0 0 0 2 1.0 0.0"};
    deck.edge_tractions = {"2 0", "3 1 1 0 1.5 0.0 0.0", "1 2 0 3 -2.0 1.0 0.5"};
    later.activity = {"2 1 0 0", "2", "2 1 4 0", "1 2 0 1"};
    later.activity_rows = 2;
    later.histories = {"1", "1", "2", "0.0 1.0 1.0", "10.0 0.5 1.0"};
    later.largest_history = 1;
    later.largest_NSTMCH = 2;
    later.loads = {"3", "5 2 1 -10.0", "6 2 3 -5.0", "4 1 1 2.5", "3 2", "0.0 0.0 0.0 0.0", "10.0 1.0 0.5 2.0"};
    later.NLOAD = 3;
    later.NUMLH = 3;
    later.NUMSP = 2;
    later.lists = {"2", "3 1", "1", "6", "3", "2 1 2"};
    later.history_elements = 2;
    later.history_nodes = 1;
    later.print_steps = 3;
  }
};

std::string padded(const std::string& line, std::size_t columns) {
  return line + std::string(columns - line.size(), ' ');
}

TEST_F(Pass2Project, ListingsOfASmallDeck) {
  const SmallDeck small;
  ASSERT_EQ(run(small.deck, small.later), 0);
  EXPECT_EQ(status(), 0);
  EXPECT_NE(out.str().find("\n END OF MERVA\n"), std::string::npos);

  // Material 2 takes both its elements, the inactive one too; then element 1 by itself.
  EXPECT_EQ(file("ACDAC.DAT"),
            (std::vector<std::string>{"      Element Activity Data ", "      NEL      NAC     NDAC ",
                                      "        2        1        4", "        3        1        4",
                                      "        1        2        0", "        0        0        0"}));
  EXPECT_EQ(file("TimeList.Dat"),
            (std::vector<std::string>{"    3", "  1.00000E+00", "  2.00000E+00", "  2.00000E+00"}));
  EXPECT_EQ(file("ELTYPE.DAT"), (std::vector<std::string>{" 1", "-1", " 1"}));
  // Curve 2 has no load: its count 0 and no heading.
  EXPECT_EQ(file("LCNF.dat"), (std::vector<std::string>{"* CARD 10.2.0 ",
                                                        "* NUMLH       ",
                                                        "    3",
                                                        "* LOAD HISTORY NO:  1",
                                                        "* CARD 10.2.0.1 ",
                                                        "* NUMLD         ",
                                                        "    2",
                                                        "* CARD 10.2.2                  ",
                                                        "* NODE   IDOF   LHNO   CINT    ",
                                                        "    5      2      1  -0.10000E+02",
                                                        "    4      1      1   0.25000E+01",
                                                        "* LOAD HISTORY NO:  2",
                                                        "* CARD 10.2.0.1 ",
                                                        "* NUMLD         ",
                                                        "    0",
                                                        "* LOAD HISTORY NO:  3",
                                                        "* CARD 10.2.0.1 ",
                                                        "* NUMLD         ",
                                                        "    1",
                                                        "* CARD 10.2.2                  ",
                                                        "* NODE   IDOF   LHNO   CINT    ",
                                                        "    6      2      3  -0.50000E+01",
                                                        "* END OF LOAD HISTORY "}));
  EXPECT_EQ(file("ELSUR.DAT"), (std::vector<std::string>{"   Element Surface Traction   ",
                                                         "   NEL KP KH KD     a0           a1           a2          ",
                                                         "     1  2  0  3  -0.20000E+01  0.10000E+01  0.50000E+00",
                                                         "     3  1  1  0   0.15000E+01  0.00000E+00  0.00000E+00"}));
  // Rule order 2 (value 2 of card 5.2.1 is 0), so 4 points; the lists sorted; then the X-Y plot
  // requests of chapter 12, 126 columns each.
  EXPECT_EQ(file("PLTXYI.DAT"),
            (std::vector<std::string>{"    2     1     4 ", "    3     6     0     0     0     2 ", "    2     1 ",
                                      "    2 ", "      1      3 ", "    1 ", "      6 ", "    3 ",
                                      "      1      2      2 ", padded("0", 126)}));
}

TEST_F(Pass2Project, LoadListingWithoutNodalLoads) {
  ASSERT_EQ(run(CheckedDeck{}, LaterChapters{}), 0);
  EXPECT_EQ(file("LCNF.dat"),
            (std::vector<std::string>{"* CARD 10.2.0 ", "* NUMLH       ", "    0", "* END OF LOAD HISTORY "}));
  EXPECT_EQ(file("TimeList.Dat"), std::vector<std::string>{"    0"});
  // No activity rows: no activity listing; no edge loads: no edge-load listing.
  EXPECT_FALSE(std::filesystem::exists(project.work() / "ACDAC.DAT"));
  EXPECT_FALSE(std::filesystem::exists(project.work() / "ELSUR.DAT"));
}

TEST_F(Pass2Project, XYPlotRequestsAreCopiedUpTo30000Lines) {
  LaterChapters later;
  later.plots = {"0"};
  for (int i = 1; i <= 30000; ++i) later.plots.push_back("line " + std::to_string(i));
  ASSERT_EQ(run(CheckedDeck{}, later), 0);
  const auto lines = file("PLTXYI.DAT");
  // Records 1 to 4, 6 and 8 (no lists), then the copied lines.
  ASSERT_EQ(lines.size(), 6U + 30000U);
  EXPECT_EQ(lines[6], padded("line 1", 126));
  EXPECT_EQ(lines.back(), padded("line 30000", 126));
}

// A longer chapter 12 would lose the end of a definition: the run stops before the file is written.
TEST_F(Pass2Project, XYPlotRequestsBeyond30000LinesStopTheRun) {
  LaterChapters later;
  later.plots = {"0"};
  for (int i = 1; i <= 30001; ++i) later.plots.push_back("line " + std::to_string(i));
  EXPECT_EQ(run(CheckedDeck{}, later), 100);
  expect_input_error("  Chapter 12 takes more than 30000 lines");
  EXPECT_FALSE(std::filesystem::exists(project.work() / "PLTXYI.DAT"));
}

struct RunEnd {
  const char* name;
  int run_kind;
  int edition;
  int status;
  bool solver_input;  // records in "KVQ7DT.DAT"
  bool xy_plots;      // "PLTXYI.DAT" written
  bool plot_mesh;     // "PlotMesh.Mes" written
};

TEST_F(Pass2Project, EndsOfTheRunByRunKindAndEdition) {
  const std::vector<RunEnd> cases = {
      {"analysis run", 1, 1, 0, true, true, false},
      {"edition 7", 1, 7, 0, true, false, true},
      {"edition 8", 1, 8, 0, true, true, true},
      // A mesh-plot-only run ends well with its mesh file and status 2.
      {"mesh-plot-only run", 2, 1, 2, false, false, true},
      {"mesh-plot-only run of edition 8", 2, 8, 2, false, false, true},
  };
  for (const RunEnd& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"PLTXYI.DAT", "PlotMesh.Mes", "MeshFile.Mes", "PLT3DI.DAT"}) {
      std::filesystem::remove(project.work() / name);
    }
    std::filesystem::remove(project.project() / "Plot2d.dat");
    set_edition(c.edition);
    CheckedDeck deck;
    deck.card_1_1 = std::to_string(c.run_kind);
    ASSERT_EQ(run(deck, LaterChapters{}), 0);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(solver_input().empty(), !c.solver_input);
    EXPECT_EQ(std::filesystem::exists(project.work() / "PLTXYI.DAT"), c.xy_plots);
    EXPECT_EQ(std::filesystem::exists(project.work() / "PlotMesh.Mes"), c.plot_mesh);
    // Every run that goes on to the solver input has the moved mesh and the plot definitions.
    EXPECT_EQ(std::filesystem::exists(project.work() / "MeshFile.Mes"), c.solver_input);
    EXPECT_EQ(std::filesystem::exists(project.project() / "Plot2d.dat"), c.solver_input);
    EXPECT_EQ(std::filesystem::exists(project.work() / "PLT3DI.DAT"), c.solver_input);
    EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.INP"));
    EXPECT_EQ(out.str().find(" END OF MERVA") != std::string::npos, c.status == 0);
    out.str("");
  }
}

TEST_F(Pass2Project, TraceOfTheSecondPassEndsTheRun) {
  // Level 2 up to step 30; option 1 keeps the input node numbers.
  TempProject::write(project.config() / "DEBUG" / "Merva_Q7.dat", "2 30.0 1\n");
  const SmallDeck small;
  ASSERT_EQ(run(small.deck, small.later), 0);
  const auto trace = file("Merva_Q7.deb");
  const auto from = std::find(trace.begin(), trace.end(), " Pass  10.");
  ASSERT_NE(from, trace.end());
  // No thin element, no renumbering, no beams or trusses, no plot-line limit.
  EXPECT_EQ(std::vector<std::string>(from, trace.end()),
            (std::vector<std::string>{" Pass  10.",   " Pass  10.01", " Pass  10.02", " Pass  10.05", " Pass  10.07",
                                      " Pass  10.08", " Pass  10.09", " Pass  11.",   " Pass  12.",   " Pass  13.",
                                      " Pass  14.",   " Pass  15.",   " Pass  17.",   " Pass  18.",   " Pass  18.03",
                                      " Pass  18.05", " Pass  18.06", " Pass  21.",   " Pass  22.",   " Pass  23.",
                                      " Pass  24.",   " Pass  25.",   " Pass  End "}));
}

}  // namespace
