// Chapter 8 of the checked deck: the activity rows of element groups and of single elements or
// element ranges, expanded into one entry per element (the element, NAC, NDAC, MCH).

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <map>
#include <vector>

#include "deck/deck_records.hpp"
#include "driver/second_pass_steps.hpp"

namespace kolv {

namespace {

struct ActivityValues {
  int NAC = 0;   // step in which the element becomes active
  int NDAC = 0;  // step in which it is removed
  int MCH = 0;   // its material-change history, 0 for none
};

// The element numbers of one kind by group number (the material of a continuum element, the section
// of a beam, the material of a truss), each group's elements in element order.
using GroupIndex = std::map<int, std::vector<int>>;

struct KindRange {
  int first = 1;
  int last = 0;
  int group_value = 9;  // the element-table value that holds the group number
};

KindRange range_of_kind(const Preprocessor& p, int kind) {
  const int continuum = p.main.NCONT;
  switch (kind) {
    case 1:
      return {1, continuum, 9};
    case 2:
      return {continuum + 1, continuum + p.NBEAM, 3};
    default:
      return {continuum + p.NBEAM + 1, element_total(p), 3};
  }
}

// Every element of the kind's range, active or not, under its group number.
GroupIndex index_groups(Preprocessor& p, int kind) {
  const KindRange r = range_of_kind(p, kind);
  GroupIndex index;
  for (int e = r.first; e <= r.last; ++e) index[p.element_value(e, r.group_value)].push_back(e);
  return index;
}

void add_entry(Preprocessor& p, int element, const ActivityValues& v) {
  StagesAndLoads& s = p.stages_and_loads;
  const auto room = static_cast<long long>(p.arrays.partition(IntegerPartition::activity_1).size());
  if (s.ISTAGE >= room) {
    deck::error(p, "8.3", deck::free_text({" The activity rows give more entries than the", room, "elements"}));
  }
  ++s.ISTAGE;
  activity_entry(p, 1, s.ISTAGE) = element;
  activity_entry(p, 2, s.ISTAGE) = v.NAC;
  activity_entry(p, 3, s.ISTAGE) = v.NDAC;
  activity_entry(p, 4, s.ISTAGE) = v.MCH;
}

// MACT for the groups first to last of the index, in group order: one entry for every element of
// each group, in element order.
void MACT(Preprocessor& p, const GroupIndex& index, long long first, long long last, const ActivityValues& v) {
  const auto start =
      static_cast<int>(std::clamp<long long>(first, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  for (auto it = index.lower_bound(start); it != index.end() && it->first <= last; ++it) {
    for (const int e : it->second) add_entry(p, e, v);
  }
}

// One activity row 8.3: the group or element number and its three values.
int read_row(Preprocessor& p, ActivityValues& v) {
  int number = 0;
  deck::read(p, "8.3", {&number, &v.NAC, &v.NDAC, &v.MCH});
  return number;
}

// The group rows of one kind: the first row applies to its group, a later row with a negative
// number to every group after the previous row's up to its own.
void group_rows(Preprocessor& p, int kind, int count) {
  const GroupIndex index = index_groups(p, kind);
  long long previous = 0;
  for (int i = 0; i < count; ++i) {
    ActivityValues v;
    const long long group = read_row(p, v);
    const long long magnitude = std::llabs(group);
    if (i > 0 && group < 0) {
      MACT(p, index, previous + 1, magnitude, v);
    } else {
      MACT(p, index, group, group, v);
    }
    previous = magnitude;
  }
}

// The element rows: the first row is one entry as given, a later row with a negative number gives
// every element after the previous row's up to its own.
void element_rows(Preprocessor& p, int count) {
  const int total = element_total(p);
  long long previous = 0;
  for (int i = 0; i < count; ++i) {
    deck::checkpoint(p, i == 0 ? 10.05F : 10.06F);
    ActivityValues v;
    const long long number = read_row(p, v);
    const long long magnitude = std::llabs(number);
    if (i > 0 && number < 0) {
      if (magnitude > previous) deck::require_in_range(p, "8.3", "Element", magnitude, 1, total);
      for (long long e = previous + 1; e <= magnitude; ++e) add_entry(p, static_cast<int>(e), v);
    } else {
      deck::require_in_range(p, "8.3", "Element", number, 1, total);
      add_entry(p, static_cast<int>(number), v);
    }
    previous = magnitude;
  }
  if (count >= 1) deck::checkpoint(p, 10.07F);
}

}  // namespace

void read_element_activity(Preprocessor& p) {
  deck::checkpoint(p, 10.0F);
  StagesAndLoads& s = p.stages_and_loads;
  s.removal_iterations = 1;
  s.IHTAB = 0;
  s.ISTAGE = 0;
  std::array<int, 4> counts{};  // all rows; continuum, beam and truss group rows
  deck::read(p, "8.1", {&counts[0], &counts[1], &counts[2], &counts[3]});
  s.activity_row_count = counts[0];
  if (counts[0] < 1) return;

  deck::checkpoint(p, 10.01F);
  s.removal_iterations = deck::read_integer(p, "8.2");
  // The group rows are rows of card 8.3 too: together they must not be more than all rows.
  long long group_rows_given = 0;
  for (int kind = 1; kind <= 3; ++kind) group_rows_given += std::max(counts[static_cast<std::size_t>(kind)], 0);
  if (group_rows_given > counts[0]) {
    deck::error(p, "8.1",
                deck::free_text({" The group rows", group_rows_given, "are more than the", counts[0], "rows"}));
  }
  const int element_row_count = std::max(counts[0] - counts[1] - counts[2] - counts[3], 0);

  constexpr std::array<float, 3> group_steps = {10.02F, 10.03F, 10.04F};
  for (int kind = 1; kind <= 3; ++kind) {
    const int count = counts[static_cast<std::size_t>(kind)];
    if (count < 1) continue;
    deck::checkpoint(p, group_steps[static_cast<std::size_t>(kind - 1)]);
    group_rows(p, kind, count);
  }
  element_rows(p, element_row_count);

  deck::checkpoint(p, 10.08F);
  write_activity_listing(p);
  deck::checkpoint(p, 10.09F);
}

}  // namespace kolv
