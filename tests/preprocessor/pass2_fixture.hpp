#pragma once
// Checked decks for the second pass from chapter 8 on: the later chapters of a deck with the model
// dimensions that size their tables, and a project that runs the preprocessor on them and reads its
// solver input file back.

#include <string>
#include <vector>

#include "preprocessor_fixture.hpp"
#include "solver_input_reader.hpp"

namespace kolv::test {

// Chapters 8 to 12 of a checked deck as the reader echoes them, with the values of "KEYDIM.TMP"
// records 3 to 5 that go with them.
struct LaterChapters {
  std::vector<std::string> activity = {"0 0 0 0"};          // card 8.1 and what follows it
  std::vector<std::string> body_force = {"0 0.0 0.0 0 0"};  // card 9.1 and its profiles
  std::vector<std::string> histories;                       // card 9.2 and what follows it (read with activity rows)
  std::vector<std::string> loads = {"0"};                   // card 10.1 and what follows it
  std::vector<std::string> lists = {"0", "0", "0"};         // cards 10.5.1, 10.6.1, 10.7.1 with their lists
  std::vector<std::string> plots = {"0", "0"};              // chapters 11 and 12
  int activity_rows = 0;
  int largest_history = 0;
  int largest_NSTMCH = 1;
  int NLOAD = 0;
  int NUMLH = 0;
  int NUMSP = 0;
  int history_elements = 0;
  int history_nodes = 0;
  int print_steps = 0;

  std::vector<std::string> lines() const {
    std::vector<std::string> r;
    for (const auto* group : {&activity, &body_force, &histories, &loads, &lists, &plots}) {
      r.insert(r.end(), group->begin(), group->end());
    }
    return r;
  }
};

// Six nodes of a 2 by 1 block and twelve quadrilaterals on them (element e has material 1, 2 or 3
// as e is 1, 2 or 0 modulo 3), plane strain, 20 load steps.
inline CheckedDeck twelve_element_deck() {
  CheckedDeck d;
  d.card_3_1_1 = "1 20 1 0 1.0E-5";
  d.nodes = {"1 1 1 1 1 1 0.0 0.0", "2 0 1 1 1 1 1.0 0.0", "3 0 1 1 1 1 2.0 0.0",
             "4 1 0 1 1 1 0.0 1.0", "5 0 0 1 1 1 1.0 1.0", "6 0 0 1 1 1 2.0 1.0"};
  d.materials = {"3",         "1 1 0.0 0",       "30000.0 0.3 20.0", "2 1 0.0 0", "20000.0 0.3 20.0",
                 "3 1 0.0 0", "10000.0 0.3 20.0"};
  d.elements.clear();
  for (int e = 1; e <= 12; ++e) {
    d.elements.push_back(std::to_string(e) + " 1 2 5 4 0 0 0 0 " + std::to_string((e - 1) % 3 + 1) + " 1.0 0.0");
  }
  return d;
}

struct Pass2Project : PreprocessorProject {
  using PreprocessorProject::run;

  void write(CheckedDeck deck, const LaterChapters& later) {
    deck.rest = later.lines();
    TempProject::write(project.work() / "MESSAGE.TMP", deck.text());
    // Records 1 and 2 and NUMEST as the deck gives them, the rest from the later chapters.
    const std::vector<std::string> records = lines_of(deck.keydim());
    const std::string NUMEST(split_values(records.at(2)).front());
    const auto values = [](std::initializer_list<int> list) {
      std::string text;
      for (const int v : list) text += " " + std::to_string(v);
      return text + "\n";
    };
    TempProject::write(project.work() / "KEYDIM.TMP",
                       records.at(0) + "\n" + records.at(1) + "\n " + NUMEST +
                           values({later.activity_rows, later.largest_history, later.largest_NSTMCH}) +
                           values({later.NLOAD, later.NUMLH, later.NUMSP}) +
                           values({later.history_elements, later.history_nodes, later.print_steps}));
  }
  int run(const CheckedDeck& deck, const LaterChapters& later) {
    write(deck, later);
    return run_written();
  }
  std::vector<std::string> file(const char* name) const { return lines_of(TempProject::read(project.work() / name)); }
  SolverInput solver_file() {
    pre->files.solver_input.close();
    return read_solver_input(project.work() / "KVQ7DT.DAT");
  }
  // The last line that an input error showed in "MESSAGE.INP".
  std::string last_message_line() {
    const auto shown = message();
    if (shown.empty()) return {};
    const std::size_t count = std::stoul(shown[0]);
    std::string line = count < shown.size() ? shown[count] : std::string();
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
};

}  // namespace kolv::test
