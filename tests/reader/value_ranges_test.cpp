// Every value against its range, card group by card group: a value inside its range and one at
// each edge are accepted, one beyond each edge stops the reader at the card with the group's stop
// code, the value's name, the value as given, its range and the card's file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kolv/status_files.hpp"
#include "reader_fixture.hpp"

namespace {

using kolv::test::base_data;
using kolv::test::base_mesh;
using kolv::test::lines_of;
using kolv::test::ReaderDeck;
using kolv::test::TempProject;

// A change of the base deck: an entry of the data file or of the mesh file (an entry one past the
// last is appended); "{}" stands for the value under test.
struct Change {
  bool mesh;
  std::size_t entry;
  std::string text;
};
constexpr bool data_file = false;
constexpr bool mesh_file = true;

struct Beyond {
  const char* value;
  const char* shown = nullptr;  // as the message shows it, when not as given
};

struct Range {
  const char* group;
  std::vector<Change> changes;
  const char* name;
  const char* range;  // as the message gives it
  int code;
  std::vector<const char*> inside;  // a value inside and at each edge
  std::vector<Beyond> beyond;       // a value beyond each edge
};

// Beams and trusses for the mesh file, behind its continuum element.
const Change beam_block = {mesh_file, 12, "beams\nheading\n2 4 3 1"};
const Change truss_block = {mesh_file, 12, "trusses\nheading\n2 1 3 1"};
// A beam chapter of type 2 with one section, "{}" in its section card or card 6.2.
std::string beam_chapter(const std::string& card_6_2, const std::string& section) {
  return "1\n" + card_6_2 + "\n1\n" + section + "\n0.5 0.5 1.0 1.0 0.0833 2.0E5 0.2";
}
// One activity row (and no history), which chapter 9 then reads a history count for.
const Change activity_row = {data_file, 15, "1\n1\n1 1 0 0"};

class Deck {
 public:
  Deck(const std::vector<Change>& changes, const std::string& value) : data_(base_data()), mesh_(base_mesh()) {
    // Entries may hold several lines: the lines of the data file behind each entry count.
    for (const Change& c : changes) {
      std::string text = c.text;
      const auto at = text.find("{}");
      if (at != std::string::npos) {
        text.replace(at, 2, value);
        marked_ = c;
        marked_at_ = at;
      }
      auto& lines = c.mesh ? mesh_ : data_;
      if (c.entry == lines.size()) {
        lines.push_back(text);
      } else {
        lines.at(c.entry) = text;
      }
    }
  }
  const std::vector<std::string>& data() const { return data_; }
  const std::vector<std::string>& mesh() const { return mesh_; }
  // The line of the user's file that holds the value.
  std::string place() const {
    const auto& lines = marked_.mesh ? mesh_ : data_;
    std::size_t line = 1;
    for (std::size_t i = 0; i < marked_.entry; ++i) line += 1 + std::count(lines[i].begin(), lines[i].end(), '\n');
    line += std::count(marked_.text.begin(), marked_.text.begin() + static_cast<std::ptrdiff_t>(marked_at_), '\n');
    return std::string(marked_.mesh ? "  Mesh file ..\\t.msh" : "  Data file ..\\t.dat") + ", line " +
           std::to_string(line);
  }

