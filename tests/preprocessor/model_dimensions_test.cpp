// The model dimensions "KEYDIM.TMP" size every table of the preprocessor: a count that is negative,
// not a number or too large for memory ends the run before anything is allocated from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "preprocessor_fixture.hpp"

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
      {"negative list", " 0\n 4 1 0 0\n 0 0 0 1\n 0 0 0\n 0 -3 0\n", 100, "  History nodes = -3 is less than 0"},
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

}  // namespace
}  // namespace kolv::test
