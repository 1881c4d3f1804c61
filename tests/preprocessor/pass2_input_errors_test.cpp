// Decks that the second pass rejects from chapter 5.5 on: load-time curves that the solver would not
// find, values beyond the tables, and plot requests that this version does not read. Each stops with
// the input-error report before any record of the solver input file is written.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pass2_fixture.hpp"

namespace {

using kolv::test::CheckedDeck;
using kolv::test::LaterChapters;
using kolv::test::Pass2Project;

// One rejected deck. The change is applied to a default deck, which has one element and four nodes
// as the expected ranges show. The name is more than a label: the loop reads its start to tell the
// plot case from the others.
struct ErrorCase {
  const char* name;
  std::function<void(CheckedDeck&, LaterChapters&)> change;
  int stop;
  // Matched against the start of a line, so its leading blanks count while padding or text after
  // it does not.
  std::string shown;  // a line that "MESSAGE.INP" shows
};

// Gives the deck one nodal load and one load-time curve, number 1, with two points. The load text
// starts with node, degree of freedom and curve number. The three dimensions must agree with these
// cards, so that the load text or a later change is what stops the run.
void one_load(LaterChapters& l, const std::string& load) {
  l.loads = {"1", load, "1 2", "0.0 0.0", "3.0 1.0"};
  l.NLOAD = 1;
  l.NUMLH = 1;
  l.NUMSP = 2;
}

// The rows start with card 8.1 and the group card, so their number is not the row count; the
// dimension stays 1 whatever is passed.
void activity(LaterChapters& l, std::vector<std::string> rows) {
  l.activity = std::move(rows);
  l.activity_rows = 1;
}

TEST_F(Pass2Project, InputErrorsOfTheLaterChapters) {
  const std::vector<ErrorCase> cases = {
      {"body-force curve without nodal loads",
       [](CheckedDeck&, LaterChapters& l) {
         // The fourth value is ICX. NLOAD stays 0 here, so even a small curve number is rejected.
         l.body_force = {"0 0.0 1.0 2 0", "1.0 2.0 3.0 4.0 0.0 10.0"};
       },
       100, "  ICX = 2 names a load-time curve,"},
      {"edge-load curve without nodal loads",
       [](CheckedDeck& d, LaterChapters&) {
         d.edge_tractions = {"1 0", "1 1 1 0 1.0 0.0 0.0"};
       },
       100, "  but without nodal loads (NLOAD = 0) there is"},
      {"body-force curve above NUMLH",
       [](CheckedDeck&, LaterChapters& l) {
         // The load itself is valid and supplies curve 1, which leaves ICY = 2 just above NUMLH =
         // 1.
         one_load(l, "3 1 1 1.0");
         l.body_force = {"0 0.0 1.0 0 2", "1.0 2.0 3.0 4.0 0.0 10.0"};
       },
       100, "  ICY = 2 names a load-time curve"},
      {"edge-load curve above NUMLH",
       [](CheckedDeck& d, LaterChapters& l) {
         one_load(l, "3 1 1 1.0");
         // KH is the third value of the row, after element and edge.
         d.edge_tractions = {"1 0", "1 1 3 0 1.0 0.0 0.0"};
       },
       100, "  KH = 3 of element 1 names a load-time curve"},
      {"load curve above 100", [](CheckedDeck&, LaterChapters& l) { one_load(l, "3 1 101 1.0"); }, 100,
       "  Load-time curve = 101 is outside 1 to 100"},
      {"load curve above NUMLH", [](CheckedDeck&, LaterChapters& l) { one_load(l, "3 1 2 1.0"); }, 100,
       "  Load 1 names load-time curve 2 above NUMLH = 1"},
      {"load on a node that does not exist", [](CheckedDeck&, LaterChapters& l) { one_load(l, "9 1 1 1.0"); }, 100,
       "  Node = 9 is outside 1 to 4"},
      {"load on degree of freedom 6", [](CheckedDeck&, LaterChapters& l) { one_load(l, "3 6 1 1.0"); }, 100,
       "  Degree of freedom = 6 is outside 1 to 5"},
      {"list value above 300000",
       [](CheckedDeck&, LaterChapters& l) {
         // 300001 is also no element of this deck, yet the expected text is that of the general
         // limit, so this check has to come before the one against the model.
         l.lists = {"1", "300001", "0", "0"};
         l.history_elements = 1;
       },
       100, "  List value 300001 is above 300000"},
      // The history lists are sorted: an entry repeated or outside the model would silence the
      // solver's later entries.
      {"history element 0",
       [](CheckedDeck&, LaterChapters& l) {
         l.lists = {"2", "1 0", "0", "0"};
         l.history_elements = 2;
       },
       100, "  History element 0 is not in 1 to 1"},
      {"history element beyond the elements",
       [](CheckedDeck&, LaterChapters& l) {
         l.lists = {"1", "2", "0", "0"};
         l.history_elements = 1;
       },
       100, "  History element 2 is not in 1 to 1"},
      {"history element twice",
       [](CheckedDeck&, LaterChapters& l) {
         l.lists = {"2", "1 1", "0", "0"};
         l.history_elements = 2;
       },
       100, "  History element 1 is listed twice"},
      {"history node beyond the corner nodes",
       [](CheckedDeck&, LaterChapters& l) {
         // An empty list takes just its count line, so the node list starts at the second entry.
         l.lists = {"0", "2", "5 3", "0"};
         l.history_nodes = 2;
       },
       100, "  History node 5 is not in 1 to 4"},
      {"history node twice",
       [](CheckedDeck&, LaterChapters& l) {
         // The two 4s are apart as given and become neighbours once sorted (2 4 4), so comparing
         // neighbours in input order would miss them.
         l.lists = {"0", "3", "4 2 4", "0"};
         l.history_nodes = 3;
       },
       100, "  History node 4 is listed twice"},
      {"edge 5 of a quadrilateral",
       [](CheckedDeck& d, LaterChapters&) {
         d.edge_tractions = {"1 0", "1 5 0 0 1.0 0.0 0.0"};
       },
       100, "  Element 1 edge 5 is not 1 to 4"},
      {"edge 0 of a quadrilateral",
       [](CheckedDeck& d, LaterChapters&) {
         d.edge_tractions = {"1 0", "1 0 0 0 1.0 0.0 0.0"};
       },
       100, "  Element 1 edge 0 is not 1 to 4"},
      {"edge 4 of a triangle",
       [](CheckedDeck& d, LaterChapters&) {
         // A fourth node of 0 makes the element a triangle. Edge 1 is accepted and edge 4, valid
         // on a quadrilateral, is not.
         d.elements = {"1 1 2 3 0 0 0 0 0 1 1.0 0.0"};
         d.edge_tractions = {"2 0", "1 1 0 0 1.0 0.0 0.0", "1 4 0 0 1.0 0.0 0.0"};
       },
       100, "  Element 1 edge 4 is not 1 to 3 (a triangle)"},
      {"more activity entries than elements",
       [](CheckedDeck&, LaterChapters& l) {
         // Both rows name element 1: entries are counted, not distinct elements, so 2 exceeds 1.
         activity(l, {"2 0 0 0", "1", "1 1 0 0", "1 2 0 0"});
       },
       100, "  The activity rows give more entries than the 1 elements"},
      {"activity row of an element that does not exist",
       [](CheckedDeck&, LaterChapters& l) {
         activity(l, {"1 0 0 0", "1", "5 1 0 0"});
       },
       100, "  Element = 5 is outside 1 to 1"},
      {"more group rows than rows",
       [](CheckedDeck&, LaterChapters& l) {
         activity(l, {"1 2 0 0", "1"});
       },
       100, "  The group rows 2 are more than the 1 rows"},
      {"more than 1000 histories",
       [](CheckedDeck&, LaterChapters& l) {
         // 1001 is above the largest history number 1 as well; the expected text requires the
         // fixed limit to be tested first.
         activity(l, {"1 0 0 0", "1", "1 1 0 1"});
         l.histories = {"1001"};
         l.largest_history = 1;
       },
       100, "  IHTAB = 1001 is above 1000"},
      {"more histories than history numbers",
       [](CheckedDeck&, LaterChapters& l) {
         // Both histories carry number 1 with one record, so two histories meet a largest number
         // of 1.
         activity(l, {"1 0 0 0", "1", "1 1 0 1"});
         l.histories = {"2", "1", "1", "0.0 1.0 1.0", "1", "1", "0.0 1.0 1.0"};
         l.largest_history = 1;
       },
       100, "  IHTAB = 2 is above the largest history number 1"},
      {"edge load on element 0",
       [](CheckedDeck& d, LaterChapters&) {
         d.edge_tractions = {"1 0", "0 1 0 0 1.0 0.0 0.0"};
       },
       100, "  Edge-load element = 0 is outside 1 to 1"},
      {"five edge loads on one element",
       [](CheckedDeck& d, LaterChapters&) {
         d.edge_tractions = {"5 0"};
         // The limit counts rows even when they repeat one edge; a fifth row is the first too
         // many.
         for (int i = 0; i < 5; ++i) d.edge_tractions.push_back("1 1 0 0 1.0 0.0 0.0");
       },
       100, "  Element 1 has more than 4 edge-load rows"},
      {"plot type 9",
       [](CheckedDeck&, LaterChapters& l) {
         l.plots = {"9", "0"};
       },
       100, "  NPTYPE = 9  IS NOT AVAILABLE"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedDeck deck;
    LaterChapters later;
    c.change(deck, later);
    EXPECT_EQ(run(deck, later), c.stop);
    EXPECT_EQ(status(), 1);
    // Shared by the message file and the solver input file, so both must show the same text.
    const auto has_line = [&c](const std::vector<std::string>& lines) {
      for (const std::string& line : lines) {
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind(c.shown, 0) == 0) return true;
      }
      return false;
    };
    EXPECT_TRUE(has_line(message())) << c.shown;
    // The error text is all the solver input file holds; a plot request is read after the solver
    // input is complete, so its error text follows the records.
    const auto written = solver_input();
    // Stops the whole test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(written.empty());
    // Renaming the plot case, or starting another name with "plot", would reverse the next
    // expectation.
    const bool plot_error = std::string(c.name).rfind("plot", 0) == 0;
    // The heading must be in the first line for the other cases and absent from it for the plot
    // case.
    EXPECT_EQ(written.front().find("ERROR IN THE USER INPUT") != std::string::npos, !plot_error);
    EXPECT_TRUE(has_line(written)) << c.shown;
  }
}

}  // namespace
