// The finiteness check of a beam's state: which value stops the run and how the message names it,
// and a cantilever under a tip load beyond the range of single precision, which stops before any
// value that is not a number reaches a result file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "beam_test_support.hpp"
#include "kolv/errors.hpp"
#include "solver/beam_finiteness.hpp"
#include "solver/beam_output.hpp"

namespace {

using kolv::BSTATE;
using kolv::solver_test::message_lines;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct StateCase {
  const char* name;
  std::function<void(BSTATE&)> spoil;
  std::vector<std::string> message;  // the lines of "MESSAGE.INP", count first
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class BeamState : public kolv::solver_test::SolverTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(BeamState, ValueThatIsNotFiniteStopsTheRunNamingElementPartAndPlace) {
  BSTATE st;
  st.NEL = 7;
  st.sptm(5, 1, 1) = 1.0E30F;  // a large tension limit is a value like any other
  GetParam().spoil(st);
  s.ERROR_TMP.open("ERROR.TMP");
  EXPECT_THROW(kolv::require_finite_beam_state(s, 7, st), kolv::StopError);
  EXPECT_EQ(message_lines(message_file()), GetParam().message);
  EXPECT_EQ(status(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, BeamState,
    ::testing::Values(
        StateCase{"SectionForce", [](BSTATE& st) { st.sfor(2, 3) = -inf; },
                  {" 2", "0*** Error Section forces not finite", " in beam element (    7) at section row 3"}},
        StateCase{"MainBodyStress", [](BSTATE& st) { st.sptm(2, 50, 5) = nan; },
                  {" 2", "0*** Error Main-body stress not finite", " in beam element (    7) at section row 5, point 50"}},
        // 1e37 is a single-precision number, but not in per cent as the plotting file prints it.
        StateCase{"MainBodyStrainAsPrinted", [](BSTATE& st) { st.epsm(1, 9, 2) = 1.0E37F; },
                  {" 2", "0*** Error Main-body strain not finite", " in beam element (    7) at section row 2, point  9"}},
        StateCase{"BarStrain", [](BSTATE& st) { st.epsr(3, 4, 1) = inf; },
                  {" 2", "0*** Error Bar strain not finite", " in beam element (    7) at section row 1, point  4"}},
        StateCase{"EndForce", [](BSTATE& st) { st.EFOR[5] = nan; },
                  {" 2", "0*** Error End forces not finite", " in beam element (    7)"}},
        StateCase{"CondensedStiffness", [](BSTATE& st) { st.kcond(2, 9) = inf; },
                  {" 2", "0*** Error Condensed stiffness not finite", " in beam element (    7)"}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

class FiniteBeamState : public kolv::solver_test::SolverTest {};

TEST_F(FiniteBeamState, GoesOn) {
  BSTATE st;
  st.sfor(1, 1) = std::numeric_limits<float>::max();
  st.epsm(1, 1, 1) = 1.0E36F;
  st.sptr(5, 6, 4) = -1.0E38F;
  EXPECT_NO_THROW(kolv::require_finite_beam_state(s, 1, st));
  EXPECT_EQ(status(), -1);
}

// The cantilever of the closed-form tests of two elements of 2, unit square section, E 30000, under
// a tip load of 3e38 across, solved in one iteration: the displacements stay numbers, but the moment
// at the root (1.2e39) does not fit single precision.
class OverloadedCantilever : public kolv::solver_test::SolverTest {};

TEST_F(OverloadedCantilever, StopsBeforeAValueThatIsNotANumberIsWritten) {
  kolv::register_beam_package(s.packages);
  kolv::beam_test::BeamDeck deck;
  deck.KBEAM = kolv::beam_test::closed_form.KBEAM;
  deck.BMAT = {kolv::beam_test::elastic_material(3.0E4F, 0.25F)};
  kolv::beam_test::add_line(deck.nodes, 2, 2.0, 0.0);
  for (const int e : {1, 2}) {
    deck.beams.push_back(kolv::beam_test::test_beam(e, e, e + 1, kolv::beam_test::closed_form));
    kolv::beam_test::rectangular_section(deck.beams.back(), 1.0F, 1.0F, 4);
  }
  deck.loads = {{3, 1, 100.0}, {3, 2, 3.0E38}};
  deck.print_steps = {1};
  deck.NITER = 1;
  write_input(deck.deck().text());
  std::ostringstream err;
  const int exit_status = kolv::run_solver_program(s, err);
  // The format layer writes a value that is not a number as "NaN", "Inf" or "-Inf".
  for (const char* name : {"BEAMSF.DAT", "BEAMSS.DAT", "RBARSS.DAT", "T6.DAT", "DISPLT.DAT"}) {
    const std::filesystem::path path = project.project() / name;
    if (!std::filesystem::exists(path)) continue;
    const std::string text = kolv::test::TempProject::read(path);
    for (const char* bad : {"NaN", "Inf"}) EXPECT_EQ(text.find(bad), std::string::npos) << name << "\n" << text;
  }
  ASSERT_EQ(exit_status, 1);
  EXPECT_EQ(status(), 1);
  EXPECT_EQ(message_lines(message_file()),
            (std::vector<std::string>{" 2", "0*** Error Section forces not finite",
                                      " in beam element (    1) at section row 1"}));
  EXPECT_NE(err.str().find(" in beam element (    1)"), std::string::npos) << err.str();
}

}  // namespace
