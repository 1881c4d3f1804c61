#include "kolv/record_places.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kolv/card_reading.hpp"
#include "kolv/file_store.hpp"
#include "kolv/text_reader.hpp"
#include "kolv/text_writer.hpp"

namespace kolv {
namespace {

// "Data file NAME, line N" of record k, or "none".
std::string where(const RecordPlaces& places, std::size_t k) {
  const std::optional<SourcePlace> place = places.place(k);
  if (!place) return "none";
  return std::string(place->label) + " " + std::string(place->name) + ", line " + std::to_string(place->line);
}

// A comment-free copy of a data file (records 1 to 3 of the copy are the user's lines 3, 4 and 7)
// and a mesh copy, echoed into "ECHO.TMP" the way the reader echoes its cards.
struct Echoing : ::testing::Test {
  Echoing() {
    data.open_text("TT55.TMP", "1 2\n3 4 5\n6\n");
    data.set_source_label("Data file");
    data.set_source_name("..\\model.dat");
    data.set_line_map({3, 4, 7});
    mesh.open_text("TEMPMESH.TMP", "    1    0.0\n");
    mesh.set_source_label("Mesh file");
    mesh.set_source_name("model.msh");
    echo.open(&store, "ECHO.TMP");
    places.track(echo);
    data.set_echo_places(&places);
    mesh.set_echo_places(&places);
  }
  FileStore store;
  TextReader data;
  TextReader mesh;
  TextWriter echo;
  RecordPlaces places;
};

TEST_F(Echoing, EachEchoRecordNamesTheCardReadBeforeIt) {
  std::string line;
  echo.record(" heading before any card");  // record 0: no card
  ASSERT_TRUE(data.read_line(line));       // line 3, read twice as a card count does
  data.backspace();
  ASSERT_TRUE(data.read_line(line));
  echo.record(" 1 2");  // records 1 and 2: one card echoed on two records
  echo.record(" (continued)");
  ASSERT_TRUE(mesh.read_line(line));  // mesh line 1
  echo.record(" node 1");             // record 3
  ASSERT_TRUE(data.read_line(line));  // line 4, then line 7: a list over two lines ends on line 7
  ASSERT_TRUE(data.read_line(line));
  echo.record(" 3 4 5 6");  // record 4
  places.note_none();
  echo.record(" made by the program");  // record 5

  const std::vector<std::string> expected = {"none",
                                             "Data file ..\\model.dat, line 3",
                                             "Data file ..\\model.dat, line 3",
                                             "Mesh file model.msh, line 1",
                                             "Data file ..\\model.dat, line 7",
                                             "none",
                                             "none"};
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(where(places, k), expected[k]) << "record " << k;
  // A card read twice or a list read on makes no run of its own.
  EXPECT_EQ(places.runs().size(), 4U);
}

TEST_F(Echoing, UntrackedReadsAndAnUntrackedMapNoteNothing) {
  std::string line;
  data.set_echo_places(nullptr);
  ASSERT_TRUE(data.read_line(line));
  echo.record(" 1 2");
  EXPECT_TRUE(places.empty());
  RecordPlaces idle;  // no echo file to place records in
  idle.note("Data file", "x.dat", 1);
  idle.note_none();
  EXPECT_TRUE(idle.empty());
}

TEST_F(Echoing, MapFileReadsBackAndPlacesTheRecordsOfTheDeck) {
  std::string line;
  ASSERT_TRUE(data.read_line(line));
  echo.record(" 1 2");
  ASSERT_TRUE(mesh.read_line(line));
  echo.record(" node 1");
  echo.close();
  places.write(&store, "ECHO.LIN");

  const std::optional<RecordPlaces> back = RecordPlaces::read(&store, "ECHO.LIN");
  ASSERT_TRUE(back.has_value());
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(where(*back, k), where(places, k)) << "record " << k;

  // The checked deck read with the map: its records name the user's files and lines.
  TextReader deck(&store, "ECHO.TMP");
  deck.set_record_places(*back);
  EXPECT_FALSE(deck.mapped_place().has_value());  // nothing read yet
  ASSERT_TRUE(deck.read_line(line));
  EXPECT_EQ(place_lines(deck, ""), std::vector<std::string>{" Data file ..\\model.dat, line 3"});
  ASSERT_TRUE(deck.read_line(line));
  EXPECT_EQ(deck.last_place(), "Mesh file model.msh, line 1");
  EXPECT_EQ(deck.mapped_place(0)->line, 3U);
}

TEST(RecordPlacesFile, AbsentFileIsNoMap) {
  FileStore store;
  EXPECT_FALSE(RecordPlaces::read(&store, "MESSAGE.LIN").has_value());
}

TEST(RecordPlacesFile, MalformedFileIsNoMap) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"other heading", "RECORD PLACES 2\n0\n0\n"},
      {"file count not a number", "RECORD PLACES 1\nx\n0\n"},
      {"file count beyond the names", "RECORD PLACES 1\n2\nData file\nmodel.dat\n0\n"},
      {"no run count", "RECORD PLACES 1\n1\nData file\nmodel.dat\n"},
      {"fewer runs than counted", "RECORD PLACES 1\n1\nData file\nmodel.dat\n2\n1 1 3\n"},
      {"run with two values", "RECORD PLACES 1\n1\nData file\nmodel.dat\n1\n1 1\n"},
      {"run of record 0", "RECORD PLACES 1\n1\nData file\nmodel.dat\n1\n0 1 3\n"},
      {"run of a file not named", "RECORD PLACES 1\n1\nData file\nmodel.dat\n1\n1 2 3\n"},
      {"run of line 0", "RECORD PLACES 1\n1\nData file\nmodel.dat\n1\n1 1 0\n"},
      {"runs not in order", "RECORD PLACES 1\n1\nData file\nmodel.dat\n2\n4 1 3\n4 1 5\n"},
      {"negative line", "RECORD PLACES 1\n1\nData file\nmodel.dat\n1\n1 1 -3\n"},
      {"text behind a run", "RECORD PLACES 1\n1\nData file\nmodel.dat\n1\n1 1 3 x\n"},
      {"lines behind the runs", "RECORD PLACES 1\n1\nData file\nmodel.dat\n1\n1 1 3\nmore\n"},
  };
  for (const Case& c : cases) {
    FileStore store;
    store.put("MESSAGE.LIN", c.text);
    EXPECT_FALSE(RecordPlaces::read(&store, "MESSAGE.LIN").has_value()) << c.name;
  }
  // The same head with well-formed runs (CRLF line ends, a run of no file) is a map.
  FileStore store;
  store.put("MESSAGE.LIN", "RECORD PLACES 1\r\n1\r\nData file\r\nmodel.dat\r\n2\r\n2 1 3\r\n5 0 0\r\n");
  const std::optional<RecordPlaces> map = RecordPlaces::read(&store, "MESSAGE.LIN");
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(where(*map, 0), "none");
  EXPECT_EQ(where(*map, 3), "Data file model.dat, line 3");
  EXPECT_EQ(where(*map, 4), "none");
}

}  // namespace
}  // namespace kolv
