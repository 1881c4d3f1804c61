#pragma once
// The element ranges: continuum elements, beams and trusses share one numbering, continuum elements
// first. The ranges follow from the counts of the cards and the smallest and largest numbers given.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kolv {

inline constexpr int element_number_start = 100000;  // the smallest beam or truss number starts here

// What the element cards gave (numbers made positive).
struct ElementNumbers {
  int NC = 0;  // counts of cards 5.1, 6.1 and 7.1 as read
  int NB = 0;
  int NT = 0;
  int CMAX = 0;  // largest continuum number
  int BMIN = element_number_start;
  int BMAX = 0;
  int TMIN = element_number_start;
  int TMAX = 0;
  // The highest element number of any kind, and the card group and the record of the checked deck
  // (from 1) of its card: the element ranges end there when the kinds follow each other.
  long long highest = 0;
  const char* highest_group = "";
  std::size_t highest_record = 0;
  void note_card(long long number, const char* group, std::size_t record) {
    if (number <= highest) return;
    highest = number;
    highest_group = group;
    highest_record = record;
  }
};

// The numbers of continuum, beam and truss elements: 1 to NC, NC+1 to NC+NB, NC+NB+1 to NC+NB+NT.
struct ElementRanges {
  std::int64_t NC = 0;
  std::int64_t NB = 0;
  std::int64_t NT = 0;
  std::int64_t total() const { return NC + NB + NT; }
};

ElementRanges element_ranges(const ElementNumbers& numbers);

// Every number of a range that no card gave (kind still 0) becomes an inactive element of the
// range's kind: -1, -2 or -3. kinds[e] is the kind of element e; the ranges must lie inside it.
void mark_inactive_elements(std::span<std::int16_t> kinds, const ElementRanges& ranges);

}  // namespace kolv
