#pragma once
// Small checked decks ("MESSAGE.TMP" with its "KEYDIM.TMP") and a fixture that runs the preprocessor
// on them in a temporary project.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/free_format.hpp"
#include "kolv/status_files.hpp"
#include "preprocessor/preprocessor.hpp"
#include "temp_folder.hpp"

namespace kolv::test {

// A checked deck in free-format records, chapter by chapter, as the reader writes it; the counts of
// cards 4.1 to 7.1 are the sizes of the lists unless set.
struct CheckedDeck {
  std::string card_1_1 = "1";
  std::string title = "Tiny model";
  std::string card_3_1_1 = "1 2 1 0 1.0E-5";  // NLOPT NSTEP interval q DEMAX
  std::string card_3_1_2 = "1 1 10 0 0.001 1.0";
  std::string card_3_1_2_second = "0 0";       // IRANGE ITEMP
  std::vector<std::string> step_ranges;         // 3.2.1 and 3.2.2.1, when IRANGE is not 0
  int node_count = -1;
  std::vector<std::string> nodes = {"1 1 1 1 1 1 0.0 0.0", "2 0 1 1 1 1 1.0 0.0", "3 0 0 1 1 1 1.0 1.0",
                                    "4 1 0 1 1 1 0.0 1.0"};
  int continuum_count = -1;
  std::vector<std::string> card_5_2 = {"1 0 0", "0 0.0"};
  std::vector<std::string> materials = {"1", "1 1 0.0 0", "30000.0 0.3 0.0"};  // from card 5.3.1 on
  std::vector<std::string> elements = {"1 1 2 3 4 0 0 0 0 1 1.0 0.0"};
  std::vector<std::string> edge_tractions = {"0 0"};  // from card 5.5.1 on
  int beam_count = -1;
  std::vector<std::string> beam_sections;  // card 6.2 and what follows it
  std::vector<std::string> beams;
  int truss_count = -1;
  std::vector<std::string> truss_materials = {"0", "0 0 0 0"};  // cards 7.2, 7.3 and the materials
  std::vector<std::string> trusses;
  std::vector<std::string> rest = {"0 0 0 0", "0 0.0 0.0 0 0", "0", "0", "0", "0", "0", "0"};

  int nodes_given() const { return node_count >= 0 ? node_count : static_cast<int>(nodes.size()); }
  int continuum_given() const { return continuum_count >= 0 ? continuum_count : static_cast<int>(elements.size()); }
  int beams_given() const { return beam_count >= 0 ? beam_count : static_cast<int>(beams.size()); }
  int trusses_given() const { return truss_count >= 0 ? truss_count : static_cast<int>(trusses.size()); }

  std::string text() const {
    std::vector<std::string> r = {card_1_1, title, card_3_1_1, card_3_1_2, card_3_1_2_second};
    const auto add = [&r](const std::vector<std::string>& lines) { r.insert(r.end(), lines.begin(), lines.end()); };
    add(step_ranges);
    r.push_back(std::to_string(nodes_given()));
    add(nodes);
    r.push_back(std::to_string(continuum_given()));
    if (continuum_given() != 0) {
      add(card_5_2);
      add(materials);
      add(elements);
      add(edge_tractions);
    }
    r.push_back(std::to_string(beams_given()));
    if (beams_given() != 0) {
      add(beam_sections);
      add(beams);
    }
    r.push_back(std::to_string(trusses_given()));
    if (trusses_given() != 0) {
      add(truss_materials);
      add(trusses);
    }
    add(rest);
    std::string text;
    for (const std::string& line : r) text += line + "\n";
    return text;
  }

