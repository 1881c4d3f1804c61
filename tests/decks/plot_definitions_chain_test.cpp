// Plot requests from the user's post file through DkolvQ7 and MervaQ7: "..\Plot2d.dat" block by
// block and "PLT3DI.DAT", for the bundled example (the tail alone), a post file with plot types 1, 2,
// 3, 6 and 7, a beam plot of a lined block and a truss plot of struts; and the mesh file of every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chain_fixture.hpp"
#include "plot_file_reader.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)

namespace {

using kolv::test::lines_of;
using kolv::test::padded;
using kolv::test::plot_banner;
using kolv::test::record_of;
using kolv::test::small_scale;
using kolv::test::TempProject;
using Strings = std::vector<std::string>;

struct PlotChain : kolv::test::PreprocessorToSolver {
  Strings file(const char* name) { return lines_of(TempProject::read(project.work() / name)); }
  // The lines of an installed template, without its count.
  Strings template_lines(const char* name) {
    Strings lines = lines_of(TempProject::read(project.config() / name));
    lines.erase(lines.begin());
    return lines;
  }
  std::vector<Strings> bodies() {
    const auto contents = kolv::test::read_plot_file(project.project() / "Plot2d.dat", template_lines("PLTD1.TXT"),
                                                     template_lines("PLTD2.TXT"));
    EXPECT_TRUE(contents.frame_ok);
    return contents.bodies;
  }
};

TEST_F(PlotChain, BundledExampleWritesTheTailAndTheMeshFile) {
  use_example();
  prepare();
  Strings expected = plot_banner(1);
  expected.push_back("       0       0      0.0      0.0      0.0      0.0");
  expected.push_back("    0    1        0.        0.    1    2");
  EXPECT_EQ(lines_of(TempProject::read(project.project() / "Plot2d.dat")), expected);
  // Six nodes, two quadrilaterals of one material, rule order 2, two points for no beam.
  EXPECT_EQ(file("PLT3DI.DAT"), Strings{"    2     6     2     0     0     1     0     0     1     4     2     2 "});
  const Strings mesh = file("MeshFile.Mes");
  ASSERT_EQ(mesh.size(), 17U);
  EXPECT_EQ(mesh[10], "      6    0    0    1    1    1  0.200000E+01  0.100000E+01 ");
  EXPECT_EQ(mesh[14], "      2      2      3      6      5      0      0      0      0    1 0.1000E+01  0.0000E+00 ");
  EXPECT_FALSE(std::filesystem::exists(project.work() / "PlotMesh.Mes"));
}

// A contour or stress-state plot of the example block at step 2 in unit 4: the length label, the
// compression legend and the frame are shared, the kind and what stands before item 1 differ.
struct ContourPlot {
  double factor;
  std::string kind;       // the record of the contour kind and the model counts
  Strings before_item_1;  // element ranges, lists and settings (and a stress-state plot's unit)
  Strings label;          // the label block of item 1
  std::string scale;
  std::string kind_title;
  std::string title;  // the user's title
};

Strings contour_body(const ContourPlot& p) {
  Strings b = {record_of("(2I5,2F10.2,2I5)", {2, 3, 2.0, p.factor, 1, 2}), "  CONTOURING CONTINUUM DATA    ", p.kind,
               record_of("(7F10.2)", {0.3, 1.1, 0.0, 0.0, 4.2, 5.5, 0.0}),
               record_of("(F10.2,3I5,2F10.2)", {0.0, 0, 0, 0, 0.2, 0.4})};
  kolv::test::append(b, p.before_item_1);
  kolv::test::append(b, {"    1", "    1    3      5.00      0.90"});
  kolv::test::append(b, p.label);
  kolv::test::append(b, {"    5", record_of("(7F10.2)", {2.2, 2.8}), "    ", " COMPRESSION", " (POSITIVE)", "    9",
                         record_of("(7F10.2)", {5.05, 2.0}), "    5", p.scale, p.kind_title, " AT LOAD STEP =     2",
                         padded(p.title, 80), "    6", record_of("(7F10.2)", {0.0, 0.0, 7.0, 7.0})});
  return b;
}

TEST_F(PlotChain, PostFileWithPlotTypes1To3And6And7) {
  use_example();
  TempProject::write(project.project() / "model.pos",
                     "* mesh plot: unit 4, mode 2, elements 1 and 2, an added line\n"
                     "1\nMesh of the block\n4\n2\n1\n1 1 1 2\n $ADDEDOPTIONALPLOT$\n1\nAdded line\n"
                     "* principal stresses with their own labels at steps 1 and 2\n"
                     "2\n$MODIFIEDLABL2$Stresses of the block\n3\n3\nKPa\n2\nkN\n2 1.5\n1 2\n1 0 0 1 0\n2 1 0 1\n"
                     "2\n1 2\n"
                     "* deformed shape, a list entry before a node entry\n"
                     "3\nDeformed shape\n1\n1 10.0\n2\n2 0\n2\n5 6\n1 1\n1 10 4 2 3\n0 0\n"
                     "* contours of the XX stress\n"
                     "6\nContours\n4\n1 1.0\n2\n2\n0.5 1 2 1 0.1 0.2\n0\n0\n"
                     "* stress state of elements 1 and 2\n"
                     "7\nState\nStress unit\n1\n2\n2\n1 2\n"
                     "0\n0\n");
  prepare();
  // Plot requests, and the X-Y plots of the default post file (the example lists a history
  // element and a history node).
  EXPECT_EQ(file("PLOTI.DAT"), Strings{"    1     1     1     1    -1     0     1     1 "});
  const auto b = bodies();
  ASSERT_EQ(b.size(), 6U);

  // The mesh plot.
  EXPECT_EQ(b[0], (Strings{record_of("(2I5,2F10.2,2I5)", {2, 3, 0.0, 0.0, 1, 2}),
                           "  FINITE ELEMENT MESH & ELEMENT NUMBER",
                           "      2      6      2      2      2      4      2 ",
                           record_of("(7F10.2)", {0.3, 1.2, 0.0, 0.0, 4.2, 5.3, 0.0}),
                           record_of("(F10.2,3I5,2F10.2)", {0.0, 0, 0, 0, 0.2, 0.4}),
                           "      1      2 ",
                           "      1     -1",
                           "      2     -1",
                           "    1",
                           "    1    3      5.00      0.00",
                           "    2",
                           " m",
                           "    5",
                           small_scale,
                           "      ",
                           "  FINITE ELEMENT MESHES AND ELEMENT NUMBERS ",
                           padded("Mesh of the block", 80),
                           "    6",
                           record_of("(7F10.2)", {0.0, 0.0, 7.0, 7.0}),
                           padded("Added line", 80)}));

  // The principal stresses at steps 1 and 2, the second with the in-situ line.
  for (const int s : {1, 2}) {
    Strings e = {record_of("(2I5,2F10.2,2I5)", {2, 3, static_cast<float>(s), 1.5, 1, 2}),
                 "  PRINCIPAL STRESS DISTRIBUTION ",
                 "      8      6      2      2      2      4      2 ",
                 record_of("(7F10.2)", {0.3, 1.2, 0.0, 0.0, 4.2, 5.3, 0.0}),
                 record_of("(F10.2,3I5,2F10.2)", {0.0, 2, 0, 0, 0.2, 0.4}),
                 "      1      1 ",
                 "      2     -1",
                 "      1      2 ",
                 "    1",
                 "    1    3      5.00      3.95",
                 "    3",
                 "KPa",
                 "    1",
                 "    3    3      5.00      2.55",
                 "    2",
                 "kN",
                 "    3",
                 "    2      5.00      5.40",
                 "    5",
                 small_scale,
                 "  PRINCIPAL STRESS DISTRIBUTION "};
    if (s == 2) e.push_back("  IN SITU STRESS CONDITION ");
    e.push_back(padded("Stresses of the block", 65));
    for (const std::string& r : {std::string("    9"), record_of("(7F10.2)", {5.05, 1.5}), std::string("    6"),
                                 record_of("(7F10.2)", {0.0, 0.0, 7.0, 7.0})}) {
      e.push_back(r);
    }
    EXPECT_EQ(b[static_cast<std::size_t>(s)], e) << "step " << s;
  }

  // The deformed shape: the node entry first.
  EXPECT_EQ(b[3], (Strings{record_of("(2I5,2F10.2,2I5)", {3, 1, 2.0, 10.0, 1, 2}),
                           "  DEFORMED SHAPE ",
                           "      0      6      2 ",
                           record_of("(7F10.2)", {0.7, 1.7, 0.0, 0.0, 3.2, 4.8, 0.0}),
                           record_of("(2F10.2,2I5)", {0.0, 1.0, 0, 1}),
                           "      1      1      1 ",
                           "      1     10      3      2      3 ",
                           "      3      0      0 ",
                           "      2 ",
                           "      5      6 ",
                           "    0    0    0",
                           "    1",
                           "    1    1      5.00      3.80",
                           "    1",
                           "    2    1      5.00      2.20",
                           "    3",
                           "    1      5.00      5.40",
                           "    5",
                           small_scale,
                           "  DEFORMED SHAPE ",
                           " AT LOAD STEP =     2",
                           padded("Deformed shape", 80),
                           "    6",
                           record_of("(7F10.2)", {0.0, 0.0, 7.0, 7.0})}));

  // The contours: kind 2 with unit 4.
  EXPECT_EQ(b[4], contour_body({.factor = 1.0,
                                .kind = "     12      6      2      2      2      4      2 ",
                                .before_item_1 = {"    0    0", " 0.5 1 2 1 0.1 0.2"},
                                .label = {"    2", " m"},
                                .scale = "       .00      6.00          ",
                                .kind_title = "Contours of Normal XX Stress (KPa)    ",
                                .title = "Contours"}));

  // The stress state as the reader echoes it: kind 29, its own second label, elements 1 and 2.
  EXPECT_EQ(b[5], contour_body({.factor = 0.0,
                                .kind = "     39      6      2      2      2      4      2 ",
                                .before_item_1 = {"   11", "Stress unit", "      2      2 ", "      1      2 ",
                                                  " 0 0 0 0 0 0"},
                                .label = {"    3", "  M"},
                                .scale = small_scale,
                                .kind_title = " Stress State on P-Q and Octahedral Plane ",
                                .title = "State"}));
}

// A member plot at step 2 in unit 4 of two members 3 and 4 on nodes 4, 5 and 6 of a block of six
// nodes: one polyline, the length label, one group of both members and the label of the kind.
struct MemberPlot {
  int beams_or_trusses;  // 1 for a beam plot, -1 for a truss plot
  std::string kind;      // the title of the plot kind
  std::string title;     // the user's title
  std::string item_3;    // the first code and its place
  std::string members;   // the member record: count, member type, points, kind, groups
  std::string item_1;    // the second label code and its place
  Strings label;         // the label of the kind
};

Strings member_body(const MemberPlot& p) {
  Strings b = {record_of("(2I5,2F10.2,2I5)", {p.beams_or_trusses, 3, 2.0, 1.0, 1, 2}),
               "  SECTION FORCES & FIBER STRESS/STRAIN ",
               "     -1      6      2 ",
               record_of("(7F10.2)", {1.0, 1.7, 0.0, 0.0, 3.0, 4.2, 0.0}),
               record_of("(2F10.2,2I5)", {0.0, 1.0, 0, 1}),
               "    3    0    0",
               "      3 ",
               "      4      5      6 ",
               "    0    0    0",
               "    1",
               "    1    3      5.00      3.95",
               "    2",
               " m",
               "    5",
               small_scale,
               p.kind,
               " AT LOAD STEP =     2",
               padded(p.title, 80),
               "    3",
               p.item_3,
               "    6",
               record_of("(7F10.2)", {0.0, 0.0, 7.0, 7.0}),
               "    2",
               p.members,
               "      0 ",
               "      3      4 ",
               "    1",
               p.item_1};
  kolv::test::append(b, p.label);
  kolv::test::append(b, {"    9", record_of("(7F10.2)", {5.05, 1.5})});
  return b;
}

// A beam plot of the lined block: the polyline of beams 3 and 4, the moment label for unit 4.
TEST_F(PlotChain, BeamPlotOfALinedBlock) {
  TempProject::write(project.project() / "model.dat",
                     kolv::test::lined_block_data(
                         "Lining of layered sections",
                         "1 0 0\n20000 0.2 30 10 0.5 0 2 3\n10000 0.3 400\n200000 0.3 500\n2\n"
                         "1 0 0 4 10 0 2.5 1.2 5.0 6.0\n0.5 0.05 0.001 0.05 0.002 1.0\n"
                         "2 0 0 16 0 0 0 0\n0.1 0.4 0.1 1.0 0.2 0.5\n0.05 0.002 0.05 0.003"));
  TempProject::write(project.project() / "model.msh", kolv::test::lined_block);
  TempProject::write(project.project() / "model.pos", "4\nLining\n4\n1 1.0\n2\n1\n1\n0\n3 4\n0\n0\n0\n");
  prepare();
  const auto b = bodies();
  ASSERT_EQ(b.size(), 1U);
  EXPECT_EQ(b[0], member_body({.beams_or_trusses = 1,
                               .kind = "  BENDING MOMENT ",
                               .title = "Lining",
                               .item_3 = "    3      5.00      5.40",
                               .members = "      2      1      3      1      1 ",
                               .item_1 = "    4    3      5.00      2.55",
                               .label = {"    6", " KN-m "}}));
  // Two beam sections, three points through a section.
  EXPECT_EQ(file("PLT3DI.DAT"), Strings{"    2     6     2     2     0     1     2     0     1     4     3     2 "});
  const Strings mesh = file("MeshFile.Mes");
  EXPECT_EQ(Strings(mesh.end() - 6, mesh.end()),
            (Strings{"    BEAM ELEMENT INDEX  ", "    NEL     I      J     MSEC    NODEK ", "      3      4      5      1      0",
                     "      4      5      6      2      0", "     0", "     0"}));
}

// A truss plot of the example block with two struts along its top: NTTS 2 is the axial stress.
TEST_F(PlotChain, TrussPlotOfStrutsAlongTheBlock) {
  use_example();
  std::string data = TempProject::read(project.project() / "model.dat");
  const std::string no_trusses = "* 7.1  NTRUSS\n0\n";
  ASSERT_NE(data.find(no_trusses), std::string::npos);
  data.replace(data.find(no_trusses), no_trusses.size(), "* 7.1  NTRUSS\n2\n1\n1\n1 3 0\n2.0 0.0 200000.0 0.0\n");
  TempProject::write(project.project() / "model.dat", data);
  std::string mesh = TempProject::read(project.project() / "model.msh");
  mesh.replace(mesh.find("    6    2    0    0"), 20, "    6    2    0    2");
  TempProject::write(project.project() / "model.msh", mesh + "Trusses\n NEL I J MATT\n3 4 5 1\n4 5 6 1\n");
  TempProject::write(project.project() / "model.pos", "5\nStruts\n4\n1 1.0\n2\n2\n1\n0\n3 4\n0\n0\n0\n");
  prepare();
  const auto b = bodies();
  ASSERT_EQ(b.size(), 1U);
  EXPECT_EQ(b[0], member_body({.beams_or_trusses = -1,
                               .kind = "  AXIAL STRESS ",
                               .title = "Struts",
                               .item_3 = "    2      5.00      5.40",
                               .members = "      2      0      2      4      1 ",
                               .item_1 = "    7    3      5.00      2.55",
                               .label = {"    7", "KPa    "}}));
  // One truss material; a truss card of four values has NODEK 1.
  EXPECT_EQ(file("PLT3DI.DAT"), Strings{"    2     6     2     0     2     1     0     1     1     4     2     2 "});
  const Strings mesh_file = file("MeshFile.Mes");
  EXPECT_EQ(Strings(mesh_file.end() - 6, mesh_file.end()),
            (Strings{"    TRUSS ELEMENT INDEX ", "    NEL     I      J     MATT    NODEK ", "      3      4      5      1      1",
                     "      4      5      6      1      1", "     0", "     0"}));
}

}  // namespace

#endif
