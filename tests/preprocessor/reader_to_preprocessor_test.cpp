// A small continuum deck through the reader and the preprocessor, both in this process: the
// preprocessor's tables hold what the user's deck gave.
#include <string>
#include <vector>

#include "preprocessor_fixture.hpp"
#include "reader/reader.hpp"

namespace {

using kolv::test::TempProject;

using ReaderToPreprocessor = kolv::test::PreprocessorProject;

// Reader and preprocessor meet through files: the reader works from the hand-written project
// files, and run_written() then starts from what the reader left on disk.
TEST_F(ReaderToPreprocessor, SmallContinuumDeckFillsTheTables) {
  // The name file sits in the work folder and points one level up, to the t.prj written next,
  // which in turn names the mesh, deck and position files.
  TempProject::write(project.work() / "TFNAME.TMP", "..\\t.prj\n");
  TempProject::write(project.project() / "t.prj", "M\nt.msh\nD\nt.dat\nP\nt.pos\n");
  TempProject::write(project.project() / "t.pos", "0\n0\n");
  TempProject::write(project.project() / "t.dat",
                     "1\nTiny block\n0 2 1 0 0.0\n1 1 10 0 0.001\n0 0\n4\n1\n1 0 0\n0\n1\n1 1 0.0 0\n"
                     "30000 0.3 0\n0\n0\n0\n0\n0 0.0 0.0\n1\n3 2 1 -10\n1 2\n0 0\n3 1\n0\n0\n0\n");
  // A node row is number, five codes, x and y; the element row is number, eight node slots,
  // material, thickness and density.
  TempProject::write(project.project() / "t.msh",
                     "mesh\ntitle\n 4 1 0 0\nnodes\nheading\n1 1 1 1 1 1 0 0\n2 0 1 1 1 1 1 0\n"
                     "3 0 0 1 1 1 1 1\n4 1 0 1 1 1 0 1\nelements\nheading\n1 1 2 3 4 0 0 0 0 1 1.0 0.0\n");
  {
    // The inner block destroys the reader before the preprocessor starts, so none of its own state
    // is alive by then.
    kolv::Reader reader(console);
    ASSERT_NO_THROW(kolv::run_reader(reader));
  }
  ASSERT_EQ(status("DKOLV.DAT"), 0);

  ASSERT_EQ(run_written(), 0);
  kolv::Preprocessor& p = *pre;
  const kolv::Controls& c = p.controls;
  EXPECT_EQ(c.run_kind, 1);
  EXPECT_EQ(c.title, "Tiny block" + std::string(50, ' '));
  EXPECT_EQ(c.NLOPT, 0);
  EXPECT_EQ(c.NSTEP, 2);
  EXPECT_EQ(p.q, 0);
  // The deck row "0 2 1 0 0.0" gives 0.0 here, and the table holds the default 1.0E-5 instead.
  EXPECT_EQ(c.DEMAX, 1.0E-5F);
  EXPECT_EQ(c.NITER, 10);
  EXPECT_EQ(c.TOL, 0.001F);
  EXPECT_EQ(c.RELAX, 1.0F);
  EXPECT_EQ(c.KTYPE, 1);

  EXPECT_EQ(p.main.NUMNP, 4);
  const std::vector<std::vector<int>> codes = {{1, 1, 1, 1, 1}, {0, 1, 1, 1, 1}, {0, 0, 1, 1, 1}, {1, 0, 1, 1, 1}};
  // Node 1 has all five codes fixed and is flagged 255, out of the equations; a node with at least
  // one free code gets 1.
  const std::vector<int> flags = {255, 1, 1, 1};
  const std::vector<float> x = {0, 1, 1, 0};
  const std::vector<float> y = {0, 0, 1, 1};
  for (int n = 1; n <= 4; ++n) {
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(p.node_code(n, k), codes[n - 1][k - 1]) << "node " << n;
    EXPECT_EQ(p.node_flag(n), flags[n - 1]) << "node " << n;
    EXPECT_EQ(p.X(n), x[n - 1]);
    EXPECT_EQ(p.Y(n), y[n - 1]);
  }

  EXPECT_EQ(p.main.NCONT, 1);
  EXPECT_EQ(p.NBEAM, 0);
  EXPECT_EQ(p.NTRUSS, 0);
  EXPECT_EQ(p.element_kind(1), 1);
  const std::vector<int> element = {1, 2, 3, 4, 0, 0, 0, 0, 1};
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(p.element_value(1, k), element[k - 1]);
  EXPECT_EQ(p.THIC(1), 1.0F);
  EXPECT_EQ(p.DEN(1), 0.0F);
  EXPECT_EQ(p.NUMEST, 0);

  // Material 1 of model 1: E, nu, the elastic type -1 and W.
  const std::vector<float> row = {30000.0F, 0.3F, -1.0F, 0, 0, 0, 0, 0, 0, 0, 0};
  // row holds 11 values, so material_slots must not exceed 11 or the index runs past its end.
  for (int k = 1; k <= kolv::material_slots; ++k) EXPECT_EQ(p.materials.CMAT.at(1, k), row[k - 1]) << "slot " << k;
  EXPECT_EQ(p.materials.largest_material, 1);
  EXPECT_EQ(p.materials.continuum_count, 1);
}

}  // namespace
