// Unit labels from "UNIT.DAT": the labels of both programs by code, the lines the file is read
// from, and the errors of a file that is missing, short or holds no number.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/status_files.hpp"
#include "kolv/unit_labels.hpp"
#include "temp_folder.hpp"

namespace {

using kolv::test::lines_of;
using kolv::test::TempProject;

// Four lines of notes, the title in line 5, ten lines of notes, then the codes.
std::string unit_file(const std::string& title, const std::string& codes) {
  std::string text;
  for (int i = 1; i <= 4; ++i) text += "* note " + std::to_string(i) + "\n";
  text += title + "\n";
  for (int i = 6; i <= 15; ++i) text += "1 2 3 4 5 line " + std::to_string(i) + "\n";
  return text + codes;
}

struct UnitLabels : ::testing::Test {
  void SetUp() override {
    project.enter();
    TempProject::write(project.config() / "MANUAL.DAT", " 0\n");
  }
  // Each call overwrites UNIT.DAT, so one test can read several sets of codes in turn. The first
  // three codes are force, length and time.
  kolv::UnitSystem units(const std::string& codes, const std::string& title = "Units") {
    TempProject::write(project.config() / "UNIT.DAT", unit_file(title, codes));
    kolv::DeckFrame frame(kolv::DeckProgram::reader, console);
    return kolv::read_unit_file(frame);
  }
  // Reads the file as the program does; returns the stop code, 0 when it reads.
  int read_as(kolv::DeckProgram program) {
    kolv::DeckFrame frame(program, console);
    try {
      kolv::read_unit_file(frame);
    } catch (const kolv::StopError& s) {
      // Only a stop is turned into a code; an exception of another type leaves this function and
      // fails the test.
      return s.code();
    }
    return 0;
  }
  TempProject project;
  // Both streams must stay declared before `console`, whose initializer uses them: members are
  // constructed in the order of their declaration.
  std::istringstream in;
  std::ostringstream out;
  kolv::Console console{in, out};
};

// The stress labels by force code (rows) and length code (columns): bracketed, plain.
struct StressRow {
  // Bracketed labels fill 9 columns and plain ones 7, blanks included, and the tests compare them
  // exactly.
  std::array<const char*, 4> bracketed;
  std::array<const char*, 4> plain;
};
// The row is the force code less one, the column the length code less one (cm, m, in, ft). Force
// code 2 with length code 2 is row 1, column 1: "(KPa)    " and "KPa    ". Plain labels with a
// slash keep the force word right-justified in three columns, while names such as Pa or psi start
// at the left.
const std::array<StressRow, 7> stress_table = {{
    {{"(N/cm2)  ", "(Pa)     ", "(N/in2)  ", "(N/ft2)  "}, {"  N/cm2", "Pa     ", "  N/in2", "  N/ft2"}},
    {{"(KN/cm2) ", "(KPa)    ", "(KN/in2) ", "(KN/ft2) "}, {" KN/cm2", "KPa    ", " KN/in2", " KN/ft2"}},
    {{"(MN/cm2) ", "(MPa)    ", "(MN/in2) ", "(MN/ft2) "}, {" MN/cm2", "MPa    ", " MN/in2", " MN/ft2"}},
    {{"(Kg/cm2) ", "(Kg/m2)  ", "(Kg/in2) ", "(Kg/ft2) "}, {" Kg/cm2", " Kg/m2 ", " Kg/in2", " Kg/ft2"}},
    {{"(ton/cm2)", "(ton/m2) ", "(ton/in2)", "(ton/ft2)"}, {"ton/cm2", "ton/m2 ", "ton/in2", "ton/ft2"}},
    {{"(lb/cm2) ", "(lb/m2)  ", "(psi)    ", "(psf)    "}, {" lb/cm2", " lb/m2 ", "psi    ", "psf    "}},
    {{"(Kip/cm2)", "(Kip/m2) ", "(Ksi)    ", "(Ksf)    "}, {"Kip/cm2", "Kip/m2 ", "Ksi    ", "Ksf    "}},
}};

TEST(UnitLabelTable, EveryForceAndLengthCodeGivesItsLabelsInBothPrograms) {
  const std::array<const char*, 7> force = {"(N)  ", "(KN) ", "(MN) ", "(Kg) ", "(ton)", "(lb) ", "(Kip)"};
  const std::array<const char*, 7> plain_force = {"  N", " KN", " MN", " Kg", "ton", " lb", "Kip"};
  const std::array<const char*, 7> force_word = {"N", "KN", "MN", "Kg", "ton", "lb", "Kip"};
  const std::array<const char*, 4> length_word = {"cm", "m", "in", "ft"};
  const std::array<const char*, 4> plain_length = {"cm", " m", "in", "ft"};
  // All 7 x 4 = 28 pairs are built directly, without a file, so a failure here lies in the labels
  // and not in the reading.
  for (int f = 1; f <= 7; ++f) {
    for (int l = 1; l <= 4; ++l) {
      SCOPED_TRACE("force " + std::to_string(f) + ", length " + std::to_string(l));
      kolv::UnitSystem u;
      u.force = static_cast<float>(f);
      u.length = static_cast<float>(l);
      u.time = 1.0F;
      const auto reader = kolv::reader_unit_labels(u);
      const auto pre = kolv::preprocessor_unit_labels(u);
      const auto fi = static_cast<std::size_t>(f - 1);
      const auto li = static_cast<std::size_t>(l - 1);
      EXPECT_EQ(reader.force, force[fi]);
      EXPECT_EQ(reader.stress, stress_table[fi].bracketed[li]);
      EXPECT_EQ(pre.stress, stress_table[fi].bracketed[li]);
      EXPECT_EQ(pre.plain_stress, stress_table[fi].plain[li]);
      EXPECT_EQ(pre.plain_force, plain_force[fi]);
      EXPECT_EQ(pre.plain_length, plain_length[li]);
      // Moments: "(force-length)" in 8 columns; the 3-column force word, '-', the length in 6.
      std::string moment = std::string("(") + force_word[fi] + "-" + length_word[li] + ")";
      // The longest label, such as "(Kip-cm)", is exactly 8 characters, so resizing only adds
      // blanks: "(N-m)" gets three.
      moment.resize(8, ' ');
      EXPECT_EQ(reader.moment, moment);
      std::string plain_moment = std::string(plain_force[fi]) + "-" + length_word[li];
      // Three columns of force, the hyphen and at most two of length make 6, so nothing is cut
      // here either; " KN-m" gets one blank.
      plain_moment.resize(6, ' ');
      EXPECT_EQ(pre.plain_moment, plain_moment);
    }
  }
}

TEST_F(UnitLabels, KilonewtonsAndMetresInBothPrograms) {
  const kolv::UnitSystem u = units("2 2 1 1 1\n");
  const auto reader = kolv::reader_unit_labels(u);
  EXPECT_EQ(reader.force, "(KN) ");
  EXPECT_EQ(reader.length, " m  ");
  EXPECT_EQ(reader.time, "(sec)");
  EXPECT_EQ(reader.stress, "(KPa)    ");
  EXPECT_EQ(reader.moment, "(KN-m)  ");
  const auto pre = kolv::preprocessor_unit_labels(u);
  EXPECT_EQ(pre.plain_force, " KN");
  EXPECT_EQ(pre.plain_length, " m");
  EXPECT_EQ(pre.plain_stress, "KPa    ");
  EXPECT_EQ(pre.plain_moment, " KN-m ");
  EXPECT_EQ(pre.stress, "(KPa)    ");
}

// A code counts only if it is a whole number in its range; 2.5 is not rounded to a neighbour.
// Stress and moment need both force and length, so one bad code blanks both: "8 2 3" keeps " m  "
// and "(hr) " but loses force, stress and moment. The last case shows that odd fourth and fifth
// codes change none of these labels.
TEST_F(UnitLabels, CodesOutsideTheirValuesLeaveBlankLabels) {
  struct Case {
    const char* codes;
    const char* force;
    const char* length;
    const char* time;
    const char* stress;
    const char* moment;
  };
  const std::vector<Case> cases = {
      {"6 3 1 1 1", "(lb) ", "in  ", "(sec)", "(psi)    ", "(lb-in) "},
      {"7 4 4 1 1", "(Kip)", "ft  ", "(day)", "(Ksf)    ", "(Kip-ft)"},
      {"8 2 3 1 1", "     ", " m  ", "(hr) ", "         ", "        "},
      {"2 2.5 2 1 1", "(KN) ", "    ", "(min)", "         ", "        "},
      {"0 -1 5 1 1", "     ", "    ", "     ", "         ", "        "},
      {"2 2 1 -7.5 1.0E9", "(KN) ", " m  ", "(sec)", "(KPa)    ", "(KN-m)  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes);
    const auto reader = kolv::reader_unit_labels(units(c.codes));
    EXPECT_EQ(reader.force, c.force);
    EXPECT_EQ(reader.length, c.length);
    EXPECT_EQ(reader.time, c.time);
    EXPECT_EQ(reader.stress, c.stress);
    EXPECT_EQ(reader.moment, c.moment);
  }
  // The preprocessor's labels follow the same rule, and a blank label keeps its full width, so
  // columns printed after it do not shift.
  const auto pre = kolv::preprocessor_unit_labels(units("8 2 1 1 1"));
  EXPECT_EQ(pre.plain_force, "   ");
  EXPECT_EQ(pre.plain_length, " m");
  EXPECT_EQ(pre.plain_stress, "       ");
  EXPECT_EQ(pre.plain_moment, "      ");
  EXPECT_EQ(pre.stress, "         ");
}

TEST_F(UnitLabels, TitleFromLineFiveAndCodesOverSeveralLines) {
  // The title has 9 + 80 = 89 characters, so the last 9 must be cut to leave 80.
  const std::string long_title = "SI units " + std::string(80, 'x');
  // The five codes are gathered across line ends, with a comma as separator and an empty line
  // skipped.
  const kolv::UnitSystem u = units("  2\n 2, 1\n\n1 1   \n", long_title);
  EXPECT_EQ(u.title, long_title.substr(0, 80));
  EXPECT_EQ(u.force, 2.0F);
  EXPECT_EQ(u.temperature, 1.0F);
  EXPECT_EQ(units("2 2 1 1 1", "short").title, "short" + std::string(75, ' '));
  EXPECT_EQ(kolv::reader_unit_labels(units("2 2 1 1 1", "")).title, std::string(80, ' '));
}

struct FileCase {
  const char* name;
  std::string text;  // empty: no file
  // The expected start of the fourth message line; what follows it is not compared.
  const char* detail;
};

TEST_F(UnitLabels, UnreadableFileIsTheSettingFileErrorOfEitherProgram) {
  const std::vector<FileCase> cases = {
      {"missing", "", "  cannot open"},
      {"ends in its notes", "1\n2\n3\n4\ntitle\n6\n", "  The file ends in line 7, before its five codes"},
      {"ends before its codes", unit_file("t", ""), "  The file ends after 0 of its five codes"},
      {"four codes", unit_file("t", "2 2 1 1\n"), "  The file ends after 4 of its five codes"},
      {"a code that is not a number", unit_file("t", "2 KN 1 1 1\n"), "  Code is not a number: KN"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the previous case's file is what makes the "missing" case real; removing a file
    // that does not exist is no error here.
    std::filesystem::remove(project.config() / "UNIT.DAT");
    if (!c.text.empty()) TempProject::write(project.config() / "UNIT.DAT", c.text);
    // The same bad file is read by both programs, which differ in their stop code (1111 or 1) and
    // in the file that receives the 1 checked at the end of the loop.
    for (const auto program : {kolv::DeckProgram::reader, kolv::DeckProgram::preprocessor}) {
      const bool reader = program == kolv::DeckProgram::reader;
      EXPECT_EQ(read_as(program), reader ? 1111 : 1);
      const auto message = lines_of(TempProject::read(project.work() / "MESSAGE.INP"));
      // The size is asserted before lines are picked by index. It is nine after every run,
      // including the second on the same file, so each error replaces the earlier message instead
      // of adding to it.
      ASSERT_EQ(message.size(), 9U);
      EXPECT_EQ(message[0], " 4");
      EXPECT_EQ(message[2].substr(0, 36), "  ERROR IN THE SETTING FILE UNIT.DAT");
      EXPECT_EQ(message[3].substr(0, std::string(c.detail).size()), c.detail);
      EXPECT_EQ(message[4].substr(0, 8), "  File: ");
      EXPECT_EQ(kolv::read_single_integer(project.config() / (reader ? "DKOLV.DAT" : "MERVA.DAT")), 1);
    }
  }
}

}  // namespace
