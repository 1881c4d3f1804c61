#pragma once
// Helpers of the solver tests: a solver context in a temporary project with its configuration
// files, and hand-written solver input files "KVQ7DT.DAT" in the record layout of the preprocessor
// (free-format records, one record per record of the input).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kolv/status_files.hpp"
#include "solver/solver.hpp"
#include "temp_folder.hpp"

namespace kolv::solver_test {

// The control records, node records and what follows them, record by record. The defaults make a
// plane-strain model of four nodes and one element, without ranges, profiles, lists or renumbering;
// its four free degrees of freedom have the equation numbers 1 to 4 and give MBAND 4.
struct InputDeck {
  std::string run_code = "    0";
  std::string title = "Test model";
  std::string read3 = "    1     0     3     2     1     1     0     0";
  std::string read4 = "    1     0     1     0     0     5     0  1.000000047E-03";
  std::string read5 = "    0     0     0     0     1  1.000000000E+00";
  std::string read6 = "  0.000000000E+00     4";
  std::vector<std::string> ranges;  // the range count and the ranges, when read 5 asks for them
  std::string read7 = "    4     0     0     1     0     0";
  std::string read8 = "    1     0     0     0     0";
  std::string read9 = "  1.000000047E-03    10     0";
  std::string read10 = "    0     0";
  std::string read11 = "    0  0.000000000E+00 -1.000000000E+00     0     0";
  std::vector<std::string> profiles;
  std::string read12 = "      0      0      0      1      0";
  std::vector<std::string> lists;
  std::vector<std::string> nodes = {
      "     1  1  1  1  1  1  0.000000000E+00  0.000000000E+00",
      "     2  0  1  1  1  1  1.000000000E+00  0.000000000E+00",
      "     3  0  0  1  1  1  1.000000000E+00  1.000000000E+00",
      "     4  1  0  1  1  1  0.000000000E+00  1.000000000E+00",
  };
  std::vector<std::string> renumbering;
  // The element records, the materials and what follows them: a counter-clockwise square element
  // of material 1, the two records of material 1 and its joint curve, and the closing record.
  std::vector<std::string> rest = {
      "    1     1     2     3     4     0     0     0     0     1     2     2  1.000000000E+00  0.000000000E+00"
      "  0.000000000E+00  0.000000000E+00",
      "    1  3.000000000E+04  3.000000119E-01 -1.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00"
      "  0.000000000E+00",
      "       0.000000000E+00  0.000000000E+00  0.000000000E+00  2.000000000E+01  0.000000000E+00",
      "  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00"
      "  0.000000000E+00  0.000000000E+00",
      " 0"};

  std::string text() const {
    std::string t;
    const auto add = [&t](const std::string& record) { t += record + "\n"; };
    for (const std::string* r : {&run_code, &title, &read3, &read4, &read5, &read6}) add(*r);
    for (const std::string& r : ranges) add(r);
    for (const std::string* r : {&read7, &read8, &read9, &read10, &read11}) add(*r);
    for (const std::string& r : profiles) add(r);
    add(read12);
    for (const auto* group : {&lists, &nodes, &renumbering, &rest}) {
      for (const std::string& r : *group) add(r);
    }
    return t;
  }
};

// A solver context in a temporary project whose working folder is the current folder, with the
// configuration files of a run and a console on string streams.
class SolverTest : public ::testing::Test {
 protected:
  SolverTest() {
    project.enter();
    write_config("PROGRAM.DAT", " 1\n");
    write_config("DEBUG\\Kolv_Q7.dat", " 0 0 0 0 0\n");
  }

  void write_config(const std::string& name, const std::string& text) {
    std::string relative = name;
    for (char& c : relative) {
      if (c == '\\') c = '/';
    }
    test::TempProject::write(project.config() / relative, text);
  }
  void write_input(const std::string& text) {
    test::TempProject::write(project.work() / "KVQ7DT.DAT", text);
  }
  // Opens the message log and the input file as the start-up does, for the routines that read it.
  void open_input(const std::string& text) {
    write_input(text);
    s.ERROR_TMP.open("ERROR.TMP");
    s.KVQ7DT.open("KVQ7DT.DAT");
  }
  std::string message_file() { return test::TempProject::read(project.work() / "MESSAGE.INP"); }
  int status() { return read_single_integer(project.config() / "KOLVMS.DAT").value_or(-1); }
  std::string console_text() const { return out.str(); }

  test::TempProject project;
  std::istringstream in;
  std::ostringstream out;
  Console console{in, out};
  Solver s{console};
};

// The lines of a text.
using kolv::test::lines_of;

// The lines of a message file "MESSAGE.INP" (the number of message lines, then the lines padded
// with blanks) with the padding taken off.
inline std::vector<std::string> message_lines(const std::string& text) {
  std::vector<std::string> lines = lines_of(text);
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

}  // namespace kolv::solver_test
