// Chapter 8: the element activity rows. In the pass that generated trusses the rows are not echoed:
// the element rows are expanded element by element, as the preprocessor expands them, and every
// generated truss whose parent has an entry gets a row of its own with the parent's values
// ("TT708.TMP"), which the rewrite appends to the chapter.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "card_io.hpp"
#include "kolv/debug_trace.hpp"
#include "kolv/file_names.hpp"

namespace kolv {

namespace {

using cards::echo;
using cards::ivalue;
using cards::preset;

const Format integers("(10(I5,1X))");
const Format activity_row("(4(I6,1X))");

// The last step a run can reach: NSTEP + 1 of the largest NSTEP. A larger step of a row says no
// more than this one does, and would not fit the activity listings.
constexpr int last_step = 100000;

using Row = std::array<int, 4>;  // NEL, NAC, NDAC, MCH

// The element rows (the rows after the group rows) expanded into one entry per element: a later row
// with a negative number gives every element after the previous row's up to its own, with its own
// values. `lines`: the line of each row in the data file.
std::vector<Row> expanded_element_rows(Reader& r, const std::vector<Row>& rows, const std::vector<std::size_t>& lines) {
  const std::array<int, 4>& counts = r.activity.card_8_1;
  long long group_rows = 0;
  for (int kind = 1; kind <= 3; ++kind) {
    if (counts[static_cast<std::size_t>(kind)] > 0) group_rows += counts[static_cast<std::size_t>(kind)];
  }
  std::vector<Row> entries;
  std::size_t line = 0;  // of the row being expanded
  const auto add = [&r, &entries, &line](const Row& entry) {
    if (static_cast<long long>(entries.size()) == node_and_element_limit) {
      cards::card_error_at(r, {"Data file", r.data_name, line}, "8.3",
                           {" The activity rows give more than " + node_and_element_limit_text() + " elements "}, 100);
    }
    entries.push_back(entry);
  };
  const auto first = static_cast<std::size_t>(std::min<long long>(group_rows, static_cast<long long>(rows.size())));
  long long previous = 0;
  for (std::size_t i = first; i < rows.size(); ++i) {
    const Row& row = rows[i];
    line = lines[i];
    const long long number = std::llabs(static_cast<long long>(row[0]));
    if (i == first + 1) WDEBUG(r.frame, 15.04F, 2);
    if (i > first && row[0] < 0) {
      for (long long e = previous + 1; e <= number; ++e) add({static_cast<int>(e), row[1], row[2], row[3]});
    } else {
      add(row);
    }
    previous = number;
  }
  return entries;
}

// The rows of the generated trusses: each takes the first entry of its parent truss.
void generated_rows(Reader& r, const std::vector<Row>& entries) {
  static const Format heading("('*     Auto Generated Embedded Elements  ',/,'*     NEL      NAC     NDAC      MCH    ')");
  static const Format row_format("(4(3X,I6))");
  const TrussTable& table = r.trusses.table;
  TextWriter out(r.frame.files, map_file_name(generated_activity_file), WriteMode::read_back);
  out.write(heading, std::initializer_list<FormatItem>{});
  for (int g = 1; g <= table.generated; ++g) {
    const TrussRow& truss = table.row(table.NTRUSS + g);
    const long long parent = std::llabs(static_cast<long long>(truss.parent));
    for (const Row& entry : entries) {
      if (entry[0] != parent) continue;
      const Row row = {truss.NEL, entry[1], entry[2], entry[3]};
      out.write(row_format, {row[0], row[1], row[2], row[3]});
      r.activity.generated_rows.push_back(row);
      break;
    }
  }
  out.close();
}

}  // namespace

void read_element_activity(Reader& r) {
  r.activity = ActivityChapter{};
  r.largest_MCH = 0;
  r.largest_MCH_line = 0;
  WDEBUG(r.frame, 15.0F, 1);
  preset(r, 2, 0.0F);
  preset(r, 3, 0.0F);
  preset(r, 4, 0.0F);
  cards::read(r, "8.1", 1, 4);
  r.activity_rows = cards::int_of(cards::value(r, 1));
  std::array<int, 4>& counts = r.activity.card_8_1;
  counts = {cards::int_of(cards::value(r, 1)), cards::int_of(cards::value(r, 2)), cards::int_of(cards::value(r, 3)),
            cards::int_of(cards::value(r, 4))};
  const std::array<float, 4> given = {cards::value(r, 1), cards::value(r, 2), cards::value(r, 3), cards::value(r, 4)};
  // The row counts are checked after their echo (behind card 8.2 when the rows follow), naming the
  // line of card 8.1.
  const cards::CardPlace place = cards::place_of(r.cards);
  const auto check_counts = [&r, &given, &place, &counts] {
    static constexpr const char* names[4] = {"The number of activity rows", "The number of continuum group rows",
                                             "The number of beam group rows", "The number of truss group rows"};
    for (std::size_t i = 0; i < 4; ++i) cards::require_count(r, given[i], "8.1", names[i], 81, &place);
    // The group rows stand first among the rows: the preprocessor would read group rows beyond them.
    const long long group_rows = static_cast<long long>(counts[1]) + counts[2] + counts[3];
    if (group_rows > counts[0]) {
      cards::out_of_range(r, place, "8.1", "Group rows", std::to_string(group_rows),
                          "at most the " + std::to_string(counts[0]) + " rows", 81);
    }
  };
  if (r.activity_rows == 0) {
    echo(r, integers, {counts[0], counts[1], counts[2], counts[3]});
    check_counts();
    return;
  }
  cards::read(r, "8.2", 1, 1);
  // After generated trusses the rows go to the rewrite, and the deck is read again.
  const bool generated = r.trusses.table.generated > 0;
  if (!generated) {
    echo(r, integers, {counts[0], counts[1], counts[2], counts[3]});
    echo(r, integers, {cards::int_of(cards::value(r, 1))});
  }
  check_counts();
  // The removal iterations set a loop of the solver in every step that removes elements.
  if (std::trunc(cards::value(r, 1)) > static_cast<float>(loop_count_limit)) {
    cards::line_error(r, "8.2",
                      " Removal iterations = " + cards::value_text(cards::value(r, 1)) + " is above " +
                          std::to_string(loop_count_limit),
                      82);
  }
  WDEBUG(r.frame, 15.01F, 2);
  std::vector<Row> rows;
  std::vector<std::size_t> row_lines;
  // The rows come in blocks: continuum, beam and truss group rows, then the element rows. The first
  // row of a block names its group or element; a later row may end a range above the row before.
  const std::array<long long, 4> block_ends = {counts[1], static_cast<long long>(counts[1]) + counts[2],
                                               static_cast<long long>(counts[1]) + counts[2] + counts[3],
                                               r.activity_rows};
  static constexpr const char* block_names[4] = {"Material", "Section", "Truss material", "Element"};
  std::size_t block = 0;
  long long block_start = 0;
  long long previous = 0;
  for (int i = 0; i < r.activity_rows; ++i) {
    cards::read(r, "8.3", 4, 4);
    const Row row = {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4)};
    while (block < 3 && i >= block_ends[block]) block_start = block_ends[block++];
    const bool first = i == block_start;
    const long long number = std::llabs(static_cast<long long>(row[0]));
    if (row[0] == 0 || (row[0] < 0 && (first || number <= previous))) {
      cards::out_of_range(r, block_names[block], cards::value(r, 1),
                          row[0] == 0 ? "above 0" : first ? "above 0 on its block's first row" : "above the row before",
                          100);
    }
    // A group is a material, a section or a truss material: a number of 1 to 50.
    if (block < 3 && number > material_number_limit) {
      cards::out_of_range(r, block_names[block], cards::value(r, 1), "a number of 1 to 50", 100);
    }
    previous = number;
    for (const std::size_t k : {std::size_t{1}, std::size_t{2}}) {
      if (row[k] < 0 || row[k] > last_step) {
        cards::line_error(r, "8.3", std::string(k == 1 ? " NAC = " : " NDAC = ") + std::to_string(row[k]) +
                                        " is not a step in 0 to 100000", 100);
      }
    }
    if (row[3] < 0) cards::line_error(r, "8.3", " MCH = " + std::to_string(row[3]) + " is below 0", 100);
    if (row[3] > 0) r.named_histories.try_emplace(row[3], NamedNumber{"8.3", "MCH", cards::last_place(r)});
    if (row[3] > r.largest_MCH) {
      r.largest_MCH = row[3];
      r.largest_MCH_line = static_cast<int>(r.cards.last_source_line());
    }
    if (generated) {
      rows.push_back(row);
      row_lines.push_back(r.cards.last_source_line());
    } else {
      echo(r, activity_row, {row[0], row[1], row[2], row[3]});
    }
  }
  WDEBUG(r.frame, 15.02F, 2);
  if (generated) {
    WDEBUG(r.frame, 15.03F, 2);
    const std::vector<Row> entries = expanded_element_rows(r, rows, row_lines);
    r.activity.expanded_entries = static_cast<int>(entries.size());
    WDEBUG(r.frame, 15.05F, 2);
    generated_rows(r, entries);
    WDEBUG(r.frame, 15.06F, 2);
  }
  WDEBUG(r.frame, 15.07F, 2);
}

}  // namespace kolv
