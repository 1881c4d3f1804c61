// Chapter 6 of the reader on tiny decks: the stop codes of the beam cards with their message lines,
// and the echo records of the four beam types with their defaults, caps and element kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_fixture.hpp"

namespace {

using kolv::test::base_data;
using kolv::test::base_mesh;
using kolv::test::numbers_of;
using kolv::test::ReaderDeck;

constexpr std::size_t card_6_1 = 13;       // entry of card 6.1 in the base data file
// Five further on than the card itself, because the four node cards and the one element card of
// the mesh file are echoed before it.
constexpr std::size_t card_6_1_echo = 18;  // its echo record in the checked deck

// A valid beam type 2 chapter with one section and the beam block of the mesh file.
const char* const type_2_chapter = "1\n1 0 2\n1\n1 0 0 0 0.0 1.0\n0.5 0.5 1.0 1.0 0.0833 2.0E5 0.2";

std::vector<std::string> mesh_with_beams(const std::vector<std::string>& cards) {
  auto mesh = base_mesh();
  mesh.insert(mesh.end(), {"beams", "heading"});
  mesh.insert(mesh.end(), cards.begin(), cards.end());
  return mesh;
}

struct StopCase {
  const char* name;
  std::string chapter_6;                // replaces card 6.1 of the data file
  std::vector<std::string> beam_cards;  // the beam block of the mesh file, when given
  int code;
  std::vector<std::string> last_lines;  // the last lines of "MESSAGE.TMP", exactly
};

TEST_F(ReaderDeck, StopCodesOfChapterSix) {
  // The messages are compared character by character, and the header comes in three widths. The
  // number in each name is its length behind the leading blank.
  const std::string header_52 = " ************* ERROR IN THE USER INPUT **************";
  const std::string header_50 = " ************* ERROR IN THE USER INPUT ************";
  const std::string header_48 = " *********** ERROR IN THE USER INPUT ************";
  const std::string type_1_start = "1\n1 0 1\n1\n1 1\n2.0E5 0.3\n1\n1 0 0 0.0 0.0 0.1\n";
  // Several cases sit just past a limit. The base mesh has one continuum element, so 99990 beams
  // make 99991 elements. Layers of 8, 8 and 5 add up to 21, where 20 are allowed. Element numbers
  // 0 and 100001 lie on either side of the valid range. The count 3.0E9 does not fit a 32-bit
  // integer, and its message has no echo of the card in front.
  const std::vector<StopCase> cases = {
      {"negative NBEAM",
       "-2",
       {},
       61,
       {"   -2 ", header_52, "  ERROR IN CARD GROUP 6.1", "  The number of beam elements is less than 0 ",
        "  Data file ..\\t.dat, line 14"}},
      {"elements above 99990",
       "99990",
       {},
       61,
       {"99990 ", header_52, "  ERROR IN CARD GROUP 6.1", "  Max. total number of elements is limited to 99990 ",
        "  NCONT + NBEAM = 99991", "  Data file ..\\t.dat, line 14"}},
      {"NBLT 4",
       "1\n1 0 4",
       {},
       62,
       {"    1     0     4 ", header_52, "  ERROR IN CARD GROUP 6.2 ", " NBLT =     4 IS NOT AVAILABLE "}},
      {"NSTYPE 12",
       "1\n1 0 0\n1 0.3\n1 0.3\n1 0.3\n1\n1 0 0 12 4 0 0 1",
       {},
       6322,
       {header_50, "  ERROR IN CARD GROUP 6.3.2.2.2 ", " NSTYPE =    12 IS NOT AVAILABLE "}},
      {"MODELNO 4",
       "1\n1 0 1\n1\n1 4",
       {},
       64121,
       {"    1     4     0 ", header_48, "  ERROR IN CARD GROUP 6.4.1.2.1 ", " MODELNO =     4 IS NOT AVAILABLE "}},
      {"layers 8, 8 and 5",
       type_1_start + "1 8 0.1 1.0\n1 8 0.1 1.0\n1 5 0.1 1.0",
       {},
       64222,
       {header_48, "  ERROR IN CARD GROUP 6.4.2.2.2 ", "  TOTAL NUMBER OF LAYERS EXCEEDS 20 ",
        "  Data file ..\\t.dat, line 23"}},
      {"shape card of three values for NSTYPE 2",
       "1\n1 0 0\n1 0.3\n1 0.3\n1 0.3\n1\n1 0 0 2 4 0 0 1\n0.3 1.0 2.0",
       {},
       300,
       {" Please check the following listing of input data   ", "", " -----------", " 0.3 1.0 2.0", " -----------"}},
      {"element number 100001",
       type_2_chapter,
       {"100001 4 3 1 0"},
       100,
       {"  ERROR IN CARD GROUP 6.5", "  Mesh file ..\\t.msh, line 15:", "  Element number 100001 is outside 1 to 100000 "}},
      {"element number 0",
       type_2_chapter,
       {"0 4 3 1 0"},
       100,
       {"  ERROR IN CARD GROUP 6.5", "  Mesh file ..\\t.msh, line 15:", "  Element number 0 is outside 1 to 100000 "}},
      {"beam block missing", type_2_chapter, {}, 300, {"  ERROR IN CARD GROUP 6.5"}},
      // The material and section counts inside the chapter size the beam tables: a negative one is
      // an input error of its group (a negative point count is a curve without points, below).
      {"negative material count of beam type 1",
       "1\n1 0 1\n-1",
       {},
       6411,
       {"   -1 ", header_52, "  ERROR IN CARD GROUP 6.4.1.1", "  The number of materials is less than 0 ",
        "  Data file ..\\t.dat, line 16"}},
      {"negative section count of beam type 0",
       "1\n1 0 0\n1 0.3\n1 0.3\n1 0.3\n-1",
       {},
       6321,
       {"   -1 ", header_52, "  ERROR IN CARD GROUP 6.3.2.1", "  The number of sections is less than 0 ",
        "  Data file ..\\t.dat, line 19"}},
      {"negative section count of beam type 1",
       "1\n1 0 1\n1\n1 1\n2.0E5 0.3\n-2",
       {},
       6421,
       {"   -2 ", header_52, "  ERROR IN CARD GROUP 6.4.2.1", "  The number of sections is less than 0 ",
        "  Data file ..\\t.dat, line 19"}},
      {"negative section count of beam type 2",
       "1\n1 0 2\n-1",
       {},
       6511,
       {"   -1 ", header_52, "  ERROR IN CARD GROUP 6.5.1.1", "  The number of sections is less than 0 ",
        "  Data file ..\\t.dat, line 16"}},
      {"negative section count of beam type 3",
       "1\n1 0 3\n-1",
       {},
       6611,
       {"   -1 ", header_52, "  ERROR IN CARD GROUP 6.6.1.1", "  The number of sections is less than 0 ",
        "  Data file ..\\t.dat, line 16"}},
      {"section count of beam type 2 beyond an integer",
       "1\n1 0 2\n3.0E9",
       {},
       6511,
       {header_52, "  ERROR IN CARD GROUP 6.5.1.1", "  The number of sections is greater than 2147483647 ",
        "  Data file ..\\t.dat, line 16"}},
  };
  // The cases share one project directory, so each has to start from its own copy of the data and
  // without the messages of the case before.
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = base_data();
    data[card_6_1] = c.chapter_6;
    // A message file found after the run must come from this case and not be left over from the
    // last one.
    std::filesystem::remove(project.work() / "MESSAGE.INP");
    // Without beam cards the mesh gets no beam block at all, not an empty one. That is how the
    // missing block is tested with an otherwise valid chapter.
    EXPECT_EQ(run(data, c.beam_cards.empty() ? base_mesh() : mesh_with_beams(c.beam_cards)), c.code);
    expect_input_error(c.last_lines);
    if (c.code == 300) continue;  // its lines are those of the value count, or of the file
    const auto deck = checked();
    // Guards the subtraction below: stepping back further than the deck is long would be undefined
    // behaviour.
    ASSERT_GE(deck.size(), c.last_lines.size());
    // The lines that end the message file must also end the checked deck.
    EXPECT_EQ(std::vector<std::string>(deck.end() - static_cast<std::ptrdiff_t>(c.last_lines.size()), deck.end()),
              c.last_lines);
  }
}