 private:
  std::vector<std::string> data_;
  std::vector<std::string> mesh_;
  Change marked_{};
  std::size_t marked_at_ = 0;
};

TEST_F(ReaderDeck, ValuesInsideTheirRangeAreTakenAndBeyondItStopAtTheirCard) {
  const std::vector<Range> ranges = {
      // Chapters 1 and 3.
      {"1.1", {{data_file, 0, "{}"}}, "Run kind", "1, 2 or below 0", 11, {"1", "2", "-1"}, {{"0"}, {"3"}}},
      {"3.1.1", {{data_file, 2, "0 2 1 0 {}"}}, "DEMAX", "0 or above", 311, {"0", "0.001"}, {{"-0.001"}}},
      {"3.1.2", {{data_file, 3, "{} 1 10 0 0.001"}}, "NSUBMAX", "in 0 to 10000", 312, {"0", "10000"}, {{"-1"}}},
      {"3.1.2", {{data_file, 3, "1 1 10 {} 0.001"}}, "Iteration scheme", "0 or -1", 312, {"0", "-1"},
       {{"1"}, {"-2"}}},
      {"3.1.2", {{data_file, 3, "1 1 10 0 0.001 {}"}}, "RELAX", "above 0", 312, {"0.5", "2"}, {{"0"}, {"-1"}}},
      {"3.2.1", {{data_file, 4, "1 0\n{}"}}, "The number of step ranges", "100 or below", 321,
       {"0", "-1"}, {{"101"}}},
      {"3.2.2.1", {{data_file, 4, "1 0\n1\n{} 2"}}, "First step", "in 1 to 100000", 3221, {"1", "2"}, {{"0"}}},
      {"3.2.2.1", {{data_file, 4, "1 0\n1\n2 {}"}}, "Last step", "in 2 to 100000", 3221, {"2", "100000"},
       {{"1"}, {"100001"}}},
      // Chapter 4: node numbers and codes.
      {"4.2", {{mesh_file, 8, "{} 1 0 1 1 1 0 1"}}, "NODE", "in 1 to 4", 100, {"4"}, {{"0"}, {"5"}}},
      {"4.2", {{mesh_file, 5, "1 {} 1 1 1 1 0 0"}}, "IDX", "0 or 1", 42, {"0", "1"}, {{"2"}, {"-1"}}},
      {"4.2", {{mesh_file, 6, "2 0 1 1 1 {} 1 0"}}, "IEY", "0 or 1", 42, {"0", "1"}, {{"127"}}},
      // Chapter 5: analysis type, materials, joints, elements, edge loads.
      {"5.2.1", {{data_file, 7, "{} 0 0"}}, "KTYPE", "0, 1 or 2", 521, {"0", "2"}, {{"-1"}, {"3"}, {"7"}}},
      {"5.3.1", {{data_file, 9, "{}"}}, "The number of materials", "50 or below", 531, {"1"}, {{"51"}}},
      {"5.3.2.1",
       {{data_file, 9, "2"}, {data_file, 10, "1 1 0.0 0\n30000 0.3 0\n{} 1 0.0 0"}, {data_file, 11, "30000 0.3 0"}},
       "MATNO", "in 1 to 50", 5321, {"2", "50"}, {{"0"}, {"51"}}},
      {"5.3.2.1", {{data_file, 10, "1 1 {} 0"}}, "Pore-water factor", "0 or above", 5321, {"0", "9.81"}, {{"-1"}}},
      {"5.3.2.1", {{data_file, 9, "2"}, {data_file, 11, "30000 0.3 0\n2 1 0.0 {}"}}, "Copy", "in 0 to 50", 5321,
       {"1"}, {{"-1"}, {"51"}}},
      // (a copy of a copy made before it is a copy of the same values)
      {"5.3.2.1", {{data_file, 9, "3"}, {data_file, 11, "30000 0.3 0\n2 1 0.0 1\n3 1 0.0 {}"}}, "Copy", "in 0 to 50",
       5321, {"1", "2"}, {{"51"}}},
      {"5.3.2.2-1", {{data_file, 10, "1 5 0.0 0"}, {data_file, 11, "{} 1 1 0\n1 30\n0 1 2 3 0 1 2 3"}},
       "Joint code", "in 0 to 3", 53221, {"1", "3"}, {{"4"}}},
      {"5.4", {{mesh_file, 11, "1 1 2 3 4 0 0 0 0 1 1.0 {}"}}, "Element 1: DEN", "0 or above, or -1 to -4", 100,
       {"0", "-1", "-4.9"}, {{"-0.5"}, {"-5"}}},
      {"5.5.1", {{data_file, 12, "1 {}\n1 1 0 0 1 0 0"}}, "M", "in 0 to 1", 551, {"0", "1"}, {{"-1"}, {"2"}}},
      {"5.5.2.1", {{data_file, 12, "1 0\n{} 1 0 0 1 0 0"}}, "Element N", "a continuum element", 5521, {"1"},
       {{"2"}}},
      {"5.5.2.1", {{data_file, 12, "1 1\n{} 1 0 0 1 0 0"}}, "Material N", "a material of chapter 5", 5521, {"1"},
       {{"2"}, {"51"}}},
      {"5.5.2.1", {{data_file, 12, "2 0\n1 1 0 0 1 0 0\n{} 1 0 0 1 0 0"}}, "Element N", "above the row before",
       5521, {"1"}, {{"-1"}}},
      {"5.5.2.1", {{data_file, 12, "1 0\n1 {} 0 0 1 0 0"}}, "KP", "in 1 to 4", 5521, {"1", "4"}, {{"0"}, {"5"}}},
      {"5.5.2.1", {{data_file, 12, "1 0\n1 1 {} 0 1 0 0"}}, "KH", "in 1 to NUMLH = 1", 5521, {"-1", "0", "1"},
       {{"2"}}},
      {"5.5.2.1", {{data_file, 12, "1 0\n1 1 0 {} 1 0 0"}}, "KD", "7 or below", 5521, {"-1", "0", "7"}, {{"8"}}},
      // Chapter 6: beam condition, points, sections.
      {"6.2", {{data_file, 13, beam_chapter("{} 0 2", "1 0 0 0 0.0 1.0")}, beam_block}, "KTYPEB", "in 0 to 3", 62,
       {"0", "3"}, {{"-1"}, {"4"}, {"9"}}},
      {"6.2", {{data_file, 13, beam_chapter("1 {} 2", "1 0 0 0 0.0 1.0")}, beam_block}, "IPT", "in -5 to 5", 62,
       {"-5", "0", "5"}, {{"-6"}, {"6"}}},
      {"6.3.2.1", {{data_file, 13, "1\n1 0 0\n2.0E5 0.2\n2.0E5 0.2\n2.0E5 0.2\n{}"}, beam_block},
       "The number of sections", "50 or below", 6321, {}, {{"51"}}},
      {"6.5.1.1", {{data_file, 13, "1\n1 0 2\n{}"}, beam_block}, "The number of sections", "50 or below", 6511, {},
       {{"51"}}},
      {"6.5.1.2", {{data_file, 13, beam_chapter("1 0 2", "{} 0 0 0 0.0 1.0")}, beam_block}, "Section number",
       "in 1 to 1", 6512, {"1"}, {{"0"}, {"2"}}},
      {"6.5.1.2", {{data_file, 13, beam_chapter("1 0 2", "1 0 {} 0 0.0 1.0")}, beam_block}, "Type",
       "0, 1, -1, 2, 3, 11 to 13 or -11 to -13", 6512, {"0", "-1", "2", "3", "11", "13", "-13"},
       {{"4"}, {"10"}, {"14"}, {"-2"}, {"-3"}, {"-14"}}},
      {"6.5.1.2", {{data_file, 13, beam_chapter("1 0 2", "1 0 0 {} 0.0 1.0")}, beam_block}, "History", "0 or above",
       6512, {"0"}, {{"-1"}}},
      {"6.5.1.2", {{data_file, 13, beam_chapter("1 0 2", "1 0 0 0 {} 1.0")}, beam_block}, "Weight", "0 or above",
       6512, {"0", "2.5"}, {{"-1"}}},
      {"6.3.2.2.1",
       {{data_file, 13, "1\n1 0 0\n2.0E5 0.2\n2.0E5 0.2\n2.0E5 0.2\n1\n1 0 0 2 {} 0 0 1\n0.5 1.0"}, beam_block},
       "Layers", "in 1 to 20", 63221, {"1", "20", "35"}, {{"0"}, {"-1"}}},
      {"6.4.2.2.3",
       {{data_file, 13, "1\n1 0 1\n1\n1 1\n2.0E5 0.3\n1\n1 0 0 0.0 0.0 0.1\n1 4 0.1 1.0\n0 0 0 0\n0 0 0 0\n{}"},
        beam_block},
       "The number of points", "5 or below", 64223, {"0", "-3"}, {{"6"}}},
      // Chapter 7: excluded hosts, embedding and bond-slip codes, weight.
      {"7.3", {{data_file, 14, "1\n1\n1 {}\n1 3\n1.0 0.0 1.0 0.0"}, truss_block}, "MATP1", "in 0 to 50", 73,
       {"0", "50"}, {{"-1"}, {"51"}}},
      {"7.4.1", {{data_file, 14, "1\n1\n1\n1 {}\n1.0 0.0 1.0 0.0"}, truss_block}, "ME", "in -100 to 3", 741,
       {"0", "3"}, {{"-101"}, {"4"}}},
      {"7.4.1", {{data_file, 14, "1\n1\n1\n1 3 {}\n1.0 0.0 1.0 0.0\n0 0 0 0 0 0"}, truss_block}, "MS",
       "0 or above", 741, {"1", "3"}, {{"-1"}}},
      {"7.4.2", {{data_file, 14, "1\n1\n1\n1 3\n1.0 {} 1.0 0.0"}, truss_block}, "WL", "0 or above", 742,
       {"0", "0.5"}, {{"-1"}}},
      // Chapter 8: group rows, row numbers.
      {"8.1", {{data_file, 15, "1 {} 1\n1\n1 1 0 0"}, {data_file, 16, "0 0.0 0.0\n0"}}, "Group rows",
       "at most the 1 rows", 81, {"0"}, {{"1", "2"}}},
      {"8.3", {{data_file, 15, "1\n1\n{} 1 0 0"}, {data_file, 16, "0 0.0 0.0\n0"}}, "Element",
       "above 0 on its block's first row", 100, {"1"}, {{"-1"}}},
      {"8.3", {{data_file, 15, "1 1\n1\n{} 1 0 0"}, {data_file, 16, "0 0.0 0.0\n0"}}, "Material",
       "a number of 1 to 50", 100, {"1", "50"}, {{"51"}}},
      // Chapter 9: body-force curves and profile, history count and points.
      {"9.1", {{data_file, 16, "0 0.0 0.0 {} 0\n1 2 3 4 5 6"}}, "ICX", "in 1 to NUMLH = 1", 91, {"1"}, {{"2"}}},
      {"9.1", {{data_file, 16, "0 0.0 0.0 0 {}"}}, "ICY", "0 or above", 91, {"0"}, {{"-1"}}},
      {"9.1.1", {{data_file, 16, "0 0.0 0.0 1 0\n1 2 3 4 5 {}"}}, "X2", "X1 or above", 911, {"5", "6"}, {{"4"}}},
      {"9.2", {activity_row, {data_file, 16, "0 0.0 0.0\n{}"}}, "The number of histories", "1000 or below",
       92, {"0", "-1"}, {{"1001"}}},
      {"9.3.3", {activity_row, {data_file, 16, "0 0.0 0.0\n1\n1\n2\n0 1 1\n{} 1 1"}}, "Step",
       "above the point before", 933, {"0.5", "3"}, {{"0"}, {"-1"}}},
      {"9.3.3", {activity_row, {data_file, 16, "0 0.0 0.0\n1\n1\n1\n0 {} 1"}}, "Value 1", "0 or above", 933,
       {"0", "0.1"}, {{"-0.1"}}},
      // Chapter 10: nodal loads, the time axis, the three lists.
      {"10.2", {{data_file, 18, "{} 2 1 -10"}}, "Node", "in 1 to 4", 102, {"1", "4"}, {{"0"}, {"5"}}},
      {"10.2", {{data_file, 18, "3 {} 1 -10"}}, "Freedom", "in 1 to 5", 102, {"1", "5"}, {{"0"}, {"6"}}},
      {"10.2", {{data_file, 18, "3 2 {} -10"}}, "Curve", "in 1 to 100", 102, {"1"}, {{"0"}, {"101"}}},
      {"10.2", {{data_file, 18, "3 2 {} -10"}}, "Curve", "in 1 to NUMLH = 1", 102, {"1"}, {{"2"}}},
      {"10.4", {{data_file, 20, "0 0\n{} 1"}}, "Time", "above the row before", 104, {"0.5", "1"}, {{"0"}, {"-1"}}},
      {"10.5.1", {{data_file, 21, "1\n{}"}}, "History element", "an element of the mesh", 1051, {"1"},
       {{"0"}, {"2"}}},
      {"10.6.1", {{data_file, 22, "2\n1 {}"}}, "History node", "a node of the mesh", 1061, {"2", "4"},
       {{"0"}, {"5"}}},
      {"10.7.1", {{data_file, 23, "2\n1 {}"}}, "Print step", "in 1 to NSTEP = 2", 1071, {"2"},
       {{"0"}, {"3"}, {"-1"}}},
      // Integers beyond the integers the programs hold, on a card and in a list.
      {"1.1", {{data_file, 0, "{}"}}, "Value 1", "in -2147483647 to 2147483647", 300, {},
       // (single precision: -2147483649 reads as -2147483648)
       {{"1e30", "1e+30"}, {"3000000000", "3e+09"}, {"-2147483649", "-2147483648"}}},
      {"5.2.1", {{data_file, 7, "1 0 {}"}}, "Value 3", "in -2147483647 to 2147483647", 300, {"1", "-7"},
       {{"2147483648"}}},
      {"10.7.1", {{data_file, 23, "2\n1\n{}"}}, "Entry 2", "in -2147483647 to 2147483647", 300, {},
       {{"3000000000", "3e+09"}, {"-2147483649", "-2147483648"}}},
  };
  for (const Range& r : ranges) {
    for (const char* v : r.inside) {
      SCOPED_TRACE(std::string(r.group) + " " + r.name + " = " + v);
      const Deck deck(r.changes, v);
      EXPECT_EQ(run(deck.data(), deck.mesh()), 0) << checked().back();
    }
    for (const Beyond& b : r.beyond) {
      SCOPED_TRACE(std::string(r.group) + " " + r.name + " = " + b.value);
      const Deck deck(r.changes, b.value);
      EXPECT_EQ(run(deck.data(), deck.mesh()), r.code);
      EXPECT_EQ(kolv::read_single_integer(project.config() / "DKOLV.DAT"), 1);
      // The card group, the value with its name and range, the card's place: the last lines of the
      // checked deck, and the last lines of the message.
      const std::vector<std::string> lines = {
          "  ERROR IN CARD GROUP " + std::string(r.group),
          "  " + std::string(r.name) + " = " + (b.shown != nullptr ? b.shown : b.value) + " is not " + r.range + " ",
          deck.place()};
      const auto message = checked();
      ASSERT_GE(message.size(), 3U);
      EXPECT_EQ(std::vector<std::string>(message.end() - 3, message.end()), lines);
      expect_input_error(lines);
    }
  }
}

// A number that stands once: its second card or entry, and the cross-references to chapters read
// later, stop at the card that gives or names it.
struct Once {
  const char* name;
  std::vector<Change> changes;
  int code;
  std::vector<std::string> last_lines;  // the last lines of the checked deck
};

TEST_F(ReaderDeck, NumbersGivenTwiceOrNamedButNotGivenStopAtTheirCard) {
  const std::string data_line = "  Data file ..\\t.dat, line ";
  const std::vector<Once> cases = {
      {"a node given twice", {{mesh_file, 8, "3 1 0 1 1 1 0 1"}}, 100,
       {"  Mesh file ..\\t.msh, line 9: node 3 is given twice"}},
      {"a material given twice",
       {{data_file, 9, "2"}, {data_file, 11, "30000 0.3 0\n1 1 0.0 0\n30000 0.3 0"}}, 5321,
       {"  Material 1 is given twice ", data_line + "13"}},
      {"a copy of itself", {{data_file, 9, "2"}, {data_file, 11, "30000 0.3 0\n2 1 0.0 2"}}, 5321,
       {"  Copy = 2 is not a material with values before it ", data_line + "13"}},
      {"a copy of a later copy",
       {{data_file, 9, "3"}, {data_file, 11, "30000 0.3 0\n2 1 0.0 3\n3 1 0.0 1"}}, 5321,
       {"  Copy = 3 is not a material with values before it ", data_line + "13"}},
      {"a print step given twice", {{data_file, 23, "3\n1 2 1"}}, 1071, {"  Print step 1 is listed twice ", data_line + "26"}},
      {"a history node given twice", {{data_file, 22, "2\n4\n4"}}, 1061, {"  History node 4 is listed twice ", data_line + "26"}},
      {"a history number given twice",
       {activity_row, {data_file, 16, "0 0.0 0.0\n2\n1\n1\n0 1 1\n1\n1\n0 1 1"}}, 931,
       {"  Data file ..\\t.dat, line 24:", "  history number 1 is given twice"}},
      {"a beam section naming a history that chapter 9 does not give",
       {{data_file, 13, beam_chapter("1 0 2", "1 0 0 7 0.0 1.0")}, beam_block}, 100,
       {"  ERROR IN CARD GROUP 6.5.1.2", "  Data file ..\\t.dat, line 17:", "  history 7 is not given in chapter 9",
        "  Chapter 9 holds histories only with activity rows (8.1)"}},
      {"a beam naming a section that chapter 6 does not give",
       {{data_file, 13, beam_chapter("1 0 2", "1 0 0 0 0.0 1.0")}, {mesh_file, 12, "beams\nheading\n2 4 3 2"}}, 100,
       {"  Mesh file ..\\t.msh, line 15: Beam 2: section 2 is not given"}},
      {"a beam from a node to itself",
       {{data_file, 13, beam_chapter("1 0 2", "1 0 0 0 0.0 1.0")}, {mesh_file, 12, "beams\nheading\n2 4 4 1"}}, 100,
       {"  Mesh file ..\\t.msh, line 15: Beam 2: I and J are one node"}},
      {"a truss naming a material that chapter 7 does not give",
       {{data_file, 14, "1\n1\n1\n1 3\n1.0 0.0 1.0 0.0"}, {mesh_file, 12, "trusses\nheading\n2 1 3 2"}}, 100,
       {"  Truss 2: material 2 is not given in chapter 7 ", "  Mesh file ..\\t.msh, line 15"}},
      {"an edge load on a curve without nodal loads",
       {{data_file, 12, "1 0\n1 1 1 0 1 0 0"}, {data_file, 17, "0"}, {data_file, 18, "0"}, {data_file, 19, "0"},
        {data_file, 20, "0"}, {data_file, 21, "0"}},
       100,
       {"  KH = 1 names a load-time curve, but without", "  nodal loads (NLOAD = 0) there is no load-time table",
        data_line + "14"}},
  };
  for (const Once& c : cases) {
    SCOPED_TRACE(c.name);
    const Deck deck(c.changes, "");
    EXPECT_EQ(run(deck.data(), deck.mesh()), c.code);
    const auto message = checked();
    ASSERT_GE(message.size(), c.last_lines.size());
    EXPECT_EQ(std::vector<std::string>(message.end() - static_cast<std::ptrdiff_t>(c.last_lines.size()), message.end()),
              c.last_lines);
    expect_input_error(c.last_lines);
  }
}

}  // namespace
