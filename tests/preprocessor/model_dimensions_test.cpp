// The model dimensions "KEYDIM.TMP" size every table of the preprocessor: a count that is negative,
// not a number or too large for memory ends the run before anything is allocated from it. The edge-
// load count and the three list counts are the exception: 0 or below means none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "preprocessor_fixture.hpp"
#include "solver_input_reader.hpp"

namespace kolv::test {
namespace {

struct DimensionCase {
  const char* name;
  const char* keydim;
  int code;
  const char* detail;  // the message line that names the count
};

struct ModelDimensions : PreprocessorProject {
  // Runs the program on the deck with the given model dimensions; memory beyond 16 MB is refused.
  int run_with(const std::string& keydim) {
    write_deck(CheckedDeck{});
    TempProject::write(project.work() / "KEYDIM.TMP", keydim);
    pre = std::make_unique<Preprocessor>(console);
    pre->memory_limit_bytes = std::int64_t{1} << 24;
    console.set_error_stream(err);
    return run_preprocessor_program(*pre, err);
  }
  std::ostringstream err;
};

TEST_F(ModelDimensions, BadCountsEndTheRunBeforeTheTablesAreMade) {
  const std::vector<DimensionCase> cases = {
      {"negative NCONT", " 0\n 4 -1 0 0\n 0 0 0 1\n 0 0 0\n 0 0 0\n", 100, "  NCONT = -1 is less than 0"},
      {"negative node count", " 0\n -4 1 0 0\n 0 0 0 1\n 0 0 0\n 0 0 0\n", 100, "  NUMNP = -4 is less than 0"},
      {"negative trusses", " 0\n 4 1 0 -2\n 0 0 0 1\n 0 0 0\n 0 0 0\n", 100, "  NTRUSS = -2 is less than 0"},
      {"negative load curves", " 0\n 4 1 0 0\n 0 0 0 1\n 1 -1 2\n 0 0 0\n", 100, "  NUMLH = -1 is less than 0"},
      {"negative loads", " 0\n 4 1 0 0\n 0 0 0 1\n -1 0 0\n 0 0 0\n", 100, "  NLOAD = -1 is less than 0"},
      {"negative activity rows", " 0\n 4 1 0 0\n 0 -2 0 1\n 0 0 0\n 0 0 0\n", 100,
       "  Activity rows = -2 is less than 0"},
      {"quadratic flag 2", " 2\n 4 1 0 0\n 0 0 0 1\n 0 0 0\n 0 0 0\n", 100,
       "  Quadratic-element flag 2 is not 0 or 1"},
      {"count that is not a number", " 0\n 4 x 0 0\n 0 0 0 1\n 0 0 0\n 0 0 0\n", 1, "  Value is not an integer: x"},
      {"count beyond an integer", " 0\n 4 3000000000 0 0\n 0 0 0 1\n 0 0 0\n 0 0 0\n", 1,
       "  Value is not an integer: 3000000000"},
      {"huge node count", " 0\n 2000000000 1 0 0\n 0 0 0 1\n 0 0 0\n 0 0 0\n", 1,
       "  Not enough memory for the node-code array"},
  };
  for (const DimensionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempProject::write(project.config() / "MERVA.DAT", " 0\n");
    err.str("");
    const int exit_status = run_with(c.keydim);
    EXPECT_EQ(exit_status, c.code);
    EXPECT_EQ(status(), 1);
    const auto shown = message();
    ASSERT_EQ(shown.size(), 9U);
    const std::string detail = c.detail;
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [&detail](const std::string& line) { return line.substr(0, detail.size()) == detail; }));
    // No solver input is left for the solver, and the user at a terminal sees the message.
    EXPECT_FALSE(std::filesystem::exists(project.work() / "KVQ7DT.DAT"));
    EXPECT_NE(err.str().find(detail), std::string::npos) << err.str();
  }
}

// A negative edge-load count (card 5.5.1) and negative list counts (cards 10.5.1 to 10.7.1) reach
// "KEYDIM.TMP" as the user gave them: no edge-load row and no list, and the run ends normally.
TEST_F(ModelDimensions, NegativeEdgeLoadAndListCountsMeanNone) {
  CheckedDeck deck;
  deck.edge_tractions = {"-2 0"};
  deck.rest = {"0 0 0 0", "0 0.0 0.0 0 0", "0", "-3", "-1", "-5", "0", "0"};
  write_deck(deck);
  TempProject::write(project.work() / "KEYDIM.TMP", " 0\n 4 1 0 0\n -2 0 0 1\n 0 0 0\n -3 -1 -5\n");
  pre = std::make_unique<Preprocessor>(console);
  console.set_error_stream(err);
  ASSERT_EQ(run_preprocessor_program(*pre, err), 0) << err.str();
  EXPECT_EQ(status(), 0);

  // The solver reads no edge-load row and no list: the counts it reads are 0.
  const SolverInput in = read_solver_input(project.work() / "KVQ7DT.DAT");
  EXPECT_EQ(in.read5[1], 0);                                         // NUMEST
  EXPECT_EQ(in.read12, (std::array<int, 5>{0, 0, 0, 1, 0}));        // INCOMP, NHS, NHD, 1, NPRT
  EXPECT_TRUE(in.history_elements.empty());
  EXPECT_TRUE(in.history_nodes.empty());
  EXPECT_TRUE(in.print_steps.empty());
  EXPECT_EQ(TempProject::read(project.work() / "TimeList.Dat"), "    0\n");
  EXPECT_FALSE(std::filesystem::exists(project.work() / "ELSUR.DAT"));
}

}  // namespace
}  // namespace kolv::test
