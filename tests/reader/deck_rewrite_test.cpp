// The rewrite of the user's data and mesh files: the line arithmetic and the new content on small
// texts, then whole runs on a deck with a strut, a spring and an embedded truss: two passes with the
// originals kept, a second run that reads the rewritten deck once, and the rewrite stopped at each
// of its steps or failing to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/file_store.hpp"
#include "kolv/status_files.hpp"
#include "truss_fixture.hpp"

namespace {

using kolv::DeckRewrite;
using kolv::ReplacementStep;
using kolv::test::joined;
using kolv::test::lines_of;
using kolv::test::TempProject;
using kolv::test::truss_data;
using kolv::test::truss_mesh;
using kolv::test::TrussDeck;

TEST(RewriteArithmetic, LinesOfTheChaptersAndTheNewActivityCount) {
  kolv::RewriteCounts n;
  n.card_4_1_line = 9;
  n.last_chapter_8_line = 60;
  n.R8 = 12;
  n.NTNT = 3;
  n.bond_slip_materials = 1;
  n.NLOPT = 1;
  n.NUMNP = 20;
  n.NCONT = 6;
  n.NBEAM = 2;
  kolv::RewriteLines l = kolv::rewrite_lines(n);
  EXPECT_EQ(l.L8, 60 - 12 - 1);
  EXPECT_EQ(l.L7, 47 - (3 + 6 + 1) - 3);  // 7.1 to 7.3, two cards a material, one 7.4.4, three 7.4.3
  EXPECT_EQ(l.LN, 25);
  EXPECT_EQ(l.LT, 20 + 6 + 8 + 4);
  n.R8 = 0;
  n.NLOPT = 0;
  n.NBEAM = 0;
  l = kolv::rewrite_lines(n);
  EXPECT_EQ(l.L8, 60);
  EXPECT_EQ(l.L7, 60 - 10);
  EXPECT_EQ(l.LT, 34);

  EXPECT_EQ(kolv::rewritten_card_8_1({12, 4, 3, 2}, 3), (std::array<int, 4>{15, 4, 3, 2}));
  EXPECT_EQ(kolv::rewritten_card_8_1({12, 4, 3, 2}, 0), (std::array<int, 4>{12, 4, 3, 2}));
}

// A data file whose cards are named by their text: card 4.1 on line 3, chapter 7 on lines 4 to 6,
// card 8.1 on line 7 with two rows.
DeckRewrite small_rewrite() {
  DeckRewrite d;
  d.lines.L4 = 3;
  d.lines.L7 = 4;
  d.lines.L8 = 7;
  d.lines.c = 10;
  d.lines.LN = 7;
  d.lines.LT = 11;
  d.card_8_1 = {2, 0, 0, 0};
  d.NUMNP = 5;
  d.NCONT = 1;
  d.NTRUSS = 3;
  d.generated_nodes = 2;
  d.generated_trusses = 2;
  d.generated_activity_rows = 1;
  d.chapter_7 = {"* H1", "*", "* Card 7.1", "* NTRUSS", "       3", "*", "* rest   "};
  d.activity_rows = {"* A", "* B", "      6      1      0      0"};
  d.nodes = {"* N1", "* N2", "      6 0 0 1 1 1 0.5 0.5", "      7 0 0 1 1 1 1.5 0.5"};
  d.trusses = {"   TRUSS INDEX", "    NEL", "      1      2      6", "      2      6      7", "      3      7      3"};
  return d;
}

TEST(RewriteContent, DataFile) {
  const std::string original =
      "1\r\n* first comment\r\ntitle   \r\n4.1\r\n7.1\r\n* between the cards of chapter 7\r\n7.2\r\n7.3\r\n"
      "8.1\r\n8.2\r\nrow 1\r\nrow 2\r\n   \r\n" + std::string(140, 'x') + "\r\n";
  const std::string expected =
      "1\n* first comment\ntitle\n      7 \n"
      "* H1\n*\n* Card 7.1\n* NTRUSS\n      5 \n*\n* rest\n"
      "* between the cards of chapter 7\n"
      "      3     0     0     0 \n8.2\nrow 1\nrow 2\n* A\n* B\n      6      1      0      0\n"
      " \n" + std::string(132, 'x') + "\n";
  DeckRewrite d = small_rewrite();
  EXPECT_EQ(kolv::rewritten_data_file(original, d), expected);

  // Without generated nodes card 4.1 stays; without generated rows chapter 8 stays.
  d.generated_nodes = 0;
  d.generated_activity_rows = 0;
  const std::string text = kolv::rewritten_data_file(original, d);
  EXPECT_NE(text.find("title\n4.1\n* H1"), std::string::npos) << text;
  EXPECT_NE(text.find("8.1\n8.2\nrow 1\nrow 2\n \n"), std::string::npos) << text;

  // Every line of the new chapter 7 is copied, however long it is.
  d.chapter_7.resize(6000, "* more");
  EXPECT_EQ(lines_of(kolv::rewritten_data_file(original, d)).size(), 6000U - 1U + 12U);
}

TEST(RewriteContent, MeshFile) {
  const std::string original =
      "mesh\ncounts\n 5 1 0 1\n* a comment\nnodes\nheading\n1\n2\n3\n4\n5\ncontinuum\nheading\ne1\n"
      "trusses\nheading\nt1\n* after the trusses\nmore\n";
  DeckRewrite d = small_rewrite();
  d.lines.LN = 10;
  d.lines.LT = 14;
  const std::string expected =
      "mesh\n   NUMNP   NCONT   NBEAM  NTRUSS\n       7       1       0       5\n* a comment\nnodes\nheading\n"
      "1\n2\n3\n4\n5\n* N1\n* N2\n      6 0 0 1 1 1 0.5 0.5\n      7 0 0 1 1 1 1.5 0.5\ncontinuum\nheading\ne1\n"
      "   TRUSS INDEX\n    NEL\n      1      2      6\n      2      6      7\n      3      7      3\n  0    \n  0    \n";
  EXPECT_EQ(kolv::rewritten_mesh_file(original, d), expected);

  // Without generated nodes the node block stays; the counts are written all the same.
  d.generated_nodes = 0;
  const std::string text = kolv::rewritten_mesh_file(original, d);
  EXPECT_NE(text.find("       5       1       0       5\n* a comment\nnodes\nheading\n1\n2\n3\n4\n5\ncontinuum"),
            std::string::npos)
      << text;
  // A mesh file that ends before its truss block is not rewritten.
  d.lines.LT = 40;
  EXPECT_THROW(kolv::rewritten_mesh_file(original, d), std::runtime_error);
}

// The deck of the chain: a strut (3), a spring at node 3 (4) and a truss embedded across the common
// edge of elements 1 and 2 (5), whose activity row lies in a range row.
const std::string chain_chapter_7 =
    "3\n3\n3\n1 3 0\n2.0 0.0 200000.0 0.0\n2 1 0\n0.5 0.0 210000.0 0.0\n3 3 0\n4.0 0.0 100.0 0.0";
const std::string chain_chapter_8 = "3\n1\n2 1 0 0\n3 2 0 0\n-5 3 0 0";
const std::vector<std::string> chain_trusses = {"3 4 6 1", "4 3 -1 3", "5 7 8 2"};

struct RewriteRuns : TrussDeck {
  void SetUp() override {
    TrussDeck::SetUp();
    data = truss_data(chain_chapter_7, chain_chapter_8);
    mesh = truss_mesh(chain_trusses);
    // The rewritten files, from a run without interruption.
    write_deck(data, mesh);
    ASSERT_EQ(run_as_is(), 0);
    new_data = user_file("t.dat");
    new_mesh = user_file("t.msh");
    remove_extra_files();
    write_deck(data, mesh);
  }
  std::vector<std::string> data, mesh;
  std::string new_data, new_mesh;
};

TEST_F(RewriteRuns, TwoPassesKeepTheOriginalsAndASecondRunReadsOnePass) {
  ASSERT_EQ(run_as_is(), 0);
  EXPECT_EQ(reader->passes, 2);
  EXPECT_EQ(kolv::read_single_integer(project.config() / "DKOLV.DAT"), 0);
  EXPECT_NE(out.str().find(" Data file rewritten; its original is kept as ../t.dat.orig\n"), std::string::npos)
      << out.str();
  EXPECT_EQ(user_file("t.dat.orig"), joined(data));
  EXPECT_EQ(user_file("t.msh.orig"), joined(mesh));
  EXPECT_EQ(user_file("t.dat"), new_data);
  for (const char* scratch : {"TT702.TMP", "TT704.TMP", "TT706.TMP", "TT708.TMP", "TT55.TMP"}) {
    EXPECT_TRUE(std::filesystem::exists(project.work() / scratch) == (std::string(scratch) == "TT55.TMP" ||
                                                                      std::string(scratch) == "TT706.TMP"))
        << scratch;  // the second pass makes its own comment-free copy and chapter copy
  }

  // The second pass read the generated nodes, trusses and activity row as ordinary cards.
  for (const std::vector<float>& record : std::vector<std::vector<float>>{
           {3, 4, 6, 1, 1, 0, 0}, {4, 3, 9, 3, 1, 0, 0}, {5, 7, 10, 2, 1, 1, 1}, {6, 10, 8, 2, 1, 2, 2},
           {9, 1, 1, 1, 1, 1, 3, 0}, {10, 0, 0, 1, 1, 1, 1, 0.5F}, {4, 0, 0, 0}, {-5, 3, 0, 0}, {6, 3, 0, 0}}) {
    EXPECT_TRUE(checked_has(record)) << record[0];
  }
  const std::string checked_deck = work_file("MESSAGE.TMP");

  out.str("");
  ASSERT_EQ(run_as_is(), 0);
  EXPECT_EQ(reader->passes, 1);
  EXPECT_EQ(out.str().find("AFTER PASS 793"), std::string::npos);
  EXPECT_EQ(work_file("MESSAGE.TMP"), checked_deck);
  EXPECT_EQ(user_file("t.dat"), new_data);
  EXPECT_EQ(user_file("t.msh"), new_mesh);
  EXPECT_EQ(extra_files().size(), 2U);
}

// Files with a byte-order mark and line ends of a lone carriage return are rewritten as the plain
// files are, their lines counted as the reader counts them; the originals are kept as they were.
TEST_F(RewriteRuns, ByteOrderMarksAndCarriageReturnsRewriteAsThePlainFiles) {
  const auto with_ends = [](std::string text, char end) {
    std::replace(text.begin(), text.end(), '\n', end);
    return text;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const std::string data_text = bom + with_ends(joined(data), '\r');
  const std::string mesh_text = bom + with_ends(joined(mesh), '\r');
  TempProject::write(project.project() / "t.dat", data_text);
  TempProject::write(project.project() / "t.msh", mesh_text);
  ASSERT_EQ(run_as_is(), 0);
  EXPECT_EQ(reader->passes, 2);
  EXPECT_EQ(user_file("t.dat"), new_data);
  EXPECT_EQ(user_file("t.msh"), new_mesh);
  EXPECT_EQ(user_file("t.dat.orig"), data_text);
  EXPECT_EQ(user_file("t.msh.orig"), mesh_text);
}

TEST_F(RewriteRuns, BackupsReplaceNoFile) {
  TempProject::write(project.project() / "t.dat.orig", "an earlier copy\n");
  ASSERT_EQ(run_as_is(), 0);
  EXPECT_EQ(user_file("t.dat.orig"), "an earlier copy\n");
  EXPECT_EQ(user_file("t.dat.orig2"), joined(data));
  EXPECT_EQ(user_file("t.msh.orig"), joined(mesh));
}

struct Kill {};  // a stop that leaves the program no time to tidy up

TEST_F(RewriteRuns, AStopAtAnyStepLeavesEachFileWholeAndItsOriginalReachable) {
  for (const ReplacementStep step :
       {ReplacementStep::backup_written, ReplacementStep::new_file_written, ReplacementStep::renamed}) {
    for (std::size_t file = 0; file < 2; ++file) {
      SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)) + ", file " + std::to_string(file));
      remove_extra_files();
      write_deck(data, mesh);
      EXPECT_THROW(run_as_is([&](ReplacementStep s, std::size_t f) {
                     if (s == step && f == file) throw Kill{};
                   }),
                   Kill);
      reader.reset();
      const struct {
        const char* name;
        std::string original;
        std::string complete;
      } files[2] = {{"t.dat", joined(data), new_data}, {"t.msh", joined(mesh), new_mesh}};
      for (const auto& f : files) {
        const std::string now = user_file(f.name);
        EXPECT_TRUE(now == f.original || now == f.complete) << f.name;
        if (now == f.original) continue;
        bool reachable = false;
        for (const std::string& extra : extra_files()) {
          reachable = reachable || (extra.rfind(std::string(f.name) + ".orig", 0) == 0 &&
                                    TempProject::read(project.project() / extra) == f.original);
        }
        EXPECT_TRUE(reachable) << f.name;
      }
      // The next run reads whatever the files now hold: it ends well or with an input error.
      const int code = run_as_is();
      EXPECT_TRUE(code == 0 || kolv::read_single_integer(project.config() / "DKOLV.DAT") == 1) << code;
      if (code == 0) {
        EXPECT_EQ(user_file("t.dat"), new_data);
        EXPECT_EQ(user_file("t.msh"), new_mesh);
      }
    }
  }
}

