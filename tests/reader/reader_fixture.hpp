#pragma once
// A reader run on a tiny deck in a temporary project: the data and mesh files of a one-element
// model, one entry a card, that a test changes card by card.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/free_format.hpp"
#include "kolv/status_files.hpp"
#include "reader/reader.hpp"
#include "temp_folder.hpp"

namespace kolv::test {

// The data file of a one-element model, one entry a card (an entry may hold several lines).
inline std::vector<std::string> base_data() {
  return {
      "1",               // 0: 1.1
      "Tiny block",      // 1: title
      "0 2 1 0 0.0",     // 2: 3.1.1
      "1 1 10 0 0.001",  // 3: 3.1.2
      "0 0",             // 4: 3.1.2
      "4",               // 5: 4.1
      "1",               // 6: 5.1
      "1 0 0",           // 7: 5.2.1
      "0",               // 8: 5.2.2
      "1",               // 9: 5.3.1
      "1 1 0.0 0",       // 10: 5.3.2.1
      "30000 0.3 0",     // 11: 5.3.2.2
      "0",               // 12: 5.5.1
      "0",               // 13: 6.1
      "0",               // 14: 7.1
      "0",               // 15: 8.1
      "0 0.0 0.0",       // 16: 9.1
      "1",               // 17: 10.1
      "3 2 1 -10",       // 18: 10.2
      "1 2",             // 19: 10.3
      "0 0\n1 1",        // 20: load-time table
      "0",               // 21: 10.5.1
      "0",               // 22: 10.6.1
      "0",               // 23: 10.7.1
  };
}

inline std::vector<std::string> base_mesh() {
  return {"mesh",
          "title",
          " 4 1 0 0",
          "nodes",
          "heading",
          "1 1 1 1 1 1 0 0",
          "2 0 1 1 1 1 1 0",
          "3 0 0 1 1 1 1 1",
          "4 1 0 1 1 1 0 1",
          "elements",
          "heading",
          "1 1 2 3 4 0 0 0 0 1 1.0 0.0"};
}

// The mesh of n quadrilaterals in a row, one unit square each, with their 2n + 2 nodes (bottom row
// 1 to n + 1, top row n + 2 to 2n + 2): for decks whose lists name more elements than the one of the
// base mesh. row_counts gives the base data file the counts of cards 4.1 and 5.1 to match.
inline std::vector<std::string> row_mesh(int n) {
  std::vector<std::string> mesh = {"mesh", "title", " " + std::to_string(2 * n + 2) + " " + std::to_string(n) + " 0 0",
                                   "nodes", "heading"};
  for (int row = 0; row < 2; ++row) {
    for (int k = 1; k <= n + 1; ++k) {
      mesh.push_back(std::to_string(row * (n + 1) + k) + " 0 0 1 1 1 " + std::to_string(k - 1) + " " +
                     std::to_string(row));
    }
  }
  mesh.emplace_back("elements");
  mesh.emplace_back("heading");
  for (int e = 1; e <= n; ++e) {
    mesh.push_back(std::to_string(e) + " " + std::to_string(e) + " " + std::to_string(e + 1) + " " +
                   std::to_string(n + 2 + e) + " " + std::to_string(n + 1 + e) + " 0 0 0 0 1 1.0 0.0");
  }
  return mesh;
}
inline void row_counts(std::vector<std::string>& data, int n) {
  data[5] = std::to_string(2 * n + 2);
  data[6] = std::to_string(n);
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// The values of a record read back as single precision, as the preprocessor reads them.
inline std::vector<float> numbers_of(const std::string& record) {
  std::vector<float> values;
  for (auto token : kolv::split_values(record)) {
    float v = 0;
    EXPECT_TRUE(kolv::parse_real(token, v)) << record;
    values.push_back(v);
  }
  return values;
}

struct ReaderDeck : ::testing::Test {
  void SetUp() override {
    project.enter();
    TempProject::write(project.config() / "PROGRAM.DAT", " 1\n");
    TempProject::write(project.config() / "MANUAL.DAT", " 0\n");
    TempProject::write(project.work() / "TFNAME.TMP", "..\\t.prj\n");
    TempProject::write(project.project() / "t.prj", "M\nt.msh\nD\nt.dat\nP\nt.pos\n");
    TempProject::write(project.project() / "t.pos", "0\n0\n");
    TempProject::write(project.config() / "UNIT.DAT", unit_file());
  }
  // Runs the reader on the deck; returns the stop code, 0 after a normal end.
  int run(const std::vector<std::string>& data, const std::vector<std::string>& mesh = base_mesh()) {
    TempProject::write(project.project() / "t.dat", joined(data));
    TempProject::write(project.project() / "t.msh", joined(mesh));
    reader = std::make_unique<kolv::Reader>(console);
    try {
      kolv::run_reader(*reader);
    } catch (const kolv::StopError& s) {
      reader.reset();  // closes the checked deck, as the end of the program does
      return s.code();
    }
    return 0;
  }
  std::vector<std::string> checked() { return lines_of(TempProject::read(project.work() / "MESSAGE.TMP")); }
  // The post file (its lines joined); the base data file's chapters 11 and 12 are echoed from
  // record post_echo on.
  void post(const std::string& text) { TempProject::write(project.project() / "t.pos", text + "\n"); }
  static constexpr std::size_t post_echo = 30;
  std::vector<std::string> post_records(std::size_t first = post_echo) {
    const auto deck = checked();
    return first < deck.size() ? std::vector<std::string>(deck.begin() + static_cast<std::ptrdiff_t>(first), deck.end())
                               : std::vector<std::string>{};
  }
  std::vector<std::string> keydim() { return lines_of(TempProject::read(project.work() / "KEYDIM.TMP")); }

  // After an input error: status 1, the expected lines together among the last eight lines of the
  // checked deck (each compared over its own length), and "MESSAGE.INP" showing its last lines.
  void expect_input_error(const std::vector<std::string>& last_lines) {
    EXPECT_EQ(read_single_integer(project.config() / "DKOLV.DAT"), 1);
    const auto deck = checked();
    ASSERT_GE(deck.size(), last_lines.size());
    const auto matches_at = [&](std::size_t at) {
      for (std::size_t i = 0; i < last_lines.size(); ++i) {
        if (at + i >= deck.size() || deck[at + i].substr(0, last_lines[i].size()) != last_lines[i]) return false;
      }
      return true;
    };
    bool found = false;
    for (std::size_t at = deck.size() > 8 ? deck.size() - 8 : 0; at < deck.size() && !found; ++at)
      found = matches_at(at);
    EXPECT_TRUE(found || last_lines.empty()) << "last line: " << deck.back();
    const auto message = lines_of(TempProject::read(project.work() / "MESSAGE.INP"));
    ASSERT_EQ(message.size(), 9U);
    const int count = std::stoi(message[0]);
    ASSERT_GE(count, 2);
    // The dialog shows the last lines of the checked deck (a line longer than 60 columns gives up
    // its leading blanks first).
    std::string last = deck.back();
    while (last.size() > 60 && last.front() == ' ') last.erase(0, 1);
    EXPECT_EQ(message[static_cast<std::size_t>(count)], (last + std::string(60, ' ')).substr(0, 60));
  }

  TempProject project;
  std::istringstream in;
  std::ostringstream out;
  kolv::Console console{in, out};
  std::unique_ptr<kolv::Reader> reader;
};

}  // namespace kolv::test