// One valid chapter 6 with the records it must leave in the checked deck. Records are held as
// numbers, so the column layout of the echo plays no part in the comparison.
struct EchoCase {
  const char* name;
  // Its first value separates the nonlinear decks (1) from the linear ones (0), and with it the
  // number of values a type 0 material card takes.
  std::string NLOPT_card;                   // card 3.1.1
  std::string chapter_6;                    // replaces card 6.1 of the data file
  std::vector<std::string> beam_cards;      // the beam block of the mesh file
  std::vector<std::vector<float>> records;  // the echo records from card 6.1 on
};

TEST_F(ReaderDeck, EchoRecordsOfTheFourBeamTypes) {
  // The value echoed for a limit that the card leaves out. A card that gives one limit, such as
  // the 7.0 of section 2 in the type 1 case, has only the other one filled in.
  const float none = 1.0E30F;
  // The expected records show what the reader changes. In the first type 0 case the section card 1
  // 0 0 2 35 0 25 0 comes back with 35 capped at 20, the last 0 turned into 1 and two default
  // limits added, while a self-weight of 0.25 in the type 2 case is kept. Layers of 8, 8 and 4
  // make exactly 20 and pass. A list spread over two input lines is echoed as one record, and a
  // beam card of four values gains a trailing 0.
  const std::vector<EchoCase> cases = {
      {"no beams", "0 2 1 0 0.0", "0", {}, {{0}}},
      {"type 0, nonlinear: a list over two lines, a layer count capped, limits by default, NSTYPE 1",
       "1 2 1 0 0.0",
       "2\n0 2 0 9 9 9\n2.0E5 0.2 30 10\n0 0 1 1\n2.0E5 0.3 400\n2.0E5 0.3 500\n2\n"
       "1 0 0 2 35 0 25 0\n0.3 1.0\n2 0 0 1 4 0 0 1.5 2.0 3.0",
       {"-12 4 3 1", "2 3 4 2 1"},
       {{2},
        {0, 2, 0},
        {2.0E5F, 0.2F, 30, 10, 0, 0, 1, 1},
        {2.0E5F, 0.3F, 400},
        {2.0E5F, 0.3F, 500},
        {2},
        {1, 0, 0, 2, 20, 0, 25, 1, none, none},
        {0.3F, 1.0F},
        {2, 0, 0, 1, 4, 0, 0, 1.5F, 2.0F, 3.0F},
        {-12, 4, 3, 1, 0},
        {2, 3, 4, 2, 1}}},
      {"type 0, linear: lists of two values, NSTYPE 16 with two shape cards",
       "0 2 1 0 0.0",
       "1\n1 0 0\n2.0E5 0.2\n1.0E5 0.3\n2.0E6 0.3\n1\n1 0 0 16 0 0 0 1 5 6\n0.1 0.4 0.1 1 0.2 0.5\n0.05 0.002 0.05 "
       "0.003",
       {"2 4 3 1 0"},
       {{1},
        {1, 0, 0},
        {2.0E5F, 0.2F},
        {1.0E5F, 0.3F},
        {2.0E6F, 0.3F},
        {1},
        {1, 0, 0, 16, 0, 0, 0, 1, 5, 6},
        {0.1F, 0.4F, 0.1F, 1, 0.2F, 0.5F},
        {0.05F, 0.002F, 0.05F, 0.003F},
        {2, 4, 3, 1, 0}}},
      // (Material 2 names no history: this deck has no chapter 9 histories to name.)
      {"type 1: layers 8, 8 and 4, a section without points, one with two",
       "1 2 1 0 0.0",
       "1\n1 0 1\n2\n1 1\n2.0E5 0.3\n2 3 0\n3.0E4 0.2\n30 10 0 0 0 0\n2\n1 0 0 0.0 0.0 0.0\n1 8 0.1 1.0\n2 8 0.1 1.0\n"
       "1 4 0.1 1.0\n0\n2 0 0 2.5 0.3 1.2 7.0\n1 2 0.1 1.0\n0 0 0 0\n0 0 0 0\n2\n2\n0.1 0.001\n-0.1 0.002",
       {"2 4 3 2"},
       {{1},
        {1, 0, 1},
        {2},
        {1, 1, 0},
        {2.0E5F, 0.3F},
        {2, 3, 0},
        {3.0E4F, 0.2F},
        {30, 10, 0, 0, 0, 0},
        {2},
        {1, 0, 0, 0, 0, 1, none, none},
        {1, 8, 0.1F, 1},
        {2, 8, 0.1F, 1},
        {1, 4, 0.1F, 1},
        {0},
        {2, 0, 0, 2.5F, 0.3F, 1.2F, 7, none},
        {1, 2, 0.1F, 1},
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {2},
        {2},
        {0.1F, 0.001F},
        {-0.1F, 0.002F},
        {2, 4, 3, 2, 0}}},
      {"type 1: a negative point count reads neither card 6.4.2.2.4-1 nor a point card",
       "1 2 1 0 0.0",
       "1\n1 0 1\n1\n1 1\n2.0E5 0.3\n1\n1 0 0 0.0 0.0 0.1\n1 8 0.1 1.0\n1 8 0.1 1.0\n1 4 0.1 1.0\n-3",
       {"2 4 3 1"},
       {{1},
        {1, 0, 1},
        {1},
        {1, 1, 0},
        {2.0E5F, 0.3F},
        {1},
        {1, 0, 0, 0, 0, 0.1F, none, none},
        {1, 8, 0.1F, 1},
        {1, 8, 0.1F, 1},
        {1, 4, 0.1F, 1},
        {-3},
        {2, 4, 3, 1, 0}}},
      // (Section 1 names no history: this deck has no chapter 9 histories to name.)
      {"type 2: a link section and a fractional self-weight",
       "0 2 1 0 0.0",
       "1\n1 0 2\n2\n1 0 3 0 2.5 4.0\n0 2.5 0\n2 0 0 0 0.25 0\n0.5 0.5 1.0 1.0 0.0833",
       {"2 4 3 1 0"},
       {{1},
        {1, 0, 2},
        {2},
        {1, 0, 3, 0, 2.5F, -1.0F},
        {0, 2.5F, 0, 0, 0, 0, 0},
        {2, 0, 0, 0, 0.25F, 1.0F},
        {0.5F, 0.5F, 1, 1, 0.0833F, 0, 0},
        {2, 4, 3, 1, 0}}},
      {"type 3: material cards of two values, section cards of six",
       "0 2 1 0 0.0",
       "1\n2 0 3\n1\n3.0E4 0.2\n2.0E5 0.3\n1 0 0 0 0.5 0\n0.3 0.05 0.001 0.05 0.001\n0 0 0 0 0",
       {"2 4 3 1 0"},
       {{1},
        {2, 0, 3},
        {1},
        {3.0E4F, 0.2F, 0, 0, 1, 1, 1, 1},
        {2.0E5F, 0.3F, 0},
        {1, 0, 0, 0, 0.5F, 1, none, none},
        {0.3F, 0.05F, 0.001F, 0.05F, 0.001F},
        {0, 0, 0, 0, 0},
        {2, 4, 3, 1, 0}}},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = base_data();
    // This card stands ahead of chapter 6, at entry 2, and must be replaced too, since the same
    // beam cards are read differently in a linear and a nonlinear deck.
    data[2] = c.NLOPT_card;
    data[card_6_1] = c.chapter_6;
    ASSERT_EQ(run(data, c.beam_cards.empty() ? base_mesh() : mesh_with_beams(c.beam_cards)), 0);
    const auto deck = checked();
    // Strictly greater, because the record behind the last expected one is read as well.
    ASSERT_GT(deck.size(), card_6_1_echo + c.records.size());
    // The records must follow one another without a gap, so one echo too many or too few shifts
    // the rest and shows up here or at card 7.1.
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      EXPECT_EQ(numbers_of(deck[card_6_1_echo + i]), c.records[i]) << "record " << i << ": " << deck[card_6_1_echo + i];
    }
    // Card 7.1 follows.
    EXPECT_EQ(numbers_of(deck[card_6_1_echo + c.records.size()]), std::vector<float>{0});
    // The second record of the dimensions file holds four nodes, one continuum element and the
    // beam count. The number of cards can stand for that count because each case gives exactly as
    // many cards as card 6.1 announces.
    EXPECT_EQ(keydim()[1], " 4 1 " + std::to_string(c.beam_cards.size()) + " 0");
  }
}

// The table is indexed by the element number without its sign, less one: -12 marks entry 11, and
// 100000, the highest number accepted, marks entry 99999.
TEST_F(ReaderDeck, BeamElementsAreMarkedInTheElementKindTable) {
  auto data = base_data();
  data[card_6_1] = "2\n1 0 2\n1\n1 0 0 0 0.0 1.0\n0.5 0.5 1.0 1.0 0.0833";
  // Fatal on failure, since the table is only worth reading after a complete run.
  ASSERT_EQ(run(data, mesh_with_beams({"-12 4 3 1", "100000 3 4 1 2"})), 0);
  EXPECT_EQ(reader->element_kind[11], kolv::kind_beam);
  EXPECT_EQ(reader->element_kind[99999], kolv::kind_beam);
  // Element 1 comes from the base mesh and must not be touched by the beam cards.
  EXPECT_EQ(reader->element_kind[0], kolv::kind_continuum);
  // No card names element 2, so a number that is not in use also reads as continuum; this kind
  // alone does not prove that an element exists.
  EXPECT_EQ(reader->element_kind[1], kolv::kind_continuum);
}

}  // namespace