TEST_F(RewriteRuns, AFailedWriteLeavesBothFilesAsTheyWere) {
  for (const ReplacementStep step : {ReplacementStep::backup_written, ReplacementStep::new_file_written}) {
    for (std::size_t file = 0; file < 2; ++file) {
      SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)) + ", file " + std::to_string(file));
      remove_extra_files();
      write_deck(data, mesh);
      std::filesystem::remove(project.work() / "MESSAGE.INP");
      const int code = run_as_is([&](ReplacementStep s, std::size_t f) {
        if (s == step && f == file) throw kolv::FileError(project.project() / "t.dat.new", "cannot write the file");
      });
      EXPECT_EQ(code, 1111);
      expect_input_error({"  ERROR IN REWRITING THE DATA AND MESH FILES", "  cannot write the file:"});
      EXPECT_EQ(checked().back(), "  The data and mesh files are unchanged");
      EXPECT_EQ(user_file("t.dat"), joined(data));
      EXPECT_EQ(user_file("t.msh"), joined(mesh));
      EXPECT_TRUE(extra_files().empty());
    }
  }
}

}  // namespace

namespace {

TEST(RewriteInAStore, BackupsNewFilesAndRenamesStayInTheStore) {
  kolv::FileStore store;
  store.put(kolv::config_file("PROGRAM.DAT"), " 1\n");
  store.put(kolv::config_file("MANUAL.DAT"), " 0\n");
  store.put("TFNAME.TMP", "..\\t.prj\n");
  store.put("../t.prj", "M\nt.msh\nD\nt.dat\nP\nt.pos\n");
  store.put("../t.pos", "0\n0\n");
  const std::string data = joined(truss_data(chain_chapter_7, chain_chapter_8));
  const std::string mesh = joined(truss_mesh(chain_trusses));
  store.put("../t.dat", data);
  store.put("../t.msh", mesh);
  store.put("../t.dat.orig", "an earlier copy\n");

  std::istringstream in;
  std::ostringstream out, err;
  kolv::Console console(in, out, err);
  kolv::Reader r(console);
  r.frame.files = &store;
  ASSERT_EQ(kolv::run_reader_program(r, err), 0) << err.str();
  EXPECT_EQ(r.passes, 2);
  EXPECT_EQ(store.text("../t.dat.orig"), "an earlier copy\n");
  EXPECT_EQ(store.text("../t.dat.orig2"), data);
  EXPECT_EQ(store.text("../t.msh.orig"), mesh);
  EXPECT_NE(store.text("../t.dat").find("\n     10 \n"), std::string::npos);  // card 4.1 with the new nodes
  EXPECT_NE(store.text("../t.msh").find("TRUSS INDEX FOR GENERATED EMBEDMENT OR SPRING"), std::string::npos);
  for (const char* gone : {"../t.dat.new", "../t.msh.new", "TT702.TMP", "TT704.TMP", "TT708.TMP"}) {
    EXPECT_FALSE(store.exists(gone)) << gone;
  }
}

}  // namespace
