// Node records, equation numbering and the renumbering list.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver_test_support.hpp"

namespace {

using Codes = std::array<int, 5>;

// ID column by column from rows of node codes, and back.
std::vector<std::int32_t> id_of(const std::vector<Codes>& rows) {
  const std::size_t n = rows.size();
  // Each of the five codes has its own run of n entries, so code k of a node sits at k * n + node,
  // both counted from 0. With n = 3, the second code of the second node is entry 1 * 3 + 1 = 4.
  std::vector<std::int32_t> id(5 * n);
  for (std::size_t node = 0; node < n; ++node) {
    for (std::size_t k = 0; k < 5; ++k) id[k * n + node] = rows[node][k];
  }
  return id;
}

std::vector<Codes> rows_of(const std::vector<std::int32_t>& id) {
  // The size must be a multiple of 5; the division would drop a remainder without notice.
  const std::size_t n = id.size() / 5;
  std::vector<Codes> rows(n);
  for (std::size_t node = 0; node < n; ++node) {
    for (std::size_t k = 0; k < 5; ++k) rows[node][k] = id[k * n + node];
  }
  return rows;
}

// A code of 0 leaves a freedom free and any other value fixes it. In the expected equations 0
// marks a fixed freedom, and NEQ equals the highest number given.
struct Numbering {
  const char* name;
  std::vector<Codes> codes;
  std::vector<Codes> equations;
  int NEQ;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name instead of
// the raw bytes of the struct.
void PrintTo(const Numbering& c, std::ostream* os) { *os << c.name; }

class EquationNumbering : public ::testing::TestWithParam<Numbering> {};

TEST_P(EquationNumbering, FreeDegreesOfFreedomAreNumberedNodeByNode) {
  const Numbering& c = GetParam();
  std::vector<std::int32_t> id = id_of(c.codes);
  // The numbering overwrites the codes in place, so the same vector is input here and result in
  // the next check.
  EXPECT_EQ(kolv::number_equations(id, static_cast<int>(c.codes.size())), c.NEQ);
  EXPECT_EQ(rows_of(id), c.equations);
}

// In MixedCodes the first node has zeros at its first and third codes and takes equations 1 and 2;
// the second node carries on with 3 and 4. The count runs on across a fully fixed node, as the 6
// after 5 shows.
INSTANTIATE_TEST_SUITE_P(
    Examples, EquationNumbering,
    ::testing::Values(
        Numbering{"MixedCodes", {{0, 1, 0, 1, 1}, {0, 0, 1, 1, 1}}, {{1, 0, 2, 0, 0}, {3, 4, 0, 0, 0}}, 4},
        Numbering{"FreeNodeThenFixedNodeThenFree",
                  {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {0, 1, 1, 1, 1}},
                  {{1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}, {6, 0, 0, 0, 0}},
                  6},
        Numbering{"EveryCodeFixed", {{1, 1, 1, 1, 1}, {2, 9, 1, 1, 1}}, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}, 0},
        Numbering{"NegativeCodesFixToo", {{-1, 0, -7, 0, 1}}, {{0, 1, 0, 2, 0}}, 2},
        Numbering{"NoNodes", {}, {}, 0}),
    [](const ::testing::TestParamInfo<Numbering>& info) { return std::string(info.param.name); });

class NodeInput : public kolv::solver_test::SolverTest {
 protected:
  // Reads the node records of the text (and the renumbering list with renumber) for numnp nodes.
  void read(const std::string& records, int numnp, bool renumber = false) {
    // The order matters: the input must be open and the arrays sized for numnp nodes before RNODE
    // fills them, and RDJNT reads on from where the node records end.
    open_input(records);
    s.SIZES.NUMNP = numnp;
    kolv::ModelCounts counts;
    counts.NUMNP = numnp;
    counts.JRENUM = renumber ? 1 : 0;
    kolv::allocate_model_arrays(s, counts);
    kolv::RNODE(s, s.ID(), s.X(), s.Y(), numnp, s.SIZES.NEQ);
    if (renumber) kolv::RDJNT(s, s.JNT(), numnp);
  }
  void expect_stop(const std::string& records, int numnp, const std::string& message, bool renumber = false) {
    EXPECT_THROW(read(records, numnp, renumber), kolv::StopError);
    // Searching for a part of the text is enough, because the message file also holds a line count
    // and blank padding.
    EXPECT_NE(message_file().find(message), std::string::npos) << message_file();
    EXPECT_EQ(status(), 1);
  }
};

// The two extra values at the end of node 2's record must have no effect on what is read.
const std::string ascending =
    "     1  0  1  0  1  1  0.000000000E+00  0.000000000E+00\n"
    "     2  0  0  1  1  1  1.500000000E+00  0.000000000E+00     7     8\n"
    "     3  1  1  1  1  1  1.500000000E+00 -2.250000000E+00\n";
const std::string descending =
    "     3  1  1  1  1  1  1.500000000E+00 -2.250000000E+00\n"
    "     2  0  0  1  1  1  1.500000000E+00  0.000000000E+00     7     8\n"
    "     1  0  1  0  1  1  0.000000000E+00  0.000000000E+00\n";

struct NodeRecords {
  const char* name;
  // Points at one of the two constants above, which outlive every copy of the parameter.
  const std::string* records;
};

void PrintTo(const NodeRecords& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from NodeInput.
class NodeOrder : public NodeInput, public ::testing::WithParamInterface<NodeRecords> {};

TEST_P(NodeOrder, RecordsInAnyOrderGiveTheSameNodes) {
  read(*GetParam().records, 3);
  EXPECT_EQ(s.SIZES.NEQ, 4);
  // Equations follow the node numbers, not the order of the records: node 1 gets 1 and 2 even when
  // its record comes last.
  EXPECT_EQ(std::vector<std::int32_t>(s.ID().begin(), s.ID().end()),
            id_of({{1, 0, 2, 0, 0}, {3, 4, 0, 0, 0}, {0, 0, 0, 0, 0}}));
  // Exact comparison works because 1.5 and -2.25 have exact binary representations.
  EXPECT_EQ(std::vector<float>(s.X().begin(), s.X().end()), (std::vector<float>{0.0F, 1.5F, 1.5F}));
  EXPECT_EQ(std::vector<float>(s.Y().begin(), s.Y().end()), (std::vector<float>{0.0F, 0.0F, -2.25F}));
}

INSTANTIATE_TEST_SUITE_P(Orders, NodeOrder,
                         ::testing::Values(NodeRecords{"Ascending", &ascending},
                                           NodeRecords{"Descending", &descending}),
                         [](const ::testing::TestParamInfo<NodeRecords>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(NodeInput, RenumberingListFollowsTheNodesOverSeveralRecords) {
  // Three entries are needed and the first record holds two, so reading must go on to the next
  // record.
  read(ascending + "      3      1\n      2\n", 3, true);
  EXPECT_EQ(std::vector<std::int32_t>(s.JNT().begin(), s.JNT().end()), (std::vector<std::int32_t>{3, 1, 2}));
}

TEST_F(NodeInput, WithoutRenumberingNothingMoreIsRead) {
  // The extra record stands for whatever follows the nodes; finding it unread below shows that
  // exactly three records were consumed.
  read(ascending + " 0\n", 3);
  EXPECT_TRUE(s.JNT().empty());
  std::string next;
  ASSERT_TRUE(s.KVQ7DT.read_line(next));
  EXPECT_EQ(next, " 0");
}

struct BadNodes {
  const char* name;
  std::string records;
  const char* message;
  bool renumber = false;
};

void PrintTo(const BadNodes& c, std::ostream* os) { *os << c.name; }

class NodeInputErrors : public NodeInput, public ::testing::WithParamInterface<BadNodes> {};

TEST_P(NodeInputErrors, StopWithMessage) {
  expect_stop(GetParam().records, 3, GetParam().message, GetParam().renumber);
}

// Value 8 is the last of a node record: the node number, five codes, then X and Y. In
// RenumberingOutOfRange the second entry is 4, above the three nodes that every case here uses.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeInputErrors,
    ::testing::Values(
        BadNodes{"NodeNumberZero", "     0  0 0 0 0 0 0.0 0.0\n", "NODE RECORD 1: NODE 0 IS NOT IN 1 TO 3"},
        BadNodes{"NodeNumberAboveCount", "     1  0 0 0 0 0 0.0 0.0\n     4  0 0 0 0 0 0.0 0.0\n",
                 "NODE RECORD 2: NODE 4 IS NOT IN 1 TO 3"},
        BadNodes{"NodeGivenTwice", "     2  0 0 0 0 0 0.0 0.0\n     2  0 0 0 0 0 0.0 0.0\n",
                 "NODE 2 IS GIVEN TWICE"},
        BadNodes{"FileEndsInTheNodes", "     1  0 0 0 0 0 0.0 0.0\n     2  0 0 0\n", "NODE RECORD 2"},
        BadNodes{"CoordinateNotANumber", "     1  0 0 0 0 0 0.0 zero\n", "VALUE 8 IS NOT A NUMBER: zero"},
        BadNodes{"RenumberingOutOfRange", ascending + "  3 4 1\n", "USER NODE 2 HAS NUMBER 4", true},
        BadNodes{"RenumberingCutShort", ascending + "  3 1\n", "RENUMBERING LIST", true}),
    [](const ::testing::TestParamInfo<BadNodes>& info) { return std::string(info.param.name); });

}  // namespace
