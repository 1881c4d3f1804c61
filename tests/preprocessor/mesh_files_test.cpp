// The mesh files of the plotting program line by line: "PlotMesh.Mes" with the coordinates of the
// deck (editions 7 and 8, mesh-plot-only runs) and "MeshFile.Mes" after the move of the thin-element
// nodes; absent elements, and beams and trusses numbered after the continuum elements.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "beam_chapters.hpp"
#include "pass2_fixture.hpp"

namespace {

using kolv::test::CheckedDeck;
using kolv::test::LaterChapters;
using Strings = std::vector<std::string>;

// A thin element 1 (side code 1, a 1.0 by 0.5 rectangle of a joint material of thickness 0.05) and
// continuum element 2, beam 4 and truss 6 given with negative numbers: absent.
CheckedDeck thin_deck() {
  CheckedDeck d;
  d.title = "Thin element and absent elements";
  d.nodes = {"1 1 1 1 1 1 0.0 0.0", "2 0 1 1 1 1 1.0 0.0", "3 0 0 1 1 1 1.0 0.5",
             "4 1 0 1 1 1 0.0 0.5", "5 1 1 1 1 1 2.0 0.0", "6 1 1 1 1 1 2.0 0.5"};
  d.materials = {"2", "1 1 0.0 0", "30000.0 0.3 20.0", "2 5 0.0 0", "0 1.0 1.0 0.05"};
  d.elements = {"1 1 2 3 4 0 0 0 0 2 1.0 -1.0", "-2 2 5 6 3 0 0 0 0 1 1.0 0.0"};
  d.beam_sections = kolv::test::beam_chapter(1, 0, 2);
  d.beams = {"3 4 3 1 0", "-4 3 6 1 0"};
  d.truss_materials = {"0", "1 0 0 0", "1 0 0", "1.0 0.0 2.0E5 0.0", "1.0 2.0 0.1 0.0 0.0"};
  d.trusses = {"5 1 2 1 0 0 0", "-6 2 5 1 0 0 0"};
  return d;
}

// The mesh file of the thin deck with the y of nodes 3 and 4.
Strings thin_mesh_file(const std::string& y) {
  std::string title = "Thin element and absent elements";
  title.resize(60, ' ');
  return {title,
          "  NUMNP   NCONT   NBEAM   NTRUSS  ",
          "     6       2       2       2   ",
          "     NODAL COORDINATES ",
          "    NODE  IDX  IDY  IDT  IEX  IEY       XC            YC ",
          "      1    1    1    1    1    1  0.000000E+00  0.000000E+00 ",
          "      2    0    1    1    1    1  0.100000E+01  0.000000E+00 ",
          "      3    0    0    1    1    1  0.100000E+01  " + y + " ",
          "      4    1    0    1    1    1  0.000000E+00  " + y + " ",
          "      5    1    1    1    1    1  0.200000E+01  0.000000E+00 ",
          "      6    1    1    1    1    1  0.200000E+01  0.500000E+00 ",
          "     CONTINUUM ELEMENT INDEX ",
          "    NEL     I1     I2     I3     I4     M5     M6     M7     M8  MATC   THIC        DEN",
          "      1      1      2      3      4      0      0      0      0    2 0.1000E+01 -0.1000E+01 ",
          "     -2      0      0      0      0      0      0      0      0    0 0.0000E+00  0.0000E+00 ",
          "    BEAM ELEMENT INDEX  ",
          "    NEL     I      J     MSEC    NODEK ",
          "      3      4      3      1      0",
          "     -4      0      0      0      0",
          "    TRUSS ELEMENT INDEX ",
          "    NEL     I      J     MATT    NODEK ",
          "      5      1      2      1      0",
          "     -6      0      0      0      0",
          "     0",
          "     0"};
}

using MeshFiles = kolv::test::Pass2Project;

// Edition 7 writes both files: the plot mesh before the move, the mesh file after it (the upper
// corners of the thin element 0.05 above the lower ones).
TEST_F(MeshFiles, PlotMeshBeforeAndMeshFileAfterTheThinElementMove) {
  set_edition(7);
  ASSERT_EQ(run(thin_deck(), LaterChapters{}), 0) << last_message_line();
  EXPECT_EQ(file("PlotMesh.Mes"), thin_mesh_file("0.500000E+00"));
  EXPECT_EQ(file("MeshFile.Mes"), thin_mesh_file("0.500000E-01"));
}

// A mesh-plot-only run writes the plot mesh only, as the deck gives it.
TEST_F(MeshFiles, MeshPlotOnlyRunWritesThePlotMesh) {
  CheckedDeck deck = thin_deck();
  deck.card_1_1 = "2";
  ASSERT_EQ(run(deck, LaterChapters{}), 0);
  EXPECT_EQ(status(), 2);
  EXPECT_EQ(file("PlotMesh.Mes"), thin_mesh_file("0.500000E+00"));
  EXPECT_FALSE(std::filesystem::exists(project.work() / "MeshFile.Mes"));
}

// Without beams and trusses no heading of theirs: the continuum records, then the two closing
// records.
TEST_F(MeshFiles, ContinuumModelHasNoBeamOrTrussHeadings) {
  ASSERT_EQ(run(CheckedDeck{}, LaterChapters{}), 0);
  const Strings lines = file("MeshFile.Mes");
  ASSERT_EQ(lines.size(), 5U + 4U + 3U + 2U);
  EXPECT_EQ(lines[2], "     4       1       0       0   ");
  EXPECT_EQ(Strings(lines.end() - 3, lines.end()),
            (Strings{"      1      1      2      3      4      0      0      0      0    1 0.1000E+01  0.0000E+00 ",
                     "     0", "     0"}));
}

// A model of beams alone: no continuum heading, the beams from element 1.
TEST_F(MeshFiles, BeamModelWithoutContinuumElements) {
  CheckedDeck deck;
  deck.elements.clear();
  deck.beam_sections = kolv::test::beam_chapter(1, 0, 2);
  deck.beams = {"1 1 2 1 0", "2 2 3 1 4"};
  ASSERT_EQ(run(deck, LaterChapters{}), 0) << last_message_line();
  const Strings lines = file("MeshFile.Mes");
  ASSERT_EQ(lines.size(), 5U + 4U + 4U + 2U);
  EXPECT_EQ(lines[2], "     4       0       2       0   ");
  EXPECT_EQ(Strings(lines.begin() + 9, lines.end()),
            (Strings{"    BEAM ELEMENT INDEX  ", "    NEL     I      J     MSEC    NODEK ", "      1      1      2      1      0",
                     "      2      2      3      1      4", "     0", "     0"}));
}

}  // namespace
