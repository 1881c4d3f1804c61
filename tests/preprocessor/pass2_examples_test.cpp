// The worked examples of the second pass, as one table: the sorted print steps, the end steps of the
// material-change histories, the expansion of activity rows, the edge-load rows by material and by
// element, and the limit of 3000 edge-load rows. Each case is checked in the solver input file as
// the solver reads it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pass2_fixture.hpp"

namespace {

using kolv::test::CheckedDeck;
using kolv::test::LaterChapters;
using kolv::test::Pass2Project;
using kolv::test::SolverInput;

using Rows = std::vector<std::vector<float>>;

enum class View { print_steps, histories, activity, edge_rows, edge_row_count };

// What a case looks at in the solver input file, one row of numbers a list entry.
Rows rows_of(const SolverInput& s, View view) {
  Rows rows;
  switch (view) {
    case View::print_steps:
      for (const int step : s.print_steps) rows.push_back({static_cast<float>(step)});
      break;
    case View::histories:
      // History number, step, first value, second value.
      for (const auto& h : s.histories) {
        for (const auto& r : h.records) rows.push_back({static_cast<float>(h.number), r[0], r[1], r[2]});
      }
      break;
    case View::activity:
      for (const auto& a : s.activity)
        rows.push_back(
            {static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]), static_cast<float>(a[3])});
      break;
    case View::edge_rows:
      for (const auto& r : s.edge_rows) rows.emplace_back(r.begin(), r.end());
      break;
    case View::edge_row_count:
      rows.push_back({static_cast<float>(s.read5[1]), static_cast<float>(s.edge_rows.size())});
      break;
  }
  return rows;
}

struct ExampleCase {
  using Change = std::function<void(CheckedDeck&, LaterChapters&)>;
  ExampleCase(const char* case_name, Change deck_change, View case_view, Rows rows, int stop_code = 0,
              std::string message_line = {})
      : name(case_name),
        change(std::move(deck_change)),
        view(case_view),
        expected(std::move(rows)),
        stop(stop_code),
        last_message_line(std::move(message_line)) {}
  const char* name;
  Change change;
  View view;
  Rows expected;  // when the run ends normally
  int stop;
  std::string last_message_line;  // when it stops
};

// One activity row for element 1, so that chapter 9 holds histories.
void with_activity(LaterChapters& l) {
  l.activity = {"1 0 0 0", "1", "1 1 0 1"};
  l.activity_rows = 1;
}

// Continuum elements 1 to count on the six nodes, all of material 1.
void elements_of_material_1(CheckedDeck& d, int count) {
  d.elements.clear();
  for (int e = 1; e <= count; ++e) d.elements.push_back(std::to_string(e) + " 1 2 5 4 0 0 0 0 1 1.0 0.0");
}

// Four rows for each of elements 1 to 750 (four records 1 and -750), then rows for the elements after.
std::vector<std::string> four_rows_each(int extra) {
  std::vector<std::string> r = {std::to_string(8 + extra) + " 0"};
  for (int i = 0; i < 4; ++i) {
    r.push_back("1 1 0 0 1.0 0.0 0.0");
    r.push_back("-750 1 0 0 1.0 0.0 0.0");
  }
  for (int e = 751; e < 751 + extra; ++e) r.push_back(std::to_string(e) + " 2 0 0 1.0 0.0 0.0");
  return r;
}

