// The node numbering through the programs: DkolvQ7 and MervaQ7 on the bundled example, with linear
// and with quadratic elements. The numberings below were worked out by hand from the neighbour
// order of the two elements (node 1 has all its codes fixed and is numbered last).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/status_files.hpp"
#include "run_program.hpp"
#include "temp_folder.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)

namespace {

using kolv::test::TempProject;

using kolv::test::lines_of;

struct RenumberingRun : ::testing::Test {
  void SetUp() override {
    project.copy_example(KOLV_EXAMPLES_DIR);
  }
  void make_quadratic() {
    std::string data = TempProject::read(project.project() / "block.dat");
    data.replace(data.find("0 2 1 0 0.0"), 11, "0 2 1 1 0.0");
    TempProject::write(project.project() / "block.dat", data);
  }
  kolv::test::ProgramRun run_chain() {
    const auto reader = kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root());
    EXPECT_EQ(reader.exit_status, 0) << reader.err;
    return kolv::test::run_program(KOLV_PREPROCESSOR_EXE, project.work(), project.kolv_root());
  }
  std::optional<int> label(const char* name) { return kolv::read_single_integer(project.config() / name); }
  // Whether the records follow one another in "KVQ7DT.DAT" (blanks at a record's end aside).
  bool solver_input_has(const std::vector<std::string>& records) {
    const auto trimmed = [](std::string line) { return line.erase(line.find_last_not_of(' ') + 1); };
    std::vector<std::string> lines = lines_of(TempProject::read(project.work() / "KVQ7DT.DAT"));
    std::transform(lines.begin(), lines.end(), lines.begin(), trimmed);
    return std::search(lines.begin(), lines.end(), records.begin(), records.end()) != lines.end();
  }
  TempProject project;
};

struct ExampleCase {
  const char* name;
  bool quadratic;
  int before;
  int after;
  std::vector<std::string> new_numbers;  // the new-number list of "KVQ7DT.DAT"
};

TEST_F(RenumberingRun, ExampleIsRenumberedAndWrittenInTheNewOrder) {
  const std::vector<ExampleCase> cases = {
      {"four-node elements", false, 5, 4, {"      6      2      1      5      4      3"}},
      {"eight-node elements",
       true,
       12,
       11,
       {"     13      2      1      9      4      3     10      8     11     12", "      5      6      7"}},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.quadratic) make_quadratic();
    const auto r = run_chain();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string before = " MAX. NODE NUMBER DIFFERENCE (BEFORE) =  " + std::to_string(c.before) + "\n";
    const std::string after = " MAX. NODE NUMBER DIFFERENCE  (AFTER) =  " + std::to_string(c.after) + "\n";
    EXPECT_NE(r.out.find(std::string(39, ' ') + "\n" + before + after + "  \n"), std::string::npos) << r.out;
    EXPECT_EQ(label("MERVA_L1.DAT"), c.before);
    EXPECT_EQ(label("MERVA_L2.DAT"), c.after);
    EXPECT_TRUE(solver_input_has(c.new_numbers));
  }
}

}  // namespace

#endif
