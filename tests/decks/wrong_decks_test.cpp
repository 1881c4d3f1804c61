// Wrong decks through the chain: each of them used to run to status 0 or to stop far from its fault.
// The lined block (data file behind one comment line, so that the user's line numbers differ from
// those of the comment-free copy) with one fault each: the program that finds it stops with the
// card group's code and status 1, its message names the user's file, the line and the value, and
// nothing is left for the next program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)

namespace {

using kolv::test::TempProject;

using WrongDecks = kolv::test::PreprocessorToSolver;

// The lined block of two equivalent beam sections, one record per line. (Its section 1 named
// history 7, which the deck does not give: the solver stopped on it, and the reader now does.)
std::vector<std::string> data_lines() {
  std::vector<std::string> lines;
  std::string text = kolv::test::lined_block_data(
      "Lined block", "1 2 2\n2\n1 0 0 0 0.25 1.5\n0.5 0.5 2.0 2.0 0.16666667 30000 0.2\n2 0 3 0 0 0\n0 2.5 0");
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}
std::vector<std::string> mesh_lines() {
  std::vector<std::string> lines;
  const std::string text = kolv::test::lined_block;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Indices of the records above (a data file's line is the index + 2, behind the comment and before
// any record made of several lines; a mesh file's line the index + 1).
constexpr std::size_t card_3_1_1 = 2, card_4_1 = 5, card_5_3_2_1 = 10, card_5_3_2_2 = 11, card_5_5_1 = 12,
                      card_8_1 = 21, card_9_1 = 22, table_end = 27;
constexpr std::size_t header = 2, element_1 = 13, element_2 = 14, beam_3 = 17;

struct Change {
  bool mesh;  // else the data file
  std::size_t index;
  const char* text;
};

struct WrongDeck {
  const char* name;
  std::vector<Change> changes;
  bool preprocessor;  // the fault passes the reader and stops the preprocessor
  int stop_code;
  std::vector<std::string> message;  // pieces of "MESSAGE.INP", in order
};

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Runs each wrong deck through the chain: the program that finds the fault stops with the stop
// code and status 1, "MESSAGE.INP" holds the pieces in order within 60 columns, and nothing is left
// that the next program could take for valid.
void expect_stops(WrongDecks& t, const std::vector<WrongDeck>& cases) {
  TempProject& project = t.project;
  for (const WrongDeck& c : cases) {
    SCOPED_TRACE(c.name);
    t.SetUp();
    std::vector<std::string> data = data_lines();
    std::vector<std::string> mesh = mesh_lines();
    for (const Change& change : c.changes) (change.mesh ? mesh : data).at(change.index) = change.text;
    TempProject::write(project.project() / "model.dat", "* a wrong deck\n" + joined(data));
    TempProject::write(project.project() / "model.msh", joined(mesh));

    const auto reader = kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root());
    auto stopped = reader;
    if (c.preprocessor) {
      ASSERT_EQ(reader.exit_status, 0) << reader.err;
      stopped = kolv::test::run_program(KOLV_PREPROCESSOR_EXE, project.work(), project.kolv_root());
      EXPECT_EQ(kolv::read_single_integer(project.config() / "MERVA.DAT"), 1);
      // The solver input holds the message only, and the solver is not started.
      const std::string input = TempProject::read(project.work() / "KVQ7DT.DAT");
      EXPECT_NE(input.find("ERROR IN THE USER INPUT"), std::string::npos);
    } else {
      EXPECT_EQ(kolv::read_single_integer(project.config() / "DKOLV.DAT"), 1);
      EXPECT_FALSE(std::filesystem::exists(project.work() / "KEYDIM.TMP"));
      EXPECT_FALSE(std::filesystem::exists(project.work() / "KVQ7DT.DAT"));
    }
    EXPECT_EQ(stopped.exit_status, c.stop_code <= 255 ? c.stop_code : 255);
    EXPECT_NE(stopped.err.find("STOP " + std::to_string(c.stop_code)), std::string::npos) << stopped.err;
    EXPECT_EQ(kolv::read_single_integer(project.config() / "KOLVMS.DAT"), 1);
    EXPECT_FALSE(std::filesystem::exists(project.project() / "DISPLT.DAT"));

    // The message names the fault in order, each line within 60 columns.
    const std::string message = TempProject::read(project.work() / "MESSAGE.INP");
    std::size_t at = 0;
    for (const std::string& piece : c.message) {
      const std::size_t found = message.find(piece, at);
      ASSERT_NE(found, std::string::npos) << "\"" << piece << "\" in\n" << message;
      at = found + piece.size();
    }
    for (const std::string& line : kolv::test::lines_of(message)) EXPECT_LE(line.size(), 60U) << line;
  }
}

TEST_F(WrongDecks, StopAtTheirFaultNamingFileLineAndValue) {
  const std::vector<WrongDeck> cases = {
      {"element naming a material that is not given",
       {{true, element_2, "    2    2    3    6    5    0    0    0    0    2    1.0    0.0"}},
       false, 100, {"ERROR IN CARD GROUP 5.4", "Mesh file ..\\model.msh, line 15:", "material 2 of element 2"}},
      {"element number given twice",
       {{true, element_2, "    1    2    3    6    5    0    0    0    0    1    1.0    0.0"}},
       false, 100, {"ERROR IN CARD GROUP 5.4", "..\\model.msh, line 15", "element 1 is given twice"}},
      {"negative thickness",
       {{true, element_1, "    1    1    2    5    4    0    0    0    0    1   -1.0    0.0"}},
       false, 100, {"ERROR IN CARD GROUP 5.4", "..\\model.msh, line 14", "thickness THIC is below 0"}},
      {"mesh header with another node count", {{true, header, "    5    2    2    0"}}, false, 100,
       {"ERROR IN CARD GROUP 4.1", "Data file ..\\model.dat, line 7", "NUMNP = 6 but the mesh file's header gives 5"}},
      {"no load step", {{false, card_3_1_1, "1 0 1 0 0.0"}}, false, 311,
       {"ERROR IN CARD GROUP 3.1.1", "..\\model.dat, line 4", "NSTEP = 0 is not in 1 to 99999"}},
      {"negative step count", {{false, card_3_1_1, "1 -2 1 0 0.0"}}, false, 311, {"NSTEP = -2 is not in 1 to 99999"}},
      {"step count of six digits", {{false, card_3_1_1, "1 100000 1 0 0.0"}}, false, 311,
       {"line 4", "NSTEP = 100000 is not in 1 to 99999"}},
      {"NODEK outside the mesh", {{true, beam_3, "    3    4    5    1   99"}}, false, 100,
       {"ERROR IN CARD GROUP 6.5", "..\\model.msh, line 18", "Beam 3: NODEK 99 is not a node of the mesh"}},
      {"negative NODEK", {{true, beam_3, "    3    4    5    1   -3"}}, false, 100, {"line 18", "NODEK -3 is not"}},
      // (A value beyond the integers is refused as such, before the check of the node.)
      {"NODEK of 1e30", {{true, beam_3, "    3    4    5    1   1e30"}}, false, 300,
       {"ERROR IN CARD GROUP 6.5", "Value 5 = 1e+30 is not in -2147483647 to 2147483647", "line 18"}},
      {"mid-side node outside the mesh under the quadratic flag",
       {{false, card_3_1_1, "1 2 1 1 0.0"},
        {true, element_1, "    1    1    2    5    4   99    0    0    0    1    1.0    0.0"}},
       false, 100, {"..\\model.msh, line 14", "Element 1: mid-side node 99 is not a node"}},
      {"negative mid-side node under the quadratic flag",
       {{false, card_3_1_1, "1 2 1 1 0.0"},
        {true, element_1, "    1    1    2    5    4    0   -5    0    0    1    1.0    0.0"}},
       false, 100, {"mid-side node -5 is not a node"}},
      {"activity step of 1e7", {{false, card_8_1, "1\n1\n1 1 1e7 0"}, {false, card_9_1, "0 0.0 -1.0\n0"}}, false,
       100, {"ERROR IN CARD GROUP 8.3", "..\\model.dat, line 25", "NDAC = 10000000 is not a step in 0 to 100000"}},
      {"history number of eight digits",
       {{false, card_8_1, "1\n1\n1 1 100 1"}, {false, card_9_1, "0 0.0 -1.0\n1\n99999999\n1\n1 1 1"}}, false, 931,
       // (a card value is single precision: 99999999 reads as 100000000)
       {"ERROR IN CARD GROUP 9.3.1", "..\\model.dat, line 28", "history number 100000000 is not in 1 to 1"}},
      {"activity row naming a history that is not given",
       {{false, card_8_1, "1\n1\n1 1 100 9"}, {false, card_9_1, "0 0.0 -1.0\n1\n1\n1\n1 1 1"}}, false, 100,
       {"ERROR IN CARD GROUP 8.3", "..\\model.dat, line 25", "history 9 is not given in chapter 9"}},
      {"node count one short",
       {{false, card_4_1, "5"}, {true, header, "    5    2    2    0"}}, false, 300,
       {"ERROR IN CARD GROUP 4.1", "..\\model.msh, line 11", "more nodes than the 5 of card 4.1"}},
      {"node count one over",
       {{false, card_4_1, "7"}, {true, header, "    7    2    2    0"}}, false, 300,
       {"ERROR IN CARD GROUP 4.2", "..\\model.msh, line 12", "expected 7 nodes (card 4.1), found a heading after 6"}},
      {"material model 7", {{false, card_5_3_2_1, "1 7 0.0 0"}}, false, 5321,
       {"ERROR IN CARD GROUP 5.3.2.1", "MODELNO =     7 IS NOT AVAILABLE", "..\\model.dat, line 12"}},
      // (Edges beyond 4 stop the reader at their card now; the preprocessor still tells edge 4 of
      // a triangle, which needs the mesh.)
      {"edge load on edge 5", {{false, card_5_5_1, "1 0\n2 5 0 0 1.0 1.0 1.0"}}, false, 5521,
       {"ERROR IN CARD GROUP 5.5.2.1", "KP = 5 is not in 1 to 4", "Data file ..\\model.dat, line 15"}},
      {"edge load on edge 6 in the first of two rows",
       {{false, card_5_5_1, "2 0\n2 6 0 0 1.0 1.0 1.0\n1 1 0 0 1.0 1.0 1.0"}}, false, 5521,
       {"ERROR IN CARD GROUP 5.5.2.1", "KP = 6 is not in 1 to 4", "Data file ..\\model.dat, line 15"}},
      {"load-time table ending at step 2 of two", {{false, table_end, "2 1"}}, true, 100,
       {"ERROR IN CARD GROUP 10.3", "Load-time curve 1 has no value at step 3", "Its time axis runs from 0 to 2"}},
      // Faults that only the preprocessor finds: its message names the user's line of the record
      // of the checked deck, through the reader's map of that deck.
      {"Hoek-Brown eccentricity 1.2",
       {{false, card_5_3_2_1, "1 4 0.0 0"}, {false, card_5_3_2_2, "30000 0.3 20\n1 1 10 1.2 1 1 1"}}, true, 100,
       {"ERROR IN CARD GROUP 5.3.2.2-2", "Data file ..\\model.dat, line 14",
        "Material 1: ECC = 1.2 must be above 0.5 and at most 1"}},
      {"Poisson's ratio 0.6 on the first of two property cards",
       {{false, card_5_3_2_1, "1 4 0.0 0"}, {false, card_5_3_2_2, "30000 0.6 20\n1 1 10 0.8 1 1 1"}}, true, 100,
       {"ERROR IN CARD GROUP 5.3.2.2-1", "Data file ..\\model.dat, line 13",
        "Material 1: Poisson's ratio = 0.6 must be below 0.5"}},
  };
  expect_stops(*this, cases);
}


// Values the programs used to take without a word, or to refuse with a message that named no place
// or the wrong cause: control values out of their range, loop counts without a bound, values the
// material laws cannot take, numbers out of range, values beyond the card's 132 columns, limits.
TEST_F(WrongDecks, ValuesOutOfTheirRangeStopAtTheirCard) {
  constexpr std::size_t card_3_1_2 = 3, card_5_2_2 = 8, card_6_1 = 13, card_6_5_1_3 = 17, card_7_1 = 20;
  constexpr std::size_t node_2 = 6, beam_4 = 18;
  // Lines with a value beyond the card's 132 columns.
  const std::string beyond_132(140, ' ');
  const std::string water_level_beyond = "0" + beyond_132 + "5.0";
  const std::string row_beyond = beyond_132 + "3 1";
  const std::string node_beyond = "    2    0    1    1    1    1" + beyond_132 + "1.0 0.0";
  const char* const place_4 = "Data file ..\\model.dat, line 4";
  const char* const swapped = "Are cards 3.1.1 and 3.1.2 in each other's place?";
  constexpr std::size_t card_5_2_1 = 7, section_1 = 16, card_10_7_1 = 30;
  const std::vector<WrongDeck> cases = {
      // Codes and step numbers the chain used to run as something else, or to drop.
      {"print step 0 of a two-step run", {{false, card_10_7_1, "2\n0 2"}}, false, 1071,
       {"ERROR IN CARD GROUP 10.7.1", "Print step = 0 is not in 1 to NSTEP = 2", "..\\model.dat, line 33"}},
      {"plane-strain code 3", {{false, card_5_2_1, "3 0 0"}}, false, 521,
       {"ERROR IN CARD GROUP 5.2.1", "KTYPE = 3 is not 0, 1 or 2", "..\\model.dat, line 9"}},
      {"beam end condition 14", {{false, section_1, "1 0 14 0 0.25 1.5"}}, false, 6512,
       {"ERROR IN CARD GROUP 6.5.1.2", "Type = 14 is not 0, 1, -1, 2, 3, 11 to 13 or -11 to -13",
        "..\\model.dat, line 18"}},
      // Card 3.1.1 and 3.1.2 (the lined block is a nonlinear analysis, NLOPT 1).
      {"NLOPT 5", {{false, card_3_1_1, "5 2 1 0 0.0"}}, false, 311,
       {"ERROR IN CARD GROUP 3.1.1", place_4, "NLOPT = 5 is not 0 to 3", swapped}},
      {"NLOPT -1", {{false, card_3_1_1, "-1 2 1 0 0.0"}}, false, 311, {place_4, "NLOPT = -1 is not 0 to 3"}},
      {"cards 3.1.2 and 3.1.1 swapped, scheme -1",
       {{false, card_3_1_1, "1 1 10 -1 0.001"}, {false, card_3_1_2, "1 2 1 0 0.0"}}, false, 311,
       {"ERROR IN CARD GROUP 3.1.1", place_4, "Quadratic flag = -1 is not 0 or 1", swapped}},
      {"cards 3.1.2 and 3.1.1 swapped, ten sub-increments",
       {{false, card_3_1_1, "10 1 30 0 0.001"}, {false, card_3_1_2, "1 2 1 0 0.0"}}, false, 311,
       {place_4, "NLOPT = 10 is not 0 to 3", swapped}},
      {"quadratic flag 2", {{false, card_3_1_1, "1 2 1 2 0.0"}}, false, 311, {place_4, "Quadratic flag = 2"}},
      {"output interval of six digits", {{false, card_3_1_1, "1 2 100000 0 0.0"}}, false, 311,
       {"ERROR IN CARD GROUP 3.1.1", place_4, "NOUTI = 100000 is not in -9999 to 99999"}},
      {"output interval below -9999", {{false, card_3_1_1, "1 2 -10000 0 0.0"}}, false, 311,
       {"NOUTI = -10000 is not in -9999 to 99999"}},
      {"sub-increments without a bound", {{false, card_3_1_2, "20000 1 10 0 0.001"}}, false, 312,
       {"ERROR IN CARD GROUP 3.1.2", "Data file ..\\model.dat, line 5", "NSUBMAX = 20000 is above 10000"}},
      {"iterations without a bound", {{false, card_3_1_2, "1 1 2147483647 0 0.001"}}, false, 312,
       {"ERROR IN CARD GROUP 3.1.2", "line 5", "NITER = 2147483648 is above 10000"}},
      // Card 8.2: the removal iterations of a step that removes elements.
      {"removal iterations without a bound",
       {{false, card_8_1, "1\n2147483647\n1 1 100 0"}, {false, card_9_1, "0 0.0 -1.0\n0"}}, false, 82,
       {"ERROR IN CARD GROUP 8.2", "Data file ..\\model.dat, line 24", "Removal iterations = 2147483648",
        "is above 10000"}},
      // Card 5.2.2.
      {"NKOTYP 7", {{false, card_5_2_2, "7"}}, false, 522,
       {"ERROR IN CARD GROUP 5.2.2", "Data file ..\\model.dat, line 10", "NKOTYP = 7 is not 0, 1 or 2"}},
      {"NKOTYP -3", {{false, card_5_2_2, "-3 0.0"}}, false, 522, {"line 10", "NKOTYP = -3 is not 0, 1 or 2"}},
      {"NKOTYP 1e14", {{false, card_5_2_2, "1e14"}}, false, 522, {"line 10", "NKOTYP = 1e+14 is not 0, 1 or 2"}},
      // Values beyond column 132, on a card and on a row read as a list.
      {"water level beyond column 132", {{false, card_5_2_2, water_level_beyond.c_str()}}, false, 300,
       {"ERROR IN CARD GROUP 5.2.2", "values beyond column 132", "Data file ..\\model.dat, line 10"}},
      {"load-time row pushed beyond column 132", {{false, table_end, row_beyond.c_str()}}, false, 300,
       {"ERROR IN CARD GROUP 10.4", "values beyond column 132", "Data file ..\\model.dat, line 29"}},
      {"node card beyond column 132", {{true, node_2, node_beyond.c_str()}},
       false, 300, {"ERROR IN CARD GROUP 4.2", "values beyond column 132", "Mesh file ..\\model.msh, line 7"}},
      // Numbers out of range.
      {"modulus of 1e300", {{false, card_5_3_2_2, "1e300 0.3 20"}}, false, 300,
       {"ERROR IN CARD GROUP 5.3.2.2", "Value is out of range: 1e300", "-3.4E+38 to 3.4E+38",
        "Data file ..\\model.dat, line 13"}},
      {"coordinate of -1e308", {{true, node_2, "    2    0    1    1    1    1   -1e308   0.0"}}, false, 300,
       {"ERROR IN CARD GROUP 4.2", "Value is out of range: -1e308", "Mesh file ..\\model.msh, line 7"}},
      {"not a number stays not a number", {{false, card_5_3_2_2, "3O000 0.3 20"}}, false, 300,
       {"Value is not a number: 3O000", "line 13"}},
      // Limits name their card, file and line.
      {"100000 beams", {{false, card_6_1, "100000"}}, false, 61,
       {"ERROR IN CARD GROUP 6.1", "Max. total number of elements is limited to 99990", "NCONT + NBEAM = 100002",
        "Data file ..\\model.dat, line 15"}},
      {"100000 nodes", {{false, card_4_1, "100000"}}, false, 100,
       {"ERROR IN CARD GROUP 4.1", "MAX. NUMBER OF NODES IS LIMITED TO 99990", "NUMNP = 100000",
        "Data file ..\\model.dat, line 7"}},
      // Values the material laws cannot take, found by the preprocessor at their card.
      {"negative modulus", {{false, card_5_3_2_2, "-30000 0.3 20"}}, true, 100,
       {"ERROR IN CARD GROUP 5.3.2.2", "Data file ..\\model.dat, line 13",
        "Material 1: E = -30000 must not be below 0"}},
      {"Poisson's ratio -1", {{false, card_5_3_2_2, "30000 -1 20"}}, true, 100,
       {"ERROR IN CARD GROUP 5.3.2.2", "line 13", "Material 1: Poisson's ratio = -1 must be above -1"}},
      {"model 3 with a cohesion below 0",
       {{false, card_5_3_2_1, "1 3 0.0 0"}, {false, card_5_3_2_2, "30000 0.3 20\n30.0 -1.0 0.8 1.0 100.0 100.0"}}, true,
       100,
       {"ERROR IN CARD GROUP 5.3.2.2-2", "Data file ..\\model.dat, line 14", "Material 1: c = -1 must not be below 0"}},
      {"model 3 with a friction angle of 90",
       {{false, card_5_3_2_1, "1 3 0.0 0"}, {false, card_5_3_2_2, "30000 0.3 20\n90.0 2.0 0.8 1.0 100.0 100.0"}}, true,
       100, {"ERROR IN CARD GROUP 5.3.2.2-2", "line 14", "Material 1: phi = 90 must be at least 0 and below 90"}},
      {"model 3 with a negative friction angle",
       {{false, card_5_3_2_1, "1 3 0.0 0"}, {false, card_5_3_2_2, "30000 0.3 20\n-10 2.0 0.8 1.0 100.0 100.0"}}, true,
       100, {"line 14", "Material 1: phi = -10 must be at least 0 and below 90"}},
      {"beam section with a negative modulus", {{false, card_6_5_1_3, "0.5 0.5 2.0 2.0 0.16666667 -30000 0.2"}}, true,
       100,
       {"ERROR IN CARD GROUP 6.5.1.3", "Data file ..\\model.dat, line 19", "Section 1: E = -30000 must not be below 0"}},
      {"beam section with Poisson's ratio 0.6", {{false, card_6_5_1_3, "0.5 0.5 2.0 2.0 0.16666667 30000 0.6"}}, true,
       100, {"line 19", "Section 1: Poisson's ratio = 0.6 must be at most 0.5"}},
      {"truss with a negative modulus",
       {{false, card_7_1, "1\n0\n1\n1 0 0\n1.0 0.0 -2.0E5 0.0\n0 0 0 0 0"},
        {true, beam_4, "    4    5    6    2    0\nTrusses\nheading\n    5    1    6    1"}},
       true, 100, {"ERROR IN CARD GROUP 7.4.2", "Data file ..\\model.dat, line 26", "Truss material 1: E = -2e+05"}},
      {"strut without an area that buckles",
       {{false, card_7_1, "1\n0\n1\n1 0 0\n0.0 0.0 2.0E5 0.0\n100.0 100.0 0.1 0.01 0.0"},
        {true, beam_4, "    4    5    6    2    0\nTrusses\nheading\n    5    1    6    1"}},
       true, 100,
       {"ERROR IN CARD GROUP 7.4.2", "Data file ..\\model.dat, line 26", "Truss material 1: A = 0, but SIGYC and I"}},
  };
  expect_stops(*this, cases);
}

// The output interval's largest value reaches the plot file whole.
TEST_F(WrongDecks, LargestOutputIntervalReachesThePlotFileWhole) {
  std::vector<std::string> data = data_lines();
  data.at(card_3_1_1) = "1 2 99999 0 0.0";
  TempProject::write(project.project() / "model.dat", "* an output interval of five digits\n" + joined(data));
  TempProject::write(project.project() / "model.msh", joined(mesh_lines()));
  prepare();
  const std::vector<std::string> plot = kolv::test::lines_of(TempProject::read(project.work() / "PLTXYI.DAT"));
  ASSERT_GE(plot.size(), 3U);
  EXPECT_EQ(plot[2].substr(0, 12), "    2 99999 ");
}

// A UTF-8 byte-order mark at the start of the project, data and mesh files and line ends of a lone
// carriage return read as the plain files do: the same checked deck, the same solver input.
TEST_F(WrongDecks, ByteOrderMarksAndCarriageReturnsReadAsThePlainDeck) {
  const std::string bom = "\xEF\xBB\xBF";
  const auto with_ends = [](const std::string& text, const char* end) {
    std::string out;
    for (const char c : text) {
      if (c == '\n') {
        out += end;
      } else {
        out += c;
      }
    }
    return out;
  };
  const std::string data = "* a plain deck\n" + joined(data_lines());
  const std::string mesh = joined(mesh_lines());
  TempProject::write(project.project() / "model.dat", data);
  TempProject::write(project.project() / "model.msh", mesh);
  prepare();
  const std::string plain_deck = TempProject::read(project.work() / "MESSAGE.TMP");
  const std::string plain_input = TempProject::read(project.work() / "KVQ7DT.DAT");

  SetUp();
  TempProject::write(project.project() / "model.prj",
                     bom + "* the project\r\nMesh file\r\nmodel.msh\r\nData file\r\nmodel.dat\r\nPost file\r\n"
                           "model.pos\r\n");
  TempProject::write(project.project() / "model.dat", bom + with_ends(data, "\r"));
  TempProject::write(project.project() / "model.msh", bom + with_ends(mesh, "\r\n"));
  TempProject::write(project.project() / "model.pos", bom + "0\r0\r");
  prepare();
  EXPECT_EQ(TempProject::read(project.work() / "MESSAGE.TMP"), plain_deck);
  EXPECT_EQ(TempProject::read(project.work() / "KVQ7DT.DAT"), plain_input);
}

// The map of the checked deck's records is an aid: without it, or when it cannot be read, the
// preprocessor's message is the one it gives without a place.
TEST_F(WrongDecks, MissingOrMalformedLineMapLeavesTheMessageWithoutAPlace) {
  for (const char* map : {"", "RECORD PLACES 1\n1\nData file\n"}) {
    SCOPED_TRACE(std::string("map: \"") + map + "\"");
    SetUp();
    std::vector<std::string> data = data_lines();
    data.at(card_5_3_2_2) = "30000 0.6 20";
    TempProject::write(project.project() / "model.dat", "* a wrong deck\n" + joined(data));
    TempProject::write(project.project() / "model.msh", joined(mesh_lines()));
    const auto reader = kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root());
    ASSERT_EQ(reader.exit_status, 0) << reader.err;
    ASSERT_TRUE(std::filesystem::exists(project.work() / "MESSAGE.LIN"));
    if (*map == '\0') {
      std::filesystem::remove(project.work() / "MESSAGE.LIN");
    } else {
      TempProject::write(project.work() / "MESSAGE.LIN", map);
    }
    const auto stopped = kolv::test::run_program(KOLV_PREPROCESSOR_EXE, project.work(), project.kolv_root());
    EXPECT_EQ(stopped.exit_status, 100) << stopped.err;
    const std::vector<std::string> written = {" ************* ERROR IN THE USER INPUT **************",
                                              "  ERROR IN CARD GROUP 5.3.2.2",
                                              "  Material 1: Poisson's ratio = 0.6 must be below 0.5"};
    EXPECT_EQ(kolv::test::lines_of(TempProject::read(project.work() / "KVQ7DT.DAT")), written);
  }
}

}  // namespace

#endif