TEST_F(Pass2Project, WorkedExamplesOfTheSecondPass) {
  const std::vector<ExampleCase> cases = {
      {"print steps 5 2 9 2 are sorted",
       [](CheckedDeck&, LaterChapters& l) {
         l.lists = {"0", "0", "4", "5 2 9 2"};
         l.print_steps = 4;
       },
       View::print_steps,
       {{2}, {2}, {5}, {9}}},
      {"histories ending at 5, 20 and 30 in a run of 20 steps",
       [](CheckedDeck&, LaterChapters& l) {
         with_activity(l);
         l.histories = {"3", "1", "2",           "0.0 1.0 1.5", "5.0 2.0 2.5", "2", "2", "0.0 1.0 1.5", "20.0 3.0 3.5",
                        "3", "2", "0.0 1.0 1.5", "30.0 4.0 4.5"};
         l.largest_history = 3;
         l.largest_NSTMCH = 2;
       },
       View::histories,
       // The step 5 becomes 21; the history ending at 20 closes with its last values at 21.
       {{1, 0, 1, 1.5},
        {1, 21, 2, 2.5},
        {2, 0, 1, 1.5},
        {2, 20, 3, 3.5},
        {2, 21, 3, 3.5},
        {3, 0, 1, 1.5},
        {3, 30, 4, 4.5}}},
      {"group rows and element ranges",
       [](CheckedDeck&, LaterChapters& l) {
         // Material 1, then materials up to 2; element 9, then elements up to 12.
         l.activity = {"4 2 0 0", "3", "1 1 0 0", "-2 2 5 0", "9 3 8 0", "-12 4 9 1"};
         l.activity_rows = 4;
       },
       View::activity,
       {{1, 1, 0, 0},
        {4, 1, 0, 0},
        {7, 1, 0, 0},
        {10, 1, 0, 0},
        {2, 2, 5, 0},
        {5, 2, 5, 0},
        {8, 2, 5, 0},
        {11, 2, 5, 0},
        {9, 3, 8, 0},
        {10, 4, 9, 1},
        {11, 4, 9, 1},
        {12, 4, 9, 1}}},
      {"a group row of no element, then element rows",
       [](CheckedDeck&, LaterChapters& l) {
         l.activity = {"3 1 0 0", "1", "7 1 0 0", "2 1 0 0", "5 2 0 0"};
         l.activity_rows = 3;
       },
       View::activity,
       {{2, 1, 0, 0}, {5, 2, 0, 0}}},
      {"edge loads on an element and an element range",
       [](CheckedDeck& d, LaterChapters&) {
         d.edge_tractions = {"2 0", "9 1 0 0 1.0 0.0 0.0", "-12 2 0 1 2.0 0.5 0.0"};
       },
       View::edge_rows,
       {{9, 1, 0, 0, 1, 0, 0, 0},
        {10, 2, 0, 1, 2, 0.5, 0, 0},
        {11, 2, 0, 1, 2, 0.5, 0, 0},
        {12, 2, 0, 1, 2, 0.5, 0, 0}}},
      {"edge loads on the elements of material 2",
       [](CheckedDeck& d, LaterChapters&) {
         d.edge_tractions = {"1 1", "2 3 0 0 5.0 0.0 0.0"};
       },
       View::edge_rows,
       {{2, 3, 0, 0, 5, 0, 0, 0}, {5, 3, 0, 0, 5, 0, 0, 0}, {8, 3, 0, 0, 5, 0, 0, 0}, {11, 3, 0, 0, 5, 0, 0, 0}}},
      {"edge loads on materials 1 to 3",
       [](CheckedDeck& d, LaterChapters&) {
         d.edge_tractions = {"2 2", "1 1 0 0 1.0 0.0 0.0", "-3 2 0 0 2.0 0.0 0.0"};
       },
       View::edge_rows,
       {{1, 1, 0, 0, 1, 0, 0, 0},
        {2, 2, 0, 0, 2, 0, 0, 0},
        {3, 2, 0, 0, 2, 0, 0, 0},
        {4, 1, 0, 0, 1, 0, 0, 0},
        {5, 2, 0, 0, 2, 0, 0, 0},
        {6, 2, 0, 0, 2, 0, 0, 0},
        {7, 1, 0, 0, 1, 0, 0, 0},
        {8, 2, 0, 0, 2, 0, 0, 0},
        {9, 2, 0, 0, 2, 0, 0, 0},
        {10, 1, 0, 0, 1, 0, 0, 0},
        {11, 2, 0, 0, 2, 0, 0, 0},
        {12, 2, 0, 0, 2, 0, 0, 0}}},
      {"edge loads sorted by element, the rows of one element in their order",
       [](CheckedDeck& d, LaterChapters&) {
         d.edge_tractions = {"3 0", "8 1 0 0 1.0 0.0 0.0", "3 2 0 0 2.0 0.0 0.0", "8 3 0 0 3.0 0.0 0.0"};
       },
       View::edge_rows,
       {{3, 2, 0, 0, 2, 0, 0, 0}, {8, 1, 0, 0, 1, 0, 0, 0}, {8, 3, 0, 0, 3, 0, 0, 0}}},
      {"3000 edge-load rows",
       [](CheckedDeck& d, LaterChapters&) {
         elements_of_material_1(d, 750);
         d.edge_tractions = four_rows_each(0);
       },
       View::edge_row_count,
       {{3000, 3000}}},
      {"3001 edge-load rows",
       [](CheckedDeck& d, LaterChapters&) {
         elements_of_material_1(d, 751);
         d.edge_tractions = four_rows_each(1);
       },
       View::edge_row_count,
       {},
       501,
       "  NUMEST =  3001 is above 3000"},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedDeck deck = kolv::test::twelve_element_deck();
    LaterChapters later;
    c.change(deck, later);
    ASSERT_EQ(run(deck, later), c.stop);
    if (c.stop != 0) {
      EXPECT_EQ(status(), 1);
      EXPECT_EQ(last_message_line(), c.last_message_line);
      continue;
    }
    SolverInput s;
    ASSERT_NO_THROW(s = solver_file());
    EXPECT_EQ(rows_of(s, c.view), c.expected);
  }
}

}  // namespace
