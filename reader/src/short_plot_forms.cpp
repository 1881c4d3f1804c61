// The short forms of chapter 12 (IPTYPE 5 to 12): one plot of one element, node or step, or one plot
// over chosen numbers, with fewer cards. Each is expanded into the records of its full group, so the
// checked deck holds groups 1 to 4 only. The step forms take their number list in a compact notation
// with ranges, which SORT_LTYPE turns into the items of cards 12.4.7 and 12.5.7.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "kolv/debug_trace.hpp"
#include "xy_plot_cards.hpp"

namespace kolv {

namespace xy {

namespace {

using cards::ivalue;
using cards::value;

// One value of a list that carries no card, read free-format.
float one_value(Reader& r, std::string_view group) {
  float v = 0.0F;
  read_list(r.frame, r.cards, group, std::span<float>(&v, 1));
  return v;
}

// The last card of a history form: the factors of group 1, or the four node factors followed by NC 0
// and ANGLE 0.0 of group 2 (cards of 4 values, or of 2 to 4 with the last two 1.0 by default).
void history_factors(Reader& r, ListKind kind, const std::string& card, int least_node_values) {
  if (kind == history_elements) {
    cards::read(r, card, 3, 3);
    put(r, reals, {value(r, 1), value(r, 2), value(r, 3)});
    return;
  }
  cards::preset(r, 3, 1.0F);
  cards::preset(r, 4, 1.0F);
  cards::read(r, card, least_node_values, 4);
  put(r, node_factors, {value(r, 1), value(r, 2), value(r, 3), value(r, 4), 0, 0.0F});
}

// IPTYPE 5 and 7: one element or node with curves over time.
void one_number_over_time(Reader& r, ListKind kind, const std::string& p) {
  put(r, counts, {0});
  put(r, list_header, {1, 0, 0.0F, 1.0E30F, 0.0F});
  const int number = cards::int_of(one_value(r, p + ".1"));
  put(r, integers, {number});
  CK_CARD12(r, kind, p + ".1", number);
  const int m = count_card(r, p + ".2");
  for (int i = 0; i < m; ++i) {
    cards::read(r, p + ".3", 1, 1);
    put(r, counts, {1, ivalue(r, 1)});
  }
  history_factors(r, kind, p + ".4", 4);
  text_lines(r, 1, p);
}

// IPTYPE 6 and 8: one plot of one curve pair for chosen elements or nodes.
void curve_pair_of_chosen_numbers(Reader& r, ListKind kind, const std::string& p) {
  put(r, counts, {1});
  const int n = list_header_card(r, p + ".1");
  if (n > 0) {
    const std::span<const float> numbers = cards::list_values(r, n, p + ".1", "The count", p + ".2");
    put(r, integers, integer_parts(r, numbers));
    for (const float v : numbers) CK_CARD12(r, kind, p + ".2", cards::int_of(v));
  }
  put(r, counts, {1});
  cards::read(r, p + ".3", 2, 2);
  put(r, counts, {ivalue(r, 1), ivalue(r, 2)});
  history_factors(r, kind, p + ".4", 2);
  text_lines(r, 1, p);
}

// The step forms' setting card (one real), their number list and their last card.
void step_form_tail(Reader& r, int group, const std::string& p, const std::string& last_card) {
  cards::read(r, p + ".4", 1, 1);
  put(r, setting, {1, 0, value(r, 1)});

  const std::string list_card = p + ".5-1";
  cards::read(r, list_card, 1, 1);
  const int k = ivalue(r, 1);
  SORT_LTYPE(r, k, cards::list_values(r, k, list_card, "The count", list_card), list_card);

  if (group == 3) {
    cards::read(r, last_card, 3, 3);
    put(r, reals, {value(r, 1), value(r, 2), value(r, 3)});
  } else {
    cards::read(r, last_card, 4, 4);
    put(r, step_factors, {value(r, 1), value(r, 2), value(r, 3), 0, 0.0F, value(r, 4)});
  }
  text_lines(r, 1, p);
}

// IPTYPE 9 and 11: one step.
void one_step(Reader& r, int group, const std::string& p, const std::string& last_card) {
  put(r, counts, {0});
  put(r, counts, {1});
  const float step = one_value(r, p + ".1");
  put(r, step_list, {step});
  CK_CARD12(r, print_steps, p + ".1", cards::int_of(step));
  const int m = count_card(r, p + ".2");
  for (int i = 0; i < m; ++i) count_card(r, p + ".3");
  step_form_tail(r, group, p, last_card);
}

// IPTYPE 10 and 12: one plot over chosen steps.
void one_plot_over_chosen_steps(Reader& r, int group, const std::string& p, const std::string& last_card) {
  put(r, counts, {1});
  const int n = count_card(r, p + ".1");
  // The steps are read whatever their count: one line and an empty record for a count of 0 or below.
  const std::span<const float> steps = cards::list_values(r, n, p + ".1", "The count", p + ".2");
  put(r, step_list, reals_of(steps));
  for (const float v : steps) CK_CARD12(r, print_steps, p + ".2", cards::int_of(v));
  put(r, counts, {1});
  count_card(r, p + ".3");
  step_form_tail(r, group, p, last_card);
}

}  // namespace

void read_short_plot_form(Reader& r, int IPTYPE) {
  switch (IPTYPE) {
    case 5:
      WDEBUG(r.frame, 27.06F, 2);
      one_number_over_time(r, history_elements, "12.6");
      break;
    case 6:
      WDEBUG(r.frame, 27.07F, 2);
      curve_pair_of_chosen_numbers(r, history_elements, "12.7");
      break;
    case 7:
      WDEBUG(r.frame, 27.08F, 2);
      one_number_over_time(r, history_nodes, "12.8");
      break;
    case 8:
      WDEBUG(r.frame, 27.09F, 2);
      curve_pair_of_chosen_numbers(r, history_nodes, "12.9");
      break;
    case 9:
      WDEBUG(r.frame, 27.10F, 2);
      one_step(r, 3, "12.10", "12.10.6");
      break;
    case 10:
      WDEBUG(r.frame, 27.11F, 2);
      one_plot_over_chosen_steps(r, 3, "12.11", "12.11.6");
      break;
    case 11:
      WDEBUG(r.frame, 27.13F, 2);
      one_step(r, 4, "12.12", "12.12.8");
      break;
    default:
      WDEBUG(r.frame, 27.12F, 2);
      one_plot_over_chosen_steps(r, 4, "12.13", "12.13.6");
      break;
  }
}

}  // namespace xy

std::vector<NumberListItem> number_list_items(std::span<const float> list, bool& zero_increment) {
  zero_increment = false;
  const std::size_t n = list.size();
  // One entry beyond the list: the increment of a range that closes the list.
  std::vector<float> v(list.begin(), list.end());
  v.push_back(1.0F);

  // Mark the ranges: a negative value closes a range whose first number stands before it and whose
  // increment stands after it; the walk goes on behind the increment.
  std::vector<std::size_t> range_starts;
  for (std::size_t i = 1; i < n; ++i) {
    if (v[i] < 0.0F) {
      range_starts.push_back(i - 1);
      v[i] = -v[i];
      ++i;
    }
  }

  const auto range_item = [&v, &zero_increment](std::size_t at) {
    const long long first = std::llabs(static_cast<long long>(cards::int_of(v[at])));
    const long long last = cards::int_of(v[at + 1]);
    const long long increment = cards::int_of(v[at + 2]);
    NumberListItem item;
    item.kind = NumberListItem::range;
    if (increment == 0) {
      zero_increment = true;
      return item;
    }
    // A last number on the wrong side of the first gives the first number alone.
    const long long count = (last - first) / increment + 1;
    item.values = {first, increment, count < 1 ? 1 : count};
    return item;
  };
  const auto list_item = [&v](std::size_t from, std::size_t to) {
    NumberListItem item;
    item.kind = NumberListItem::list;
    for (std::size_t i = from; i < to; ++i) item.values.push_back(cards::int_of(v[i]));
    return item;
  };

  std::vector<NumberListItem> items;
  if (range_starts.empty()) {
    items.push_back(list_item(0, n));
  } else if (n == 2) {
    v[2] = 1.0F;  // two values: a range with the increment 1
    items.push_back(range_item(0));
  } else if (n == 3) {
    items.push_back(range_item(0));
  } else {
    std::size_t next = 0;  // the first position not yet in an item
    for (const std::size_t start : range_starts) {
      if (next < start) items.push_back(list_item(next, start));
      items.push_back(range_item(start));
      next = std::max(next, start + 3);
    }
    if (next < n) items.push_back(list_item(next, n));
  }
  return items;
}

void SORT_LTYPE(Reader& r, int count, std::span<const float> list, std::string_view card) {
  bool zero_increment = false;
  const std::vector<NumberListItem> items = number_list_items(list, zero_increment);
  if (zero_increment) cards::card_error(r, std::string(card) + " ", " The increment of a range is 0 ", xy::stop_code_of(card));
  static const Format code("(I5)");
  for (const NumberListItem& item : items) {
    std::vector<FormatItem> values(item.values.begin(), item.values.end());
    if (item.kind == NumberListItem::list) {
      xy::put(r, code, {1});
      // A list of a count below 0 holds no value and keeps its count.
      xy::put(r, code, {count < 0 ? static_cast<long long>(count) : static_cast<long long>(item.values.size())});
    } else {
      xy::put(r, code, {2});
    }
    xy::put(r, xy::element_list, values);
  }
  xy::put(r, code, {0});
}

}  // namespace kolv
