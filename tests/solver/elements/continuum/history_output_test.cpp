// The history files of continuum models: with every step printed, each node record of
// "..\THDIS.DAT" is the record of "..\DISPLT.DAT" for the same node and step, and each element block
// of "..\THSTR.DAT" the first point's records of "..\CONTSS.DAT", character for character; an
// element removed at a stage gives its block of zeros; an output interval of 3 gives blocks at
// steps 3, 6, ...
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "continuum_models.hpp"
#include "temp_folder.hpp"

namespace {

using kolv::solver_test::ContinuumModel;
using kolv::solver_test::ElementKind;
using Lines = std::vector<std::string>;

// A 2 by 1 block of two quadrilaterals (nodes 1 to 3 at the bottom, 4 to 6 at the top), on rollers
// at its left and bottom, pushed sideways at its top right corner and pressed on its top edges.
ContinuumModel pushed_block(int NSTEP) {
  const auto mesh = kolv::solver_test::mapped_mesh(2, 1, ElementKind::quad4, [](double u, double v) -> std::array<double, 2> {
    return {2.0 * u, v};
  });
  ContinuumModel model = kolv::solver_test::elastic_model(mesh, 1, 1000.0F, 0.3F);
  for (auto& node : model.nodes) {
    node.fix_x = node.x == 0.0;
    node.fix_y = node.y == 0.0;
  }
  model.NSTEP = NSTEP;
  model.loads = {{6, 1, 2.0}};
  model.edge_rows = {{1, 3, 1, 0, 4.0F, 0, 0}, {2, 3, 1, 0, 4.0F, 0, 0}};
  model.print_steps.clear();
  for (int k = 1; k <= NSTEP; ++k) model.print_steps.push_back(k);
  return model;
}

// The blocks of a history file: its step record, then its lines up to the next step record.
std::map<std::string, Lines> history_blocks(const Lines& lines, std::size_t block_lines) {
  std::map<std::string, Lines> blocks;
  for (std::size_t i = 0; i + block_lines < lines.size() + 1; i += block_lines) {
    blocks[lines[i]] = Lines(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             lines.begin() + static_cast<std::ptrdiff_t>(i + block_lines));
  }
  return blocks;
}

// The lines of a print-step file, step by step (from the lines after each form feed).
std::vector<Lines> print_blocks(const Lines& lines) {
  std::vector<Lines> blocks;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '\f') {
      blocks.emplace_back();
      continue;
    }
    if (!blocks.empty()) blocks.back().push_back(line);
  }
  return blocks;
}

class HistoryOutput : public kolv::solver_test::ContinuumRun {
 protected:
  Lines file(const char* name) { return kolv::test::lines_of(kolv::test::TempProject::read(result(name))); }
};

TEST_F(HistoryOutput, RecordsAreThoseOfThePrintStepFilesAndARemovedElementGivesZeros) {
  ContinuumModel model = pushed_block(4);
  model.history_elements = {1, 2};
  model.history_nodes = {2, 6};
  model.activity = {{1, 0, 100}, {2, 0, 3}};  // element 2 removed at step 3
  // The push moves to node 5, which keeps its stiffness when element 2 goes: node 6 is left without
  // any and could not carry it.
  model.loads = {{5, 1, 2.0}};
  ASSERT_EQ(run(model), 0) << err.str() << console_text();

  // "..\DISPLT.DAT": per step, nine heading lines, then nodes 1 to 6.
  const std::vector<Lines> displacements = print_blocks(file("DISPLT.DAT"));
  ASSERT_EQ(displacements.size(), 4U);
  const auto thdis = history_blocks(file("THDIS.DAT"), 3);
  ASSERT_EQ(thdis.size(), 4U);
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    const Lines& block = thdis.at(" " + std::to_string(k));
    const Lines& printed = displacements[static_cast<std::size_t>(k - 1)];
    ASSERT_EQ(printed.size(), 9U + 6U);
    EXPECT_EQ(block, (Lines{printed[9 + 1], printed[9 + 5]}));
  }

  // "..\CONTSS.DAT": per step, nine heading lines, then each element's number and its four point
  // pairs (or eight blank records when it is inactive).
  const std::vector<Lines> stresses = print_blocks(file("CONTSS.DAT"));
  ASSERT_EQ(stresses.size(), 4U);
  const auto thstr = history_blocks(file("THSTR.DAT"), 1 + 3 + 3);
  ASSERT_EQ(thstr.size(), 4U);
  const std::string zero_stress = "        1    0.    0.0000E+00    0.0000E+00    0.0000E+00    0.0000E+00    0.00";
  // (18X,3(E11.4,3X)) of three zeros.
  const std::string zero_strain = std::string(18, ' ') + " 0.0000E+00    0.0000E+00    0.0000E+00   ";
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    const Lines& block = thstr.at(" " + std::to_string(k));
    const Lines& printed = stresses[static_cast<std::size_t>(k - 1)];
    ASSERT_EQ(printed.size(), 9U + 2U * 9U);
    EXPECT_EQ(block[0], "         1");
    EXPECT_EQ(Lines(block.begin() + 1, block.begin() + 3), (Lines{printed[10], printed[11]}));
    EXPECT_EQ(block[3], "         2");
    if (k < 3) {
      EXPECT_EQ(Lines(block.begin() + 4, block.end()), (Lines{printed[19], printed[20]}));
    } else {
      EXPECT_EQ(Lines(block.begin() + 4, block.end()), (Lines{zero_stress, zero_strain}));
    }
  }
}

TEST_F(HistoryOutput, AnOutputIntervalOfThreeGivesBlocksAtEveryThirdStep) {
  ContinuumModel model = pushed_block(7);
  model.NOUTI = 3;
  model.history_elements = {2};
  model.history_nodes = {3};
  ASSERT_EQ(run(model), 0) << err.str() << console_text();
  const Lines thdis = file("THDIS.DAT");
  EXPECT_EQ(thdis.size(), 4U);
  EXPECT_EQ(history_blocks(thdis, 2).size(), 2U);
  EXPECT_EQ(thdis.at(0), " 3");
  EXPECT_EQ(thdis.at(2), " 6");
  const Lines thstr = file("THSTR.DAT");
  EXPECT_EQ(thstr.size(), 8U);
  EXPECT_EQ(thstr.at(0), " 3");
  EXPECT_EQ(thstr.at(4), " 6");
}

}  // namespace