  // "KEYDIM.TMP" of this deck.
  std::string keydim() const {
    const auto values = split_values(card_3_1_1);
    const std::string q(values.size() > 3 ? values[3] : "0");
    int NUMEST = 0;
    if (continuum_given() != 0 && !edge_tractions.empty()) {
      parse_int(split_values(edge_tractions.front()).front(), NUMEST);
    }
    return " " + q + "\n " + std::to_string(nodes_given()) + " " + std::to_string(continuum_given()) + " " +
           std::to_string(beams_given()) + " " + std::to_string(trusses_given()) + "\n " + std::to_string(NUMEST) +
           " 0 0 1\n 0 0 0\n 0 0 0\n";
  }
};

// The plot templates of the test configuration: the lines of "PLTD1.TXT" and "PLTD2.TXT".
inline const std::vector<std::string> first_template_lines = {"FIRST TEMPLATE, LINE 1", "", "FIRST TEMPLATE, LINE 3"};
inline const std::vector<std::string> second_template_lines = {"SECOND TEMPLATE"};

// A template file: its line count, then its lines.
inline std::string template_file(const std::vector<std::string>& lines) {
  std::string text = std::to_string(lines.size()) + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A temporary project with the configuration folder the preprocessor needs (with the unit file and
// the plot templates), entered for in-process runs.
struct PreprocessorProject : ::testing::Test {
  void SetUp() override {
    project.enter();
    TempProject::write(project.config() / "PROGRAM.DAT", " 1\n");
    TempProject::write(project.config() / "MANUAL.DAT", " 0\n");
    write_plot_configuration();
    set_IDMAL(1);
  }
  // The unit file and the two plot templates.
  void write_plot_configuration() {
    TempProject::write(project.config() / "UNIT.DAT", unit_file());
    TempProject::write(project.config() / "PLTD1.TXT", template_file(first_template_lines));
    TempProject::write(project.config() / "PLTD2.TXT", template_file(second_template_lines));
  }
  void set_IDMAL(int IDMAL) {
    TempProject::write(project.config() / "Merva" / "Merva_Q7.dat", " 0 0 " + std::to_string(IDMAL) + "\n");
  }
  void set_edition(int edition) {
    TempProject::write(project.config() / "PROGRAM.DAT", " " + std::to_string(edition) + "\n");
  }
  void write_deck(const CheckedDeck& deck) {
    TempProject::write(project.work() / "MESSAGE.TMP", deck.text());
    TempProject::write(project.work() / "KEYDIM.TMP", deck.keydim());
  }
  // Runs the whole preprocessor on the deck; returns the stop code, 0 after the end of its passes.
  int run(const CheckedDeck& deck) {
    write_deck(deck);
    return run_written();
  }
  // Runs the start-up and the first pass only (the mesh and the numbering are made there); returns
  // the stop code, 0 without a stop.
  int run_first_pass(const CheckedDeck& deck) {
    write_deck(deck);
    pre = std::make_unique<Preprocessor>(console);
    try {
      kolv::start_preprocessor(*pre);
      kolv::first_pass(*pre);
    } catch (const StopError& s) {
      return s.code();
    }
    return 0;
  }
  int run_written() {
    pre = std::make_unique<Preprocessor>(console);
    try {
      run_preprocessor(*pre);
    } catch (const StopError& s) {
      return s.code();
    }
    return 0;
  }
  std::optional<int> status(const char* name = "MERVA.DAT") {
    return read_single_integer(project.config() / name);
  }
  std::vector<std::string> message() { return lines_of(TempProject::read(project.work() / "MESSAGE.INP")); }
  std::vector<std::string> solver_input() {
    pre->files.solver_input.close();
    return lines_of(TempProject::read(project.work() / "KVQ7DT.DAT"));
  }
  // Marks the status files as after a good run, so that an error must write them anew.
  void reset_status_files() {
    for (const char* name : {"MERVA.DAT", "MERVA_L1.DAT", "MERVA_L2.DAT"}) {
      TempProject::write(project.config() / name, " 0\n");
    }
  }
  // After an input error: status 1 in the three status files, and the message's last line (the
  // given text; the start of it when `whole` is false) last in "KVQ7DT.DAT" and shown last in
  // "MESSAGE.INP" (60 columns).
  void expect_input_error(const std::string& last_line, bool whole = true) {
    for (const char* name : {"MERVA.DAT", "MERVA_L1.DAT", "MERVA_L2.DAT"}) EXPECT_EQ(status(name), 1) << name;
    const auto shown = message();
    ASSERT_EQ(shown.size(), 9U);
    const std::size_t count = std::stoul(shown[0]);
    ASSERT_GE(count, 2U);
    const auto written = solver_input();
    ASSERT_FALSE(written.empty());
    if (whole) {
      std::string expected = last_line.substr(0, 60);
      expected.resize(60, ' ');
      EXPECT_EQ(shown[count], expected);
      EXPECT_EQ(written.back(), last_line);
    } else {
      EXPECT_EQ(shown[count].substr(0, last_line.size()), last_line);
      EXPECT_EQ(written.back().substr(0, last_line.size()), last_line);
    }
  }

  TempProject project;
  std::istringstream in;
  std::ostringstream out;
  Console console{in, out};
  std::unique_ptr<Preprocessor> pre;
};

}  // namespace kolv::test
