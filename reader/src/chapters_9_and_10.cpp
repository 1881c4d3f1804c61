// Chapters 9 and 10: the body-force card, the material-change histories, the nodal loads with their
// load-time table and the three output lists.

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "card_io.hpp"
#include "kolv/debug_trace.hpp"

namespace kolv {

namespace {

using cards::echo;
using cards::ivalue;
using cards::preset;
using cards::value;

const Format integers("(10(I5,1X))");
const Format reals("(10(E12.5,1X))");
const Format card_9_1("(I5,1X,2(E12.5,1X),2(I5,1X))");
const Format nodal_load("(3(I5,1X),E12.5)");

constexpr int most_records = 10000;
constexpr int history_limit = 1000;     // histories of card 9.2
constexpr int load_curve_limit = 100;   // the curve a nodal load names

void real_card(Reader& r, const char* label, int count) {
  cards::read(r, label, count, count);
  std::vector<FormatItem> items;
  for (int i = 1; i <= count; ++i) items.emplace_back(value(r, i));
  echo(r, reals, items);
}

// The points of a history: steps ascending (the lookup interpolates between neighbours), factors
// on the modulus and the weight not below 0.
void history_point(Reader& r, int k, float& step_before) {
  real_card(r, "9.3.3", 3);
  if (k > 0) cards::real_where(r, 1, "Step", value(r, 1) > step_before, "above the point before");
  step_before = value(r, 1);
  cards::real_where(r, 2, "Value 1", value(r, 2) >= 0.0F, "0 or above");
  cards::real_where(r, 3, "Value 2", value(r, 3) >= 0.0F, "0 or above");
}

void histories(Reader& r) {
  WDEBUG(r.frame, 17.0F, 1);
  cards::read(r, "9.2", 1, 1);
  const int h = cards::int_of(value(r, 1));
  echo(r, integers, {h});
  // A count below 0 reads no history, as the preprocessor does; the tables hold 1000.
  cards::require_integer_count(r, value(r, 1), "9.2", "The number of histories", 92);
  cards::integer_at_most(r, 1, "The number of histories", history_limit);
  if (h == 0) return;
  WDEBUG(r.frame, 18.0F, 1);
  for (int i = 0; i < h; ++i) {
    cards::read(r, "9.3.1", 1, 1);
    const int number = ivalue(r, 1);
    echo(r, integers, {number});
    // The programs keep one slot per history number up to the largest: a number is one of 1 to the
    // count of histories, or one that an activity row, a beam section or a beam material names; a
    // second history of a number would replace the first.
    const int bound = std::max({h, r.largest_MCH, r.largest_named_history});
    if (number < 1 || number > bound) {
      cards::line_error(r, "9.3.1",
                        " history number " + std::to_string(number) + " is not in 1 to " + std::to_string(bound), 931);
    }
    if (static_cast<std::size_t>(number) >= r.history_given.size()) {
      r.history_given.resize(static_cast<std::size_t>(number) + 1, false);
    }
    if (r.history_given[static_cast<std::size_t>(number)]) {
      cards::line_error(r, "9.3.1", " history number " + std::to_string(number) + " is given twice", 931);
    }
    r.history_given[static_cast<std::size_t>(number)] = true;
    r.largest_history = std::max(r.largest_history, number);

    cards::read(r, "9.3.2", 1, 1);
    const int NSTMCH = ivalue(r, 1);
    r.largest_NSTMCH = std::max(r.largest_NSTMCH, NSTMCH);
    echo(r, integers, {NSTMCH});
    if (NSTMCH < 1) cards::card_error(r, "9.3.2 ", " NSTMCH is less than 1 ", 932);
    if (NSTMCH > most_records) cards::card_error(r, "9.3.2 ", " NSTMCH is greater than 10000 ", 932);
    float step_before = 0.0F;
    for (int k = 0; k < NSTMCH; ++k) history_point(r, k, step_before);
  }
}

// Every history that an activity row, a beam section or a beam material names is one of chapter
// 9: the message names the first card that names it.
void check_named_histories(Reader& r) {
  for (const auto& [number, named] : r.named_histories) {
    if (static_cast<std::size_t>(number) < r.history_given.size() && r.history_given[static_cast<std::size_t>(number)]) {
      continue;
    }
    std::vector<std::string> lines{std::string(header_52), " ERROR IN CARD GROUP " + named.group};
    for (std::string& line : place_lines(named.place.label, named.place.name, named.place.line,
                                         " history " + std::to_string(number) + " is not given in chapter 9")) {
      lines.push_back(std::move(line));
    }
    if (r.activity_rows == 0) lines.emplace_back(" Chapter 9 holds histories only with activity rows (8.1)");
    input_error_lines(r.frame, lines, lines.size(), 100);
  }
}

// A body-force profile: V1 below X1, V2 to V3 from X1 to X2, V4 above X2.
void profile_card(Reader& r, const char* label) {
  real_card(r, label, 6);
  cards::real_where(r, 6, "X2", value(r, 6) >= value(r, 5), "X1 or above");
}

void chapter_9(Reader& r) {
  WDEBUG(r.frame, 16.0F, 1);
  preset(r, 4, 0.0F);
  preset(r, 5, 0.0F);
  cards::read(r, "9.1", 3, 5);
  const int a = ivalue(r, 4);
  const int b = ivalue(r, 5);
  echo(r, card_9_1, {ivalue(r, 1), value(r, 2), value(r, 3), a, b});
  // The curves of the two body-force terms: 0 for none, or a curve of the load-time table.
  for (const auto& [n, name] : {std::pair{4, "ICX"}, std::pair{5, "ICY"}}) {
    const int curve = cards::integer_at_least(r, n, name, 0);
    if (curve > 0) r.named_curves.try_emplace(curve, NamedNumber{"9.1", name, cards::last_place(r)});
  }
  if (a > 0) profile_card(r, "9.1.1");
  if (b > 0) profile_card(r, "9.1.2");

  r.largest_history = 0;
  r.largest_NSTMCH = 1;
  r.history_given.clear();
  if (r.activity_rows != 0) histories(r);
  check_named_histories(r);
}

// Every load-time curve that an edge load, the body force or a nodal load names is a curve of the
// table of card 10.3, which the programs read only with the nodal loads: the message names the
// first card that names it.
void check_named_curves(Reader& r) {
  for (const auto& [curve, named] : r.named_curves) {
    if (r.NLOAD >= 1 && curve <= r.NUMLH) continue;
    const std::string shown = std::to_string(curve);
    if (r.NLOAD < 1) {
      cards::card_error_at(r, named.place, named.group,
                           {" " + named.name + " = " + shown + " names a load-time curve, but without",
                            " nodal loads (NLOAD = 0) there is no load-time table"},
                           100);
    }
    cards::out_of_range(r, named.place, named.group, named.name, shown, "in 1 to NUMLH = " + std::to_string(r.NUMLH),
                        cards::stop_code_of(named.group));
  }
}

void load_time_table(Reader& r) {
  cards::read(r, "10.3", 2, 2);
  r.NUMLH = ivalue(r, 1);
  r.NUMSP = ivalue(r, 2);
  echo(r, integers, {r.NUMLH, r.NUMSP});
  if (r.NUMLH < 1) cards::card_error(r, "10.3 ", " NUMLH is less than 1 ", 103);
  if (r.NUMSP < 1) cards::card_error(r, "10.3 ", " NUMSP is less than 1 ", 103);
  // A row is one time and one value per curve, read into the value array.
  if (r.NUMLH >= static_cast<int>(value_array_size)) {
    cards::card_error(r, "10.3 ", " NUMLH is greater than " + std::to_string(value_array_size - 1) + " ", 100);
  }
  const auto row_size = static_cast<std::size_t>(r.NUMLH) + 1;
  std::span<float> row(r.frame.values.data(), row_size);
  std::vector<FormatItem> items;
  items.reserve(row_size);
  float time_before = 0.0F;
  for (int i = 0; i < r.NUMSP; ++i) {
    const std::size_t first = r.cards.record_number();
    read_list(r.frame, r.cards, "10.4", row);
    items.assign(row.begin(), row.end());
    echo(r, reals, items);
    // The curves are interpolated between neighbouring times: each time above the one before.
    if (i > 0 && !(row[0] > time_before)) {
      cards::out_of_range(r, cards::list_entry_places(r.cards, first, 1).front(), "10.4", "Time",
                          cards::value_text(row[0]), "above the row before", 104);
    }
    time_before = row[0];
  }
}

// What a list of chapter 10 holds: its entries' name, and whether a number is one of the model.
struct ListKind {
  const char* entry;   // "History element", ...
  const char* within;  // the range in the message
};

// Whether the number is an entry the list may hold: an element of the mesh, a node of the mesh, a
// step of the run.
bool list_holds(const Reader& r, int which, int number) {
  const auto k = static_cast<std::size_t>(number);
  switch (which) {
    case 0:
      return number >= 1 && k <= element_kind_capacity && r.element_given[k - 1];
    case 1:
      return number >= 1 && number <= r.NUMNP && k < r.node_given.size() && r.node_given[k];
    default:
      return number >= 1 && number <= r.NSTEP;
  }
}

void output_list(Reader& r, int which, const char* label, int stop_code) {
  cards::read(r, label, 1, 1);
  const int n = cards::int_of(value(r, 1));
  r.list_counts[static_cast<std::size_t>(which)] = n;
  echo(r, integers, {n});
  // A count of 0 or below: no list; the count reaches "KEYDIM.TMP" as given.
  cards::require_integer_count(r, value(r, 1), label, "The number of list entries", stop_code);
  std::vector<int>& list = r.lists[static_cast<std::size_t>(which)];
  list.clear();
  if (n <= 0) return;
  if (n > list_capacity) {
    cards::card_error(r, label, " The list holds more than 500 entries ", 100);
  }
  std::span<float> values(r.frame.values.data(), static_cast<std::size_t>(n));
  const std::size_t first = r.cards.record_number();
  read_list(r.frame, r.cards, label, values);
  const std::vector<cards::CardPlace> places = cards::list_entry_places(r.cards, first, values.size());
  list = cards::integer_entries(r, values, label, places);
  std::vector<FormatItem> items(list.begin(), list.end());
  echo(r, integers, items);
  // Each entry once, and one of the model: the solver walks the sorted list along the elements,
  // nodes or steps, and an entry out of step would silence the rest of the list.
  static constexpr ListKind kinds[3] = {{"History element", "an element of the mesh"},
                                        {"History node", "a node of the mesh"},
                                        {"Print step", "a step of the run"}};
  const ListKind& kind = kinds[which];
  std::vector<bool> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int number = list[i];
    const std::string within =
        which == 2 ? "in 1 to NSTEP = " + std::to_string(r.NSTEP) : std::string(kind.within);
    if (!list_holds(r, which, number)) {
      cards::out_of_range(r, places[i], label, kind.entry, std::to_string(number), within, stop_code);
    }
    const auto k = static_cast<std::size_t>(number);
    if (k >= seen.size()) seen.resize(k + 1, false);
    if (seen[k]) {
      cards::card_error_at(r, places[i], label, {" " + std::string(kind.entry) + " " + std::to_string(number) +
                                                 " is listed twice "}, stop_code);
    }
    seen[k] = true;
  }
}

void chapter_10(Reader& r) {
  WDEBUG(r.frame, 19.0F, 1);
  cards::read(r, "10.1", 1, 1);
  r.NLOAD = cards::int_of(value(r, 1));
  r.NUMLH = 0;
  r.NUMSP = 0;
  echo(r, integers, {r.NLOAD});
  if (r.NLOAD != 0) {
    cards::require_count(r, value(r, 1), "10.1", "NLOAD", 101);
    for (int i = 0; i < r.NLOAD; ++i) {
      cards::read(r, "10.2", 4, 4);
      echo(r, nodal_load, {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), value(r, 4)});
      // A node of the mesh (under the quadratic flag also a mid-side node that the preprocessor
      // makes, numbered after them), a freedom of the node codes, a curve of the table.
      if (r.quadratic == 0) {
        cards::integer_in(r, 1, "Node", 1, r.NUMNP);
      } else {
        cards::integer_at_least(r, 1, "Node", 1);
      }
      cards::integer_in(r, 2, "Freedom", 1, 5);
      const int curve = cards::integer_in(r, 3, "Curve", 1, load_curve_limit);
      r.named_curves.try_emplace(curve, NamedNumber{"10.2", "Curve", cards::last_place(r)});
    }
    load_time_table(r);
  }
  check_named_curves(r);

  WDEBUG(r.frame, 20.0F, 1);
  output_list(r, 0, "10.5.1", 1051);
  WDEBUG(r.frame, 21.0F, 1);
  output_list(r, 1, "10.6.1", 1061);
  output_list(r, 2, "10.7.1", 1071);
  WDEBUG(r.frame, 22.0F, 1);
}

}  // namespace

void read_chapters_9_and_10(Reader& r) {
  chapter_9(r);
  chapter_10(r);
}

}  // namespace kolv
