// The element ranges from the counts and the smallest and largest numbers of each kind, and the
// inactive elements inside them.
#include <gtest/gtest.h>

#include <vector>

#include "preprocessor/element_ranges.hpp"

namespace {

using kolv::ElementNumbers;
using kolv::ElementRanges;

struct RangeCase {
  const char* name;
  ElementNumbers numbers;
  ElementRanges expected;
  std::vector<int> given_kinds;  // kinds the cards set, elements 1 on (0: no card)
  std::vector<int> kinds;        // after the inactive elements are marked
};

TEST(ElementRanges, FollowFromCountsAndNumbersOfEachKind) {
  constexpr int none = kolv::element_number_start;
  const std::vector<RangeCase> cases = {
      {"continuum 1 to 4 and 6, beams 7 and 8", {5, 2, 0, 6, 7, 8, none, 0}, {6, 2, 0},
       {1, 1, 1, 1, 0, 1, 2, 2}, {1, 1, 1, 1, -1, 1, 2, 2}},
      {"trusses 3 to 5 alone", {0, 0, 3, 0, none, 0, 3, 5}, {0, 0, 5}, {0, 0, 3, 3, 3}, {-3, -3, 3, 3, 3}},
      {"all three kinds, beam 7 not given", {4, 2, 2, 4, 5, 6, 8, 9}, {4, 3, 2},
       {1, 1, 1, 1, 2, 2, 0, 3, 3}, {1, 1, 1, 1, 2, 2, -2, 3, 3}},
      {"beams 2 and 3 with trusses 5 and 6", {0, 2, 2, 0, 2, 3, 5, 6}, {0, 4, 2},
       {0, 2, 2, 0, 3, 3}, {-2, 2, 2, -2, 3, 3}},
      {"beams 3 and 4 alone", {0, 2, 0, 0, 3, 4, none, 0}, {0, 4, 0}, {0, 0, 2, 2}, {-2, -2, 2, 2}},
      {"continuum 1 to 3 with trusses 5 and 6", {3, 0, 2, 3, none, 0, 5, 6}, {4, 0, 2},
       {1, 1, 1, 0, 3, 3}, {1, 1, 1, -1, 3, 3}},
      {"continuum 1 and 3 alone", {2, 0, 0, 3, none, 0, none, 0}, {3, 0, 0}, {1, 0, 1}, {1, -1, 1}},
      {"no elements", {0, 0, 0, 0, none, 0, none, 0}, {0, 0, 0}, {}, {}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ElementRanges r = kolv::element_ranges(c.numbers);
    EXPECT_EQ(r.NC, c.expected.NC);
    EXPECT_EQ(r.NB, c.expected.NB);
    EXPECT_EQ(r.NT, c.expected.NT);

    // Element kinds from 1, with element 0 unused and one element beyond the ranges.
    std::vector<std::int16_t> kinds(c.given_kinds.size() + 2, 0);
    for (std::size_t e = 0; e < c.given_kinds.size(); ++e) kinds[e + 1] = static_cast<std::int16_t>(c.given_kinds[e]);
    kolv::mark_inactive_elements(kinds, r);
    for (std::size_t e = 0; e < c.kinds.size(); ++e) EXPECT_EQ(kinds[e + 1], c.kinds[e]) << "element " << e + 1;
    EXPECT_EQ(kinds.back(), 0);
  }
}

TEST(ElementRanges, RangesBeyondTheElementKindsAreRefused) {
  std::vector<std::int16_t> kinds(5, 0);  // elements 1 to 4
  EXPECT_THROW(kolv::mark_inactive_elements(kinds, ElementRanges{3, 0, 2}), std::out_of_range);
  EXPECT_NO_THROW(kolv::mark_inactive_elements(kinds, ElementRanges{2, 0, 2}));
}

}  // namespace
