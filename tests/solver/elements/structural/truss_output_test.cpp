// The truss block of the stress output, line by line: an active and an inactive truss with their
// ends and offset points, and a dummy whose nodes lie nowhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver/solver.hpp"
#include "solver/truss_output.hpp"
#include "temp_folder.hpp"

namespace {

using kolv::test::lines_of;
using kolv::test::TempProject;

// Both writers sit on files in the project's work folder. The project is declared first, so it is
// built before the writers and destroyed after them.
class TrussOutput : public ::testing::Test {
 protected:
  TrussOutput() {
    truss_file.open(project.work() / "TRUSS.DAT");
    plot_file.open(project.work() / "T66.DAT");
  }
  // Closes the writer before reading its file back, so buffered text is on disk by then. Call it
  // after the last write to that file.
  std::vector<std::string> closed_lines(kolv::TextWriter& w) {
    w.close();
    return lines_of(TempProject::read(w.path()));
  }
  TempProject project;
  kolv::TextWriter truss_file;
  kolv::TextWriter plot_file;
};

// The bar runs from (0, 0) to (3, 4): length 5, axis (0.6, 0.8). The last two plot columns are the
// end moved by the unit normal (0.8, -0.6), which takes (3, 4) to (3.8, 3.4).
TEST_F(TrussOutput, ActiveAndInactiveTruss) {
  const std::vector<float> X = {0.0F, 3.0F};
  const std::vector<float> Y = {0.0F, 4.0F};
  kolv::TrussRecord r;
  r.NODEI = 1;
  r.NODEJ = 2;
  // With the stress of 2.5 this area gives the plotted force 2 * 2.5 = 5.
  r.A = 2.0F;
  kolv::TSTATE t;
  t.ISTAT = 1;
  // The state counts tension as negative; both files print it as positive, and the strain
  // likewise.
  t.TSIG = -2.5F;  // tension
  t.TEPS = -0.0125F;
  kolv::write_truss_block(truss_file, plot_file, 5, false, r, t, X, Y);
  // Same record and state as for step 5: the inactive flag alone turns status, force, stress and
  // strain to zero, while the end and offset coordinates stay.
  kolv::write_truss_block(truss_file, plot_file, 6, true, r, t, X, Y);
  EXPECT_EQ(closed_lines(truss_file), (std::vector<std::string>{"    5         1      0.2500E+01      0.1250E-01",
                                                                "    6         0      0.0000E+00      0.0000E+00"}));
  EXPECT_EQ(closed_lines(plot_file),
            (std::vector<std::string>{
                "    5",
                "   1   0.00000E+00 0.00000E+00   0.5000E+01   0.2500E+01   0.1250E-01   0.80000E+00-0.60000E+00",
                "    ",
                "   2   0.30000E+01 0.40000E+01   0.5000E+01   0.2500E+01   0.1250E-01   0.38000E+01 0.34000E+01",
                "    ",
                "    6",
                "   1   0.00000E+00 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.80000E+00-0.60000E+00",
                "    ",
                "   2   0.30000E+01 0.40000E+01   0.0000E+00   0.0000E+00   0.0000E+00   0.38000E+01 0.34000E+01",
                "    "}));
}

TEST_F(TrussOutput, DummyWithoutNodesPrintsItsEndsAtZero) {
  kolv::TrussRecord r;
  r.NEL = -4;
  // The coordinates passed are 1.0, not 0, so a zero in the plot lines shows that they were not
  // used for the dummy's ends.
  kolv::write_truss_block(truss_file, plot_file, 4, true, r, kolv::TSTATE{}, std::vector<float>{1.0F},
                          std::vector<float>{1.0F});
  EXPECT_EQ(closed_lines(truss_file), (std::vector<std::string>{"    4         0      0.0000E+00      0.0000E+00"}));
  const std::string zeros = "   0.00000E+00 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.00000E+00 0.00000E+00";
  EXPECT_EQ(closed_lines(plot_file), (std::vector<std::string>{"    4", "   1" + zeros, "    ", "   2" + zeros, "    "}));
}

// A truss law driven beyond single precision leaves a stress or strain that is no number: the stress
// and the history output stop the run naming the truss before a line of it is written.
TEST_F(TrussOutput, ValueThatIsNotFiniteStopsTheRunBeforeItIsWritten) {
  const float infinity = std::numeric_limits<float>::infinity();
  const float not_a_number = std::numeric_limits<float>::quiet_NaN();
  // Each case runs through both outputs. In the second one area and stress are finite floats, and
  // only their product, -1E55, leaves the single-precision range of about 3.4E38.
  const struct {
    const char* name;
    float A, TSIG, TEPS;
  } cases[] = {
      {"stress of -Inf", 1.0F, -infinity, 0.0F},
      {"force beyond single precision", 1.0E30F, -1.0E25F, 0.0F},  // A * TSIG overflows
      {"strain that is no number", 1.0F, 1.0F, not_a_number},
  };
  project.enter();  // the message file and the status go to this project
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool history : {false, true}) {
      std::istringstream in;
      std::ostringstream out;
      kolv::Console console{in, out};
      kolv::Solver s{console};
      // The record and the call carry the same number, 7, which the message has to name.
      s.ELREC.truss.NEL = 7;
      s.ELREC.truss.A = c.A;
      kolv::TSTATE t;
      t.TSIG = c.TSIG;
      t.TEPS = c.TEPS;
      std::vector<std::byte> state(sizeof t);
      std::memcpy(state.data(), &t, sizeof t);
      kolv::StressBlockCall call;
      call.element = 7;
      call.state = state;
      try {
        if (history) {
          kolv::truss_history(s, call);
        } else {
          kolv::truss_block(s, call);
        }
        // Reached only when the output returns normally. An exception other than StopError is not
        // caught here and fails the test too.
        ADD_FAILURE() << "no stop";
      } catch (const kolv::StopError&) {
      }
      // The wording is the same for all three cases: a bad strain is also reported as a stress
      // that is not finite.
      const std::string message = TempProject::read(project.work() / "MESSAGE.INP");
      EXPECT_NE(message.find("Stress of truss element (    7) not finite"), std::string::npos) << message;
    }
  }
}

}  // namespace
