// Chapters 7 and 8 of the reader and the generation of embedded trusses and springs on tiny decks:
// the echo records and the chapter copy, the springs' new nodes and lengths, the embedding codes,
// and the input errors that stop a deck before its files are rewritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kolv/status_files.hpp"
#include "truss_fixture.hpp"

namespace {

using kolv::test::block_nodes;
using kolv::test::joined;
using kolv::test::lines_of;
using kolv::test::TempProject;
using kolv::test::truss_data;
using kolv::test::truss_mesh;
using kolv::test::TrussDeck;

using Records = std::vector<std::vector<float>>;

// The expected records stand together, in order, among the records.
void expect_run_of(const Records& records, const Records& expected) {
  const auto at = std::search(records.begin(), records.end(), expected.begin(), expected.end());
  EXPECT_NE(at, records.end()) << "the records do not hold the expected run of " << expected.size();
}

// A record of the given size whose first value is `first`, compared value by value within 1.0E-6.
void expect_record_near(const Records& records, const std::vector<float>& expected) {
  const auto it = std::find_if(records.begin(), records.end(), [&](const std::vector<float>& r) {
    return r.size() == expected.size() && r.front() == expected.front();
  });
  ASSERT_NE(it, records.end()) << "no record for " << expected.front();
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR((*it)[i], expected[i], 1.0E-6F) << "value " << i + 1;
}

struct EchoCase {
  const char* name;
  std::string card_3_1_1;
  std::string chapter_7;
  std::vector<std::string> trusses;
  Records checked;  // from card 7.1 to card 8.1
  Records copy;     // the value lines of "TT706.TMP"
};

TEST_F(TrussDeck, ChaptersSevenAndEightWithoutGeneration) {
  const std::vector<EchoCase> cases = {
      {"NLOPT 0: codes 3 and 0, a bond-slip material, a card 7.5 of four values",
       "0 2 1 0 0.0",
       "2\n5\n2 9\n1 3 0\n2.0 0.1 200000.0 0.0\n2 0 1\n0.5 0.0 210000.0 0.0\n1 2 3 4 5 6",
       {"3 1 2 1", "4 1 3 2 1 5 6"},
       {{2}, {5}, {2, 9, 0, 0}, {1, 3, 0}, {2, 0.1F, 200000, 0}, {2, 0, 1}, {0.5F, 0, 210000, 0}, {1, 2, 3, 4, 5, 6},
        {3, 1, 2, 1, 1, 0, 0}, {4, 1, 3, 2, 1, 5, 6}, {0, 0, 0, 0}, {0, 0, 0, 0, 0}},
       {{2}, {5}, {2, 9, 0, 0}, {1, 3, 0}, {2, 0.1F, 200000, 0}, {2, 0, 1}, {0.5F, 0, 210000, 0}, {1, 2, 3, 4, 5, 6}}},
      {"NLOPT 2: card 7.4.3 for every material",
       "2 2 1 0 0.0",
       "1\n1\n1\n1 3\n2.0 0.0 1.0 0.0\n10 20 0.01 1.5 0.2",
       {"3 1 2 1 2 0 0"},
       {{1}, {1}, {1, 0, 0, 0}, {1, 3, 0}, {2, 0, 1, 0}, {10, 20, 0.01F, 1.5F, 0.2F}, {3, 1, 2, 1, 2, 0, 0}, {0, 0, 0, 0}},
       {{1}, {1}, {1, 0, 0, 0}, {1, 3, 0}, {2, 0, 1, 0}, {10, 20, 0.01F, 1.5F, 0.2F}}},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = truss_data(c.chapter_7);
    data[2] = c.card_3_1_1;
    const auto mesh = truss_mesh(c.trusses);
    ASSERT_EQ(run(data, mesh), 0);
    EXPECT_EQ(reader->passes, 1);
    Records records;
    for (const std::string& line : checked()) records.push_back(kolv::test::numbers_only(line).value_or(std::vector<float>{}));
    expect_run_of(records, c.checked);
    const std::string copy = work_file("TT706.TMP");
    EXPECT_EQ(lines_of(copy).at(0), "* MODIFIED TRUSS DATA FOR EMBEDDED OR SPRING ELEMENTS");
    EXPECT_EQ(value_records(copy), c.copy);
    // Nothing is generated: the user's files stay as they were, without copies beside them.
    EXPECT_EQ(user_file("t.dat"), joined(data));
    EXPECT_EQ(user_file("t.msh"), joined(mesh));
    EXPECT_TRUE(extra_files().empty());
  }

  // Without trusses chapter 7 is its count alone, and no copy is made.
  std::filesystem::remove(project.work() / "TT706.TMP");
  ASSERT_EQ(run(truss_data("0"), truss_mesh({})), 0);
  EXPECT_FALSE(std::filesystem::exists(project.work() / "TT706.TMP"));
}

struct Kill {};  // a stop that leaves the program no time to tidy up

TEST_F(TrussDeck, AnEmbeddingCodeIsEchoedAsGivenAndCopiedAsThree) {
  write_deck(truss_data("1\n1\n1\n1 -4\n2.0 0.0 1.0 0.0"), truss_mesh({"3 7 8 1"}));
  // Stopped at the first step of the rewrite: the first pass's records are still there.
  EXPECT_THROW(run_as_is([](kolv::ReplacementStep, std::size_t) { throw Kill{}; }), Kill);
  reader.reset();
  EXPECT_TRUE(checked_has({1, -4, 0}));
  EXPECT_FALSE(checked_has({3, 7, 8, 1, 1, 0, 0}));  // truss records only in the pass that reads them
  const Records copy = value_records(work_file("TT706.TMP"));
  EXPECT_NE(std::find(copy.begin(), copy.end(), std::vector<float>{1, 3, 0}), copy.end());
}

TEST_F(TrussDeck, EmbeddingCodesOfTheMaterials) {
  // Materials 1 to 5 with codes 1, -3, 2, 0 and 3; nodes 9 and 10 lie in element 1 too.
  const std::string chapter_7 =
      "6\n6\n5\n1 1\n1.0 0.0 1.0 0.0\n2 -3\n1.0 0.0 1.0 0.0\n3 2\n1.0 0.0 1.0 0.0\n4 0\n1.0 0.0 1.0 0.0\n"
      "5 3\n1.0 0.0 1.0 0.0";
  const std::vector<std::string> trusses = {
      "3 7 9 1",        // code 1, both ends in element 1: hosts 1 and 1, not cut
      "4 7 8 2",        // code -3, ends in elements 1 and 2: three parts
      "5 9 10 2",       // code -3, both ends in element 1: not cut
      "6 4 8 3",        // code 2: end 4 is a corner of element 1 (host 0), end 8 lies in element 2
      "7 1 2 4 1 5 6",  // code 0: hosts 0 and 0
      "8 1 3 5 1 5 6",  // code 3: as given
  };
  const auto data = truss_data(chapter_7, "0", 10);
  const auto mesh = truss_mesh(trusses, {"9 0 0 1 1 1 0.25 0.75", "10 0 0 1 1 1 0.75 0.25"});
  ASSERT_EQ(run(data, mesh), 0);
  EXPECT_EQ(reader->passes, 2);
  const Records expected = {{3, 7, 9, 1, 1, 1, 1},  {4, 7, 11, 2, 1, 1, 1},   {5, 9, 10, 2, 1, 1, 1},
                            {6, 4, 8, 3, 1, 0, 2},  {7, 1, 2, 4, 1, 0, 0},    {8, 1, 3, 5, 1, 5, 6},
                            {9, 11, 12, 2, 1, 1, 2}, {10, 12, 8, 2, 1, 2, 2}};
  Records records;
  for (const std::string& line : checked()) records.push_back(kolv::test::numbers_only(line).value_or(std::vector<float>{}));
  expect_run_of(records, expected);
  expect_record_near(records, {11, 0, 0, 1, 1, 1, 0.5F + 1.0F / 3.0F, 0.5F});
  expect_record_near(records, {12, 0, 0, 1, 1, 1, 0.5F + 2.0F / 3.0F, 0.5F});
  // The rewritten chapter 7: eight trusses, every embedding code 3.
  const Records rewritten = value_records(user_file("t.dat"));
  expect_run_of(rewritten, {{8}, {6}, {5, 0, 0, 0}, {1, 3, 0}});
  for (const auto& material : std::vector<std::vector<float>>{{2, 3, 0}, {3, 3, 0}, {4, 0, 0}, {5, 3, 0}}) {
    EXPECT_NE(std::find(rewritten.begin(), rewritten.end(), material), rewritten.end()) << material[0];
  }
  EXPECT_NE(std::find(rewritten.begin(), rewritten.end(), std::vector<float>{12}), rewritten.end());  // card 4.1
}

TEST_F(TrussDeck, AnEmbeddingMaterialRewritesTheDeckEvenWhenNothingIsCut) {
  // Both ends of the only truss lie in element 1: hosts 1 and 1, no node; the files are rewritten
  // all the same, the code becomes 3 and card 4.1 and the node cards stay.
  const auto data = truss_data("1\n1\n1\n1 1\n1.0 0.0 1.0 0.0", "0", 9);
  const auto mesh = truss_mesh({"3 7 9 1"}, {"9 0 0 1 1 1 0.25 0.75"});
  ASSERT_EQ(run(data, mesh), 0);
  EXPECT_EQ(reader->passes, 2);
  EXPECT_TRUE(checked_has({3, 7, 9, 1, 1, 1, 1}));
  const std::string rewritten_data = user_file("t.dat");
  EXPECT_NE(rewritten_data.find("\n9\n"), std::string::npos);  // card 4.1 as it was
  const Records values = value_records(rewritten_data);
  EXPECT_NE(std::find(values.begin(), values.end(), std::vector<float>{1, 3, 0}), values.end());
  const std::string rewritten_mesh = user_file("t.msh");
  EXPECT_NE(rewritten_mesh.find(joined(block_nodes()) + "9 0 0 1 1 1 0.25 0.75\n"), std::string::npos);
  expect_run_of(value_records(rewritten_mesh), {{9, 2, 0, 1}});
}

struct SpringCase {
  const char* name;
  const char* spring_file;  // "..\Spring.inp", none when null
  std::vector<std::string> trusses;
  Records nodes;         // the generated node records of the checked deck
  Records truss_records;
  float A3;  // the section of material 3 after the rewrite
  float A4;  // and of material 4
};

// A deck of 500 nodes (node n at (n, 0), node 40 at (1, 2)) without continuum elements, and the
// truss materials 3 (A = 2) and 4 (A = 1).
std::vector<std::string> spring_data() {
  return {"1", "Springs", "0 2 1 0 0.0", "1 1 10 0 0.001", "0 0", "500", "0", "0",
          "2\n1\n2\n3 3\n2.0 0.0 100.0 0.0\n4 3\n1.0 0.0 100.0 0.0", "0", "0 0.0 0.0", "0", "0", "0", "0"};
}
std::vector<std::string> spring_mesh(const std::vector<std::string>& trusses) {
  std::vector<std::string> mesh = {"Springs", "counts", " 500 0 0 " + std::to_string(trusses.size()), "Nodes", "heading"};
  for (int n = 1; n <= 500; ++n) {
    mesh.push_back(n == 40 ? "40 0 0 1 1 1 1.0 2.0" : std::to_string(n) + " 0 0 1 1 1 " + std::to_string(n) + ".0 0.0");
  }
  mesh.insert(mesh.end(), {"Trusses", "heading"});
  mesh.insert(mesh.end(), trusses.begin(), trusses.end());
  return mesh;
}

TEST_F(TrussDeck, SpringsGetAFixedNodeAtTheirLength) {
  const char* lengths = "* spring lengths\n0.5\n1\n3 0.25\n";
  const std::vector<SpringCase> cases = {
      {"open end J along y, length 0.25 from the file",
       lengths,
       {"12 40 -2 3", "13 41 42 4"},
       {{501, 1, 1, 1, 1, 1, 1.0F, 2.25F}},
       {{12, 40, 501, 3, 1, 0, 0}, {13, 41, 42, 4, 1, 0, 0}},
       0.5F,
       1.0F},
      {"open end I along x",
       lengths,
       {"12 -1 40 3", "13 41 42 4"},
       {{501, 1, 1, 1, 1, 1, 0.75F, 2.0F}},
       {{12, 501, 40, 3, 1, 0, 0}, {13, 41, 42, 4, 1, 0, 0}},
       0.5F,
       1.0F},
      {"no spring file: length 1", nullptr, {"12 40 -2 3", "13 41 42 4"}, {{501, 1, 1, 1, 1, 1, 1.0F, 3.0F}},
       {{12, 40, 501, 3, 1, 0, 0}, {13, 41, 42, 4, 1, 0, 0}}, 2.0F, 1.0F},
      {"default 2, material 4 given 0: length 1",
       "2.0\n1\n4 0.0\n",
       {"12 40 -2 3", "13 41 -1 4"},
       {{501, 1, 1, 1, 1, 1, 1.0F, 4.0F}, {502, 1, 1, 1, 1, 1, 42.0F, 0.0F}},
       {{12, 40, 501, 3, 1, 0, 0}, {13, 41, 502, 4, 1, 0, 0}},
       4.0F,
       1.0F},
  };
  for (const SpringCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(project.project() / "Spring.inp");
    if (c.spring_file != nullptr) TempProject::write(project.project() / "Spring.inp", c.spring_file);
    remove_extra_files();
    ASSERT_EQ(run(spring_data(), spring_mesh(c.trusses)), 0);
    EXPECT_EQ(reader->passes, 2);
    EXPECT_FALSE(std::filesystem::exists(project.work() / "TT506.TMP"));
    Records records;
    for (const std::string& line : checked()) records.push_back(kolv::test::numbers_only(line).value_or(std::vector<float>{}));
    for (const auto& node : c.nodes) expect_record_near(records, node);
    expect_run_of(records, c.truss_records);
    // The spring length is in the section of its material, in the file as in the checked deck.
    expect_run_of(records, {{3, 3, 0}, {c.A3, 0, 100, 0}, {4, 3, 0}, {c.A4, 0, 100, 0}});
    expect_run_of(value_records(user_file("t.dat")), {{3, 3, 0}, {c.A3, 0, 100, 0}, {4, 3, 0}, {c.A4, 0, 100, 0}});
    expect_run_of(value_records(user_file("t.msh")), {{500 + static_cast<float>(c.nodes.size()), 0, 0, 2}});
  }
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> data;
  std::vector<std::string> mesh;
  const char* spring_file;
  int code;
  std::string detail;  // the start of a line among the last lines of the checked deck
};

TEST_F(TrussDeck, InputErrorsLeaveTheUserFilesUntouched) {
  const std::string plain = "1\n1\n1\n1 3\n1.0 0.0 1.0 0.0";
  const std::string embedded = "1\n1\n1\n1 1\n1.0 0.0 1.0 0.0";
  auto eleven_hosts = truss_mesh({"12 7 8 1"});
  auto eleven_hosts_data = truss_data(embedded);
  eleven_hosts_data[6] = "11";
  eleven_hosts[2] = " 8 11 0 1";
  eleven_hosts.erase(eleven_hosts.begin() + 16);  // element 2
  for (int e = 11; e >= 2; --e) eleven_hosts.insert(eleven_hosts.begin() + 16, std::to_string(e) + " 1 2 5 4 0 0 0 0 1 1.0 0.0");
  auto far_node = truss_mesh({"3 7 -1 1"});
  far_node[12] = "100000 0 0 1 1 1 1.5 0.5";
  auto far_element = truss_mesh({"3 7 -1 1"});
  far_element[16] = "99991 2 3 6 5 0 0 0 0 1 1.0 0.0";
  auto miscounted = truss_mesh({"3 7 -1 1"});
  miscounted[2] = " 9 2 0 1";

  const std::vector<ErrorCase> cases = {
      {"NTNT above 500", truss_data("1\n1\n501"), truss_mesh({}), nullptr, 100, "  NTNT is greater than 500"},
      {"negative NTNT", truss_data("1\n1\n-1"), truss_mesh({}), nullptr, 73, "  NTNT is less than 0"},
      {"negative NTRUSS", truss_data("-1"), truss_mesh({}), nullptr, 71, "  NTRUSS is less than 0"},
      {"MATNO 0", truss_data("1\n1\n1\n0 3\n1.0 0.0 1.0 0.0"), truss_mesh({}), nullptr, 100,
       "  MATNO 0 is outside 1 to 50"},
      {"MATNO 51", truss_data("1\n1\n1\n51 3\n1.0 0.0 1.0 0.0"), truss_mesh({}), nullptr, 100,
       "  MATNO 51 is outside 1 to 50"},
      {"host element below 0", truss_data(plain), truss_mesh({"3 1 2 1 1 -2 0"}), nullptr, 100,
       "  Truss 3: host element -2 is below 0"},
      {"MATT naming no material", truss_data(embedded), truss_mesh({"3 7 8 2"}), nullptr, 100,
       "  Truss 3: material 2 is not given in chapter 7"},
      {"spring with both ends negative", truss_data(plain), truss_mesh({"3 -1 -2 1"}), nullptr, 100,
       "  Truss 3: both end nodes are negative"},
      {"spring end 0", truss_data(plain), truss_mesh({"3 0 -1 1"}), nullptr, 100, "  Truss 3: a spring end is 0"},
      {"spring direction 3", truss_data(plain), truss_mesh({"3 7 -3 1"}), nullptr, 100,
       "  Truss 3: spring direction 3 is not 1 (x) or 2 (y)"},
      {"spring file material 1001", truss_data(plain), truss_mesh({"3 7 -1 1"}), "1.0\n1\n1001 2.0\n", 100,
       "  Spring material 1001 is outside 1 to 1000"},
      {"spring file value count", truss_data(plain), truss_mesh({"3 7 -1 1"}), "1.0 2.0\n0\n", 300,
       " Card Group No: 1           requires     1 data entry"},
      {"count record against cards 4.1 and 5.1", truss_data(plain), miscounted, nullptr, 100,
       "  NUMNP = 8 but the mesh file's header gives 9"},
      // (The node card itself is at fault now: its number lies beyond the 8 nodes of card 4.1.)
      {"node number above 99990", truss_data(plain), far_node, nullptr, 100, "  NODE = 100000 is not in 1 to 8"},
      {"element number above 99990", truss_data(plain), far_element, nullptr, 100,
       "  Element number 99991 is outside 1 to 99990"},
      // (The truss card is at fault before the embedding: its end is no node of the mesh.)
      {"end node 0 of an embedded truss", truss_data(embedded), truss_mesh({"3 0 8 1"}), nullptr, 100,
       "  Truss 3: node I 0 is not a node of the mesh"},
      {"eleven hosts of a point", eleven_hosts_data, eleven_hosts, nullptr, 100,
       "  Truss 12: more than 10 elements hold the point (0.5, 0.5)"},
      // (The material card is at fault before the cut: its ME lies beyond -100.)
      {"101 parts", truss_data("1\n1\n1\n1 -101\n1.0 0.0 1.0 0.0"), truss_mesh({"3 7 8 1"}), nullptr, 741,
       "  ME = -101 is not in -100 to 3"},
      {"activity rows of more than 99990 elements", truss_data(embedded, "2\n1\n3 1 0 0\n-100000 1 0 0"),
       truss_mesh({"3 7 8 1"}), nullptr, 100, "  The activity rows give more than 99990 elements"},
      {"generated truss number in use", truss_data("2\n2\n2\n1 1\n1.0 0.0 1.0 0.0\n2 3\n1.0 0.0 1.0 0.0"),
       truss_mesh({"4 7 8 1", "3 1 2 2"}), nullptr, 100,
       "  Truss 4: generated truss 4 is another element's number"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(project.project() / "Spring.inp");
    if (c.spring_file != nullptr) TempProject::write(project.project() / "Spring.inp", c.spring_file);
    std::filesystem::remove(project.work() / "MESSAGE.INP");
    EXPECT_EQ(run(c.data, c.mesh), c.code);
    expect_input_error({c.detail});
    EXPECT_EQ(user_file("t.dat"), joined(c.data));
    EXPECT_EQ(user_file("t.msh"), joined(c.mesh));
    EXPECT_TRUE(extra_files().empty());
  }
}

TEST_F(TrussDeck, MoreTrussesThanTheTableHoldsInEditionSeven) {
  TempProject::write(project.config() / "PROGRAM.DAT", " 7\n");
  TempProject::write(project.project() / "VESK.INP", "M\nt.msh\nD\nt.dat\nP\nt.pos\n");
  const auto data = truss_data("100001");
  EXPECT_EQ(run(data, truss_mesh({})), 100);
  expect_input_error({"  NTRUSS is greater than 100000"});
  EXPECT_EQ(user_file("t.dat"), joined(data));
}

}  // namespace
