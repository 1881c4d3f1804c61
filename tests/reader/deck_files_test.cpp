#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/status_files.hpp"
#include "reader/reader.hpp"
#include "temp_folder.hpp"

namespace {

using kolv::test::TempProject;

TEST(Filepath, BareNamesComeFromTheParentFolder) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const std::string long_name(140, 'a');
  const Case cases[] = {
      {"mesh.dat", "..\\mesh.dat"},
      {"    mesh.dat   ", "..\\mesh.dat"},
      {"C:\\deck\\mesh.dat", "C:\\deck\\mesh.dat"},
      {"sub\\mesh.dat", "sub\\mesh.dat"},
      {"sub/mesh.dat", "sub/mesh.dat"},
      {"/home/user/mesh.dat", "/home/user/mesh.dat"},
      // A first separator beyond column 30 still gets the prefix.
      {std::string(30, 'x') + "\\m.dat", "..\\" + std::string(30, 'x') + "\\m.dat"},
      // Columns beyond 129 are lost.
      {long_name, "..\\" + std::string(129, 'a')},
      {"   " + long_name, "..\\" + std::string(126, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(kolv::FILEPATH(c.name), c.expected) << c.name;
}

struct FiletypeFixture : ::testing::Test {
  void SetUp() override {
    project.enter();
    TempProject::write(project.config() / "MANUAL.DAT", " 0\n");
    TempProject::write(project.project() / "m.msh", "title\n* comment\nsecond\n 4 1 0 0\nnodes\n");
    TempProject::write(project.project() / "p.pos", "* post\n0\n0\n");
    reader.message.open(kolv::map_file_name("MESSAGE.TMP"));
    reader.frame.message_unit = &reader.message;
  }
  int filetype(const std::string& project_text) {
    TempProject::write(project.project() / "x.prj", project_text);
    kolv::TextReader in(project.project() / "x.prj");
    try {
      kolv::FILETYPE(reader, in);
    } catch (const kolv::StopError& s) {
      return s.code();
    }
    return 0;
  }
  TempProject project;
  std::istringstream in;
  std::ostringstream out;
  kolv::Console console{in, out};
  kolv::Reader reader{console};
};

TEST_F(FiletypeFixture, HeadingsAndCommentsAroundTheThreeNames) {
  EXPECT_EQ(filetype("* c\nMesh\n* c\n* c\nm.msh\nData\n   d.dat\n*\nPost\n* c\np.pos\n"), 0);
  EXPECT_EQ(reader.mesh_name, "..\\m.msh");
  EXPECT_EQ(reader.data_name, "..\\d.dat");
  EXPECT_EQ(reader.post_name, "..\\p.pos");
  // The comment-free copies are there; the mesh copy stands after its header record.
  const std::string mesh_copy = TempProject::read(project.work() / "TEMPMESH.TMP");
  EXPECT_EQ(mesh_copy.find("* comment"), std::string::npos);
  EXPECT_EQ(mesh_copy.substr(0, 2 * 133), "title" + std::string(127, ' ') + "\nsecond" + std::string(126, ' ') + "\n");
  // The mesh cards are read from the copy's records (kept in memory, without their padding).
  std::string line;
  ASSERT_TRUE(reader.mesh.read_card(line));
  EXPECT_EQ(line.substr(0, 5), "nodes");
  EXPECT_EQ(line.size(), 132U);
  EXPECT_EQ(TempProject::read(project.work() / "TEMPPOST.TMP"), std::string("0") + std::string(131, ' ') +
                                                                   "\n0" + std::string(131, ' ') + "\n");
}

TEST_F(FiletypeFixture, ProjectFileEndingEarlyStops1111WithStatus1) {
  // Only the three names: the second line is taken as the mesh name, the file ends before the data
  // file's name.
  EXPECT_EQ(filetype("m.msh\nd.dat\np.pos\n"), 1111);
  EXPECT_EQ(kolv::read_single_integer(project.config() / "DKOLV.DAT").value_or(-1), 1);
  const std::string message = TempProject::read(project.work() / "MESSAGE.INP");
  EXPECT_NE(message.find("ERROR IN THE PROJECT FILE"), std::string::npos);
  EXPECT_NE(message.find("the name of the data file"), std::string::npos);
}

TEST_F(FiletypeFixture, MeshCopyEndingWithinTwoLinesStops1111) {
  TempProject::write(project.project() / "m.msh", "* only a comment\ntitle\n");
  EXPECT_EQ(filetype("a\nm.msh\nb\nd.dat\nc\np.pos\n"), 1111);
}

TEST_F(FiletypeFixture, MeshHeaderThatIsNotANumberIsAnInputError) {
  TempProject::write(project.project() / "m.msh", "t1\nt2\n 4 x 0 0\n");
  EXPECT_EQ(filetype("a\nm.msh\nb\nd.dat\nc\np.pos\n"), 1111);
  EXPECT_NE(TempProject::read(project.work() / "MESSAGE.INP").find("not an integer: x"), std::string::npos);
}

TEST_F(FiletypeFixture, MissingMeshFileIsAFileError) {
  TempProject::write(project.project() / "x.prj", "a\nnone.msh\nb\nd.dat\nc\np.pos\n");
  kolv::TextReader in(project.project() / "x.prj");
  try {
    kolv::FILETYPE(reader, in);
    FAIL();
  } catch (const kolv::FileError& e) {
    EXPECT_EQ(e.path(), std::filesystem::path("../none.msh"));
  }
}

TEST(Ckcomt, DropsCommentLinesAndPadsTo132Columns) {
  TempProject project;
  TempProject::write(project.work() / "in.txt", "* c\r\n1 2\r\n *not a comment\n\n*\nlast");
  kolv::TextReader in(project.work() / "in.txt");
  kolv::CKCOMT(in, project.work() / "out.txt");
  kolv::TextReader copy(project.work() / "out.txt");
  std::string line;
  const char* expected[] = {"1 2", " *not a comment", "", "last"};
  for (const char* e : expected) {
    ASSERT_TRUE(copy.read_line(line));
    EXPECT_EQ(line, std::string(e) + std::string(132 - std::string(e).size(), ' '));
  }
  EXPECT_FALSE(copy.read_line(line));
}

TEST(Ckcomt, KeptRecordsAreTheCopysRecordsWithoutTheirPadding) {
  TempProject project;
  const std::string wide = "9" + std::string(140, ' ') + "x";  // cut at column 132 like the copy
  TempProject::write(project.work() / "in.txt", "* c\r\n1 2  \r\n *not a comment\n\n" + wide + "\nlast");
  kolv::TextReader in(project.work() / "in.txt");
  std::string kept;
  kolv::CKCOMT(in, project.work() / "out.txt", nullptr, &kept);
  EXPECT_EQ(kept, "1 2  \n *not a comment\n\n9" + std::string(131, ' ') + "\nlast\n");
  // Read as cards, the kept records are the copy's records.
  kolv::TextReader copy(project.work() / "out.txt");
  kolv::TextReader records;
  records.open_text(project.work() / "out.txt", kept);
  std::string line;
  std::string card;
  while (copy.read_line(line)) {
    ASSERT_TRUE(records.read_card(card));
    EXPECT_EQ(card, line);
  }
  EXPECT_FALSE(records.read_card(card));
}

// The copy cuts every line at column 132 and names the records whose line held values beyond it
// (blanks, tabs and commas there lose nothing); comment lines are not records and are not named.
TEST(Ckcomt, NamesTheRecordsCutWithValuesBeyondColumn132) {
  TempProject project;
  const std::string beyond(135, ' ');
  TempProject::write(project.work() / "in.txt",
                     "* a comment" + beyond + "x\n1 2" + beyond + ",\t \n3" + beyond + "4\n5\n" +
                         std::string(132, '6') + "7\n");
  kolv::TextReader in(project.work() / "in.txt");
  std::vector<std::uint32_t> lines;
  std::vector<std::uint32_t> cut;
  kolv::CKCOMT(in, project.work() / "out.txt", nullptr, nullptr, &lines, &cut);
  EXPECT_EQ(lines, (std::vector<std::uint32_t>{2, 3, 4, 5}));
  EXPECT_EQ(cut, (std::vector<std::uint32_t>{1, 3}));
}

// Every record of the copy knows the line of the user's file it came from, comment lines counted;
// a unit given the map names that line for the record it read last.
TEST(Ckcomt, LineMapNamesTheUsersLinesAroundComments) {
  TempProject project;
  TempProject::write(project.work() / "in.txt", "* c\n1\n* c\n* c\n2\n\n*\n3\n");
  kolv::TextReader in(project.work() / "in.txt");
  std::vector<std::uint32_t> lines;
  kolv::CKCOMT(in, project.work() / "out.txt", nullptr, nullptr, &lines);
  EXPECT_EQ(lines, (std::vector<std::uint32_t>{2, 5, 6, 8}));

  kolv::TextReader copy;
  kolv::open_copy(copy, project.work() / "out.txt", nullptr, "..\\model.dat", "Data file", lines);
  EXPECT_EQ(copy.last_source_line(), 0U);
  std::string line;
  for (const std::size_t expected : {2U, 5U, 6U, 8U}) {
    ASSERT_TRUE(copy.read_line(line));
    EXPECT_EQ(copy.last_source_line(), expected);
  }
  EXPECT_EQ(copy.last_place(), "Data file ..\\model.dat, line 8");
  // Stepping back (a card read twice) names the line of the record read again.
  copy.backspace();
  copy.backspace();
  ASSERT_TRUE(copy.read_line(line));
  EXPECT_EQ(line.find_first_not_of(' '), std::string::npos);  // the blank line 6
  EXPECT_EQ(copy.last_source_line(), 6U);
}

}  // namespace
