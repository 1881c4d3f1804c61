// A single plane-strain element of the soil and rock model loaded past its strength through the
// whole chain: its in-plane stress sigma1 raised step by step over a held sigma3, under the tangent
// scheme and under the kept stiffness. The steps below the plane-strain strength converge; the
// first step above it finds no equilibrium, and the solver names the collapse with status 1: the
// step, the last converged step with its share of the load, and the results of the steps before,
// none with a displacement of more than a few millimetres. The strengths are those of the yield
// surface in plane strain with associated flow (docs/materials.md, computed there from the yield
// function): model 3 with phi 30 and c 1 under sigma3 = 10 is Mohr-Coulomb with 33.5 degrees and
// 1.149, sigma1 = 38.99; model 4 with m 10, s 1, sigc 100 and ECC 0.615 under sigma3 = 0 reaches
// 120.77.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../solver/result_files.hpp"
#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::TempProject;

struct OverloadCase {
  const char* name;
  const char* material;  // the material cards 5.3.2.1 and 5.3.2.2
  double sigma3;
  std::vector<double> sigma1;  // steps 1 to n; the strength lies between the last two
  double strength;
};

void PrintTo(const OverloadCase& c, std::ostream* os) { *os << c.name; }

const char* const single_element_mesh =
    "Element\none plane-strain element\n    4    1    0    0\nNodes\n NODE  IDX  IDY  IDT  IEX  IEY     X     Y\n"
    "    1    1    1    1    1    1   0.0   0.0\n    2    0    1    1    1    1   1.0   0.0\n"
    "    3    0    0    1    1    1   1.0   1.0\n    4    1    0    1    1    1   0.0   1.0\n"
    "Continuum elements\n  NEL   I1   I2   I3   I4   M5   M6   M7   M8 MATC   THIC    DEN\n"
    "    1    1    2    3    4    0    0    0    0    1    1.0    0.0\n";

// The deck: sigma1 on the top edge by curve 1, sigma3 on the right edge by curve 2, 100 iterations
// a step to 1e-5, the element's results and its top corner's displacements printed every step.
std::string overload_data(const OverloadCase& c, int scheme) {
  const std::size_t n = c.sigma1.size();
  std::ostringstream d;
  d << "1\nSingle element past its strength\n1 " << n << " 1 0 0.00002\n200 1 100 " << scheme
    << " 0.00001\n0 0\n4\n1\n1 0 0\n0\n1\n"
    << c.material << "2 0\n1 3 1 0 1.0 0.0 0.0\n1 2 2 0 " << c.sigma3 << " 0.0 0.0\n0\n0\n0\n0 0.0 0.0\n1\n3 1 1 0.0\n2 "
    << n + 2 << "\n0.0 0.0 0.0\n";
  for (std::size_t k = 0; k <= n; ++k) d << k + 1 << ".0 " << c.sigma1[std::min(k, n - 1)] << " 1.0\n";
  // History element 1 and history node 3; every step printed.
  d << "1\n1\n1\n3\n" << n << "\n";
  for (std::size_t k = 1; k <= n; ++k) d << k << (k < n ? " " : "\n");
  return d.str();
}

class OverloadedElement : public kolv::test::PreprocessorToSolver,
                          public ::testing::WithParamInterface<OverloadCase> {};

TEST_P(OverloadedElement, IsNamedACollapseAtTheFirstStepAboveItsStrength) {
  const OverloadCase& c = GetParam();
  const int steps = static_cast<int>(c.sigma1.size());
  ASSERT_LT(c.sigma1[c.sigma1.size() - 2], c.strength);
  ASSERT_GT(c.sigma1.back(), c.strength);
  for (const int scheme : {-1, 0}) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    TempProject::write(project.project() / "model.dat", overload_data(c, scheme));
    TempProject::write(project.project() / "model.msh", single_element_mesh);
    prepare();
    const auto solver = kolv::test::run_program(KOLV_SOLVER_EXE, project.work(), project.kolv_root());
    EXPECT_EQ(solver.exit_status, 1) << solver.out << solver.err;
    std::string text;
    std::istringstream lines(TempProject::read(project.work() / "MESSAGE.INP"));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) text += line.substr(0, line.find_last_not_of(' ') + 1);
    EXPECT_NE(text.find(" THE MODEL CANNOT CARRY THE LOAD OF LOAD STEP " + std::to_string(steps) + " (A COLLAPSE"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("THE LAST CONVERGED STEP IS " + std::to_string(steps - 1) + ","), std::string::npos) << text;
    EXPECT_EQ(solver.out.find("WITHOUT CONVERGENCE"), std::string::npos) << solver.out;
    const auto displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT");
    ASSERT_EQ(displacements.size(), static_cast<std::size_t>(steps - 1));
    for (const auto& step : displacements) {
      for (const auto& node : step.nodes) {
        EXPECT_LT(std::abs(node[0]), 0.01);
        EXPECT_LT(std::abs(node[1]), 0.01);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strengths, OverloadedElement,
    ::testing::Values(OverloadCase{"MohrCoulombUnderConfinement", "1 3 0.0 0\n20000.0 0.45 0.0\n30.0 1.0 0.714 1000 100.0 100.0\n",
                                   10.0, {30.0, 36.0, 38.5, 38.9, 39.05}, 38.99},
                      OverloadCase{"HoekBrownUnconfined", "1 4 0.0 0\n20000.0 0.25 0.0\n10 1 100 0.615 1000 100.0 100.0\n", 0.0,
                                   {60.0, 110.0, 119.0, 120.5, 120.9}, 120.77}),
    [](const ::testing::TestParamInfo<OverloadCase>& info) { return std::string(info.param.name); });

}  // namespace

#endif
