// The seven work arrays: their sizes and partitions from the model sizes, the allocation switch
// IDMAL between the passes, and memory that cannot be had.
#include <array>
#include <string>
#include <vector>

#include "preprocessor/work_arrays.hpp"
#include "preprocessor_fixture.hpp"

namespace {

using kolv::ArraySizes;
using kolv::IntegerPartition;
using kolv::RealPartition;
using kolv::test::CheckedDeck;
using kolv::test::TempProject;

// One model and the layout it must give: the sizes go in, and the partition lengths and the sizes
// of the two separate arrays are compared with hand-worked numbers. The lengths stand in storage
// order, because each start follows from the lengths before it.
struct LayoutCase {
  const char* name;
  ArraySizes sizes;
  std::array<std::int64_t, kolv::integer_partition_count> integer_lengths;
  std::array<std::int64_t, kolv::real_partition_count> real_lengths;
  // Five codes per node, or fifteen when q is 1: ten nodes give 5 * 10 + 1 = 51 and 15 * 10 + 1 =
  // 151.
  std::int64_t node_codes;  // array sizes, the spare element included
  // Nine entries per element and a spare one: four elements give 37, two give 19.
  std::int64_t element_table;
};

// NUMNP, q, NUMEL, NCONT, K, H, P, NLOAD, NUMLH, NUMSP, E, D, S, u
TEST(WorkArrays, PartitionLengthsFollowTheModelSizes) {
  // The first two cases differ only in K and u. With u 0 the load records have length 0 although
  // NLOAD is 6; with u 1 they take 3 * 6 = 18. In the last case E is -3 and D is -1, and both must
  // count as 0, since a negative length would move the next start backwards.
  const std::vector<LayoutCase> cases = {
      {"first pass with IDMAL 0 and no activity rows",
       {10, 0, 4, 3, 0, 2, 5, 6, 2, 3, 4, 5, 7, 0},
       {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0},
       {6, 4, 0, 40000, 40000, 6, 3, 9, 10, 10, 10},
       51,
       37},
      {"full size with activity rows and histories",
       {10, 0, 4, 3, 2, 2, 5, 6, 2, 3, 4, 5, 7, 1},
       {4, 4, 4, 4, 4, 2, 0, 18, 4, 5, 7, 10, 7},
       {6, 4, 30, 40000, 40000, 6, 3, 9, 10, 10, 10},
       51,
       37},
      {"quadratic elements", {10, 1, 4, 3, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1},
       {4, 0, 0, 0, 0, 0, 60, 0, 0, 0, 0, 10, 0},
       {6, 4, 0, 40000, 40000, 0, 0, 0, 30, 30, 30},
       151,
       37},
      {"no continuum elements and negative list counts", {3, 0, 2, 0, 0, 0, 1, 0, 0, 0, -3, -1, 0, 1},
       {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0},
       {0, 2, 0, 40000, 40000, 0, 0, 0, 3, 3, 3},
       16,
       19},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto integers = kolv::integer_partitions(c.sizes);
    const auto reals = kolv::real_partitions(c.sizes);
    EXPECT_EQ(integers.length, c.integer_lengths);
    EXPECT_EQ(reals.length, c.real_lengths);
    // Each partition starts where the one before ends, the first at element 1; the array holds the
    // sum of the lengths plus one.
    std::int64_t start = 1;
    // The start moves on by the expected lengths, not the computed ones, so a wrong length cannot
    // hide a wrong start.
    for (std::size_t k = 0; k < kolv::integer_partition_count; ++k) {
      EXPECT_EQ(integers.start[k], start) << "integer partition " << k + 1;
      start += c.integer_lengths[k];
    }
    EXPECT_EQ(integers.array_size(), start);
    start = 1;
    // For the real array only the total is compared, not the single starts.
    for (std::size_t k = 0; k < kolv::real_partition_count; ++k) start += c.real_lengths[k];
    EXPECT_EQ(reals.array_size(), start);
    EXPECT_EQ(kolv::node_code_array_size(c.sizes), c.node_codes);
    EXPECT_EQ(kolv::element_table_size(c.sizes), c.element_table);
  }
}

// A zero or negative factor makes the product 0, while a product beyond 64 bits, such as 2^40 *
// 2^40 = 2^80, is held at size_overflow instead of wrapping round.
TEST(WorkArrays, SizesThatOverflowAreHeldAtAnUnreachableSize) {
  EXPECT_EQ(kolv::size_product({3, 0, 5}), 0);
  EXPECT_EQ(kolv::size_product({-2, 5}), 0);
  EXPECT_EQ(kolv::size_product({std::int64_t{1} << 40, std::int64_t{1} << 40}), kolv::size_overflow);
  ArraySizes huge;
  huge.NUMNP = 2000000000;
  huge.q = 2000000000;
  // 2e9 * 2e9 = 4e18 still fits a signed 64-bit integer; the codes per node take it past the limit
  // of about 9.2e18. The result must be exactly the held size, with no spare element added to it.
  EXPECT_EQ(kolv::node_code_array_size(huge), kolv::size_overflow);
}

TEST(WorkArrays, ArrayHelpersStayInsideTheirArrays) {
  std::vector<std::int32_t> integers = {5, 6, 7};
  kolv::IZERO(integers, 2);
  EXPECT_EQ(integers, (std::vector<std::int32_t>{0, 0, 7}));
  // A negative count clears nothing and does not throw; only a count beyond the array, such as 4
  // for three elements, does.
  kolv::IZERO(integers, -1);
  EXPECT_THROW(kolv::IZERO(integers, 4), std::out_of_range);
  std::vector<float> reals = {1.0F, 2.0F};
  kolv::SZERO(reals, 1);
  EXPECT_EQ(reals, (std::vector<float>{0.0F, 2.0F}));
  // The fill value 9 occurs nowhere in the source, so equality afterwards proves that both
  // elements were copied.
  std::vector<float> copy(2, 9.0F);
  kolv::DTCOPY<float>(reals, copy, 2);
  EXPECT_EQ(copy, reals);
  kolv::DTCOPY<float>(std::vector<float>{3.0F}, copy, 0);
  EXPECT_EQ(copy, reals);
  EXPECT_THROW(kolv::DTCOPY<float>(reals, copy, 3), std::out_of_range);
}

using WorkArrayPasses = kolv::test::PreprocessorProject;

// Node cards that give node 6 twice: the highest node number 5 sizes the second pass.
CheckedDeck deck_with_a_repeated_node() {
  // Six cards, but the highest number is 5. The two passes therefore arrive at different node
  // counts, which is what makes a new allocation visible in the array sizes.
  CheckedDeck deck;
  deck.nodes = {"1 0 0 1 1 1 0.0 0.0", "2 0 0 1 1 1 1.0 0.0", "3 0 0 1 1 1 1.0 1.0", "5 0 0 1 1 1 0.0 1.0",
                "5 0 0 1 1 1 0.0 1.0", "5 0 0 1 1 1 0.0 1.0"};
  return deck;
}

TEST_F(WorkArrayPasses, IDMALZeroAllocatesAgainWithTheSizesOfTheFirstPass) {
  set_IDMAL(0);
  TempProject::write(project.config() / "DEBUG" / "Merva_Q7.dat", "2 100\n");
  write_deck(deck_with_a_repeated_node());
  // Four load records and two history elements, which only the second pass stores.
  TempProject::write(project.work() / "KEYDIM.TMP", " 0\n 6 1 0 0\n 0 0 0 1\n 4 1 2\n 2 0 0\n");
  pre = std::make_unique<kolv::Preprocessor>(console);
  kolv::Preprocessor& p = *pre;
  kolv::start_preprocessor(p);
  // Sized by the six cards: 31 codes. The load records are still empty, although the dimensions
  // file announces four.
  EXPECT_EQ(p.arrays.node_codes.size(), 5U * 6 + 1);
  EXPECT_EQ(p.arrays.partition(IntegerPartition::load_records).size(), 0U);
  kolv::first_pass(p);
  kolv::second_pass(p);
  // From here the highest node number counts, not the number of cards.
  EXPECT_EQ(p.main.NUMNP, 5);
  EXPECT_EQ(p.arrays.node_codes.size(), 5U * 5 + 1);
  // Three integers per load record: 4 * 3 = 12.
  EXPECT_EQ(p.arrays.partition(IntegerPartition::load_records).size(), 12U);
  EXPECT_EQ(p.arrays.partition(IntegerPartition::history_elements).size(), 2U);
  EXPECT_EQ(p.arrays.partition(IntegerPartition::reference_nodes).size(), 5U);
  EXPECT_EQ(p.arrays.node_flags.size(), 6U + 1);  // kept from the first pass
  // The trace must be closed before it is read back, or buffered lines could be absent from the
  // file.
  p.frame.debug.trace.close();
  const std::string trace = TempProject::read(project.work() / "Merva_Q7.deb");
  EXPECT_NE(trace.find(" Pass   0.31"), std::string::npos);
  EXPECT_NE(trace.find(" Pass   9.32"), std::string::npos);
}

TEST_F(WorkArrayPasses, IDMALOneKeepsTheArraysOfTheFirstPass) {
  TempProject::write(project.config() / "DEBUG" / "Merva_Q7.dat", "2 100\n");
  write_deck(deck_with_a_repeated_node());
  pre = std::make_unique<kolv::Preprocessor>(console);
  kolv::Preprocessor& p = *pre;
  kolv::start_preprocessor(p);
  kolv::first_pass(p);
  // The size alone could not tell a kept array from a new one of the same length, so the address
  // is compared as well.
  const std::int8_t* codes = p.arrays.node_codes.data();
  kolv::second_pass(p);
  EXPECT_EQ(p.arrays.node_codes.data(), codes);
  EXPECT_EQ(p.arrays.node_codes.size(), 5U * 6 + 1);
  p.frame.debug.trace.close();
  const std::string trace = TempProject::read(project.work() / "Merva_Q7.deb");
  EXPECT_NE(trace.find(" Pass   0.30"), std::string::npos);
  // This is the mark that the run with IDMAL 0 does leave.
  EXPECT_EQ(trace.find(" Pass   0.31"), std::string::npos);
  EXPECT_NE(trace.find(" Pass   0.40"), std::string::npos);
}

TEST_F(WorkArrayPasses, OtherIDMALKeepsTheArraysAndCarvesTheIntegerPartitionsAnew) {
  set_IDMAL(2);
  write_deck(deck_with_a_repeated_node());
  pre = std::make_unique<kolv::Preprocessor>(console);
  kolv::Preprocessor& p = *pre;
  kolv::start_preprocessor(p);
  kolv::first_pass(p);
  // The total length is taken before the second pass, which may move the partitions inside the
  // array but not resize it.
  const std::size_t integers = p.arrays.integer_work.size();
  kolv::second_pass(p);
  EXPECT_EQ(p.arrays.integer_work.size(), integers);
  EXPECT_EQ(p.arrays.partition(IntegerPartition::reference_nodes).size(), 5U);
  // First element 1, plus one entry for the single element, plus five reference nodes: the
  // partition starts at 7. Six nodes would have put it at 8.
  EXPECT_EQ(p.arrays.integer_parts.start[static_cast<std::size_t>(IntegerPartition::print_steps)], 1 + 1 + 5);
}

TEST_F(WorkArrayPasses, MemoryThatCannotBeHadIsAnErrorNamingTheArrayAndItsSize) {
  write_deck(CheckedDeck{});
  TempProject::write(project.work() / "KEYDIM.TMP", " 0\n 3000 1 0 0\n 0 0 0 1\n 0 0 0\n 0 0 0\n");
  pre = std::make_unique<kolv::Preprocessor>(console);
  // 3000 nodes need 5 * 3000 + 1 = 15001 one-byte codes, more than this limit allows.
  pre->memory_limit_bytes = 10000;
  // Stays 0 when nothing is thrown, so a run that finishes normally fails the check below.
  int code = 0;
  try {
    kolv::run_preprocessor(*pre);
  } catch (const kolv::StopError& s) {
    code = s.code();
  }
  EXPECT_EQ(code, 1);
  for (const char* name : {"MERVA.DAT", "MERVA_L1.DAT", "MERVA_L2.DAT"}) EXPECT_EQ(status(name), 1);
  const auto shown = message();
  // Fatal on failure, because the lines are indexed next.
  ASSERT_EQ(shown.size(), 9U);
  EXPECT_EQ(shown[0], " 3");
  EXPECT_NE(shown[2].find("Not enough memory for the node-code array"), std::string::npos);
  EXPECT_NE(shown[3].find("of 15001 bytes"), std::string::npos);
}

}  // namespace
