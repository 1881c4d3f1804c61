// Chapters 9 and 10: the body-force card, the material-change histories, the nodal loads with their
// load-time table and the three output lists.

#include <algorithm>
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

void real_card(Reader& r, const char* label, int count) {
  cards::read(r, label, count, count);
  std::vector<FormatItem> items;
  for (int i = 1; i <= count; ++i) items.emplace_back(value(r, i));
  echo(r, reals, items);
}

void histories(Reader& r) {
  WDEBUG(r.frame, 17.0F, 1);
  cards::read(r, "9.2", 1, 1);
  const int h = ivalue(r, 1);
  echo(r, integers, {h});
  // A count below 0 reads no history, as the preprocessor does.
  cards::require_integer_count(r, value(r, 1), "9.2", "The number of histories", 92);
  if (h == 0) return;
  WDEBUG(r.frame, 18.0F, 1);
  for (int i = 0; i < h; ++i) {
    cards::read(r, "9.3.1", 1, 1);
    const int number = ivalue(r, 1);
    echo(r, integers, {number});
    // The programs keep one slot per history number up to the largest: a number is one of 1 to the
    // count of histories, or one that an activity row, a beam section or a beam material names.
    const int bound = std::max({h, r.largest_MCH, r.largest_named_history});
    if (number < 1 || number > bound) {
      cards::line_error(r, "9.3.1",
                        " history number " + std::to_string(number) + " is not in 1 to " + std::to_string(bound), 931);
    }
    r.largest_history = std::max(r.largest_history, number);

    cards::read(r, "9.3.2", 1, 1);
    const int NSTMCH = ivalue(r, 1);
    r.largest_NSTMCH = std::max(r.largest_NSTMCH, NSTMCH);
    echo(r, integers, {NSTMCH});
    if (NSTMCH < 1) cards::card_error(r, "9.3.2 ", " NSTMCH is less than 1 ", 932);
    if (NSTMCH > most_records) cards::card_error(r, "9.3.2 ", " NSTMCH is greater than 10000 ", 932);
    for (int k = 0; k < NSTMCH; ++k) real_card(r, "9.3.3", 3);
  }
}

void chapter_9(Reader& r) {
  WDEBUG(r.frame, 16.0F, 1);
  preset(r, 4, 0.0F);
  preset(r, 5, 0.0F);
  cards::read(r, "9.1", 3, 5);
  const int a = ivalue(r, 4);
  const int b = ivalue(r, 5);
  echo(r, card_9_1, {ivalue(r, 1), value(r, 2), value(r, 3), a, b});
  if (a > 0) real_card(r, "9.1.1", 6);
  if (b > 0) real_card(r, "9.1.2", 6);

  r.largest_history = 0;
  r.largest_NSTMCH = 1;
  if (r.activity_rows != 0) histories(r);
  // A history named by an activity row must be one of chapter 9.
  if (r.largest_MCH > r.largest_history) {
    input_error_lines(r.frame,
                      [&] {
                        std::vector<std::string> lines{std::string(header_52), " ERROR IN CARD GROUP 8.3"};
                        for (std::string& line : place_lines("Data file", r.data_name,
                                                             static_cast<std::size_t>(r.largest_MCH_line),
                                                             " history " + std::to_string(r.largest_MCH) +
                                                                 " is not given in chapter 9")) {
                          lines.push_back(std::move(line));
                        }
                        return lines;
                      }(),
                      8, 100);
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
  for (int i = 0; i < r.NUMSP; ++i) {
    read_list(r.frame, r.cards, "10.4", row);
    items.assign(row.begin(), row.end());
    echo(r, reals, items);
  }
}

void output_list(Reader& r, int which, const char* label, int stop_code) {
  cards::read(r, label, 1, 1);
  const int n = ivalue(r, 1);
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
  read_list(r.frame, r.cards, label, values);
  std::vector<FormatItem> items;
  for (float v : values) {
    list.push_back(cards::int_of(v));
    items.emplace_back(list.back());
  }
  echo(r, integers, items);
}

void chapter_10(Reader& r) {
  WDEBUG(r.frame, 19.0F, 1);
  cards::read(r, "10.1", 1, 1);
  r.NLOAD = ivalue(r, 1);
  r.NUMLH = 0;
  r.NUMSP = 0;
  echo(r, integers, {r.NLOAD});
  if (r.NLOAD != 0) {
    cards::require_count(r, value(r, 1), "10.1", "NLOAD", 101);
    for (int i = 0; i < r.NLOAD; ++i) {
      cards::read(r, "10.2", 4, 4);
      echo(r, nodal_load, {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), value(r, 4)});
    }
    load_time_table(r);
  }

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
