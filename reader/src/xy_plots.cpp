// Chapter 12 of the post file: the X-Y plot definitions. Each opens with card 12.1 (its form IPTYPE)
// and the chapter closes with IPTYPE 0. The numbers a definition names are checked against the output
// lists of chapter 10; the echo records are the plotting program's input. When the post file asks
// for no X-Y plot and the default post file was written, its definitions are read instead.

#include <string>
#include <vector>

#include "kolv/debug_trace.hpp"
#include "kolv/file_names.hpp"
#include "xy_plot_cards.hpp"

namespace kolv {

namespace xy {

namespace {

using cards::ivalue;
using cards::value;

constexpr int last_form = 12;

std::string group_line(std::string_view card) { return std::string(card) + " "; }

// The plot group that a form writes.
int plot_group(int IPTYPE) { return IPTYPE <= 4 ? IPTYPE : (IPTYPE - 5) / 2 + 1; }

// The plot selector of a group's first card: 0 one plot per listed number, 1 one plot per curve pair
// or per card of the second count. Any other value leaves the number of text lines undefined.
int selector_card(Reader& r, std::string_view card) {
  cards::read(r, card, 1, 1);
  const int IPLOT = ivalue(r, 1);
  put(r, counts, {IPLOT});
  if (IPLOT != 0 && IPLOT != 1) cards::not_available(r, group_line(card), "IPLOT", IPLOT, stop_code_of(card));
  return IPLOT;
}

// The number of plots of a definition: per listed number (per entry of the chapter-10 list when none
// is listed) for selector 0, per entry of the second count for selector 1.
long long plot_count(const Reader& r, int selector, int listed, int second, ListKind kind) {
  if (selector == 1) return second;
  return listed != 0 ? listed : list_count(r, kind);
}

// Groups 1 and 2: curves over time of history elements or history nodes.
void history_group(Reader& r, ListKind kind) {
  const bool elements = kind == history_elements;
  WDEBUG(r.frame, elements ? 27.02F : 27.03F, 2);
  const std::string p = elements ? "12.2" : "12.3";
  const int IPLOT = selector_card(r, p + ".1");

  const int n = list_header_card(r, p + ".2");
  if (n > 0) {
    const std::string list_card = p + ".3";
    const std::span<const float> numbers = cards::list_values(r, n, p + ".2", "The count", list_card);
    const std::vector<FormatItem> items = integer_parts(r, numbers);
    put(r, integers, items);
    for (const float v : numbers) CK_CARD12(r, kind, list_card, cards::int_of(v));
  }

  const int m = count_card(r, p + ".4");
  for (int i = 0; i < m; ++i) {
    cards::read(r, p + ".5", 2, 2);
    put(r, counts, {ivalue(r, 1), ivalue(r, 2)});
  }
  if (elements) {
    cards::read(r, p + ".6", 3, 3);
    put(r, reals, {value(r, 1), value(r, 2), value(r, 3)});
  } else {
    cards::read(r, p + ".6", 6, 6);
    put(r, node_factors, {value(r, 1), value(r, 2), value(r, 3), value(r, 4), ivalue(r, 5), value(r, 6)});
  }
  text_lines(r, plot_count(r, IPLOT, n, m, kind), p + ".7");
}

// Groups 3 and 4: plots over chosen steps.
void step_group(Reader& r, int group) {
  WDEBUG(r.frame, group == 3 ? 27.04F : 27.05F, 2);
  const std::string p = group == 3 ? "12.4" : "12.5";
  const int selector = selector_card(r, p + ".1");
  const int n = count_card(r, p + ".2");
  if (n > 0) {
    const std::string list_card = p + ".3";
    const std::span<const float> steps = cards::list_values(r, n, p + ".2", "The count", list_card);
    put(r, step_list, reals_of(steps));
    for (const float v : steps) CK_CARD12(r, print_steps, list_card, cards::int_of(v));
  }
  const int m = count_card(r, p + ".4");
  for (int i = 0; i < m; ++i) count_card(r, p + ".5");
  cards::read(r, p + ".6", 3, 3);
  put(r, setting, {ivalue(r, 1), ivalue(r, 2), value(r, 3)});

  // Number lists (code 1) and ranges (code 2) up to the code 0.
  const std::string code_card = p + ".7-1";
  const std::string item_card = p + ".7-2";
  for (;;) {
    const int code = count_card(r, code_card);
    if (code == 0) break;
    if (code == 1) {
      // The list is read whatever its count: one line and an empty record for a count of 0 or below.
      const int k = count_card(r, item_card);
      put(r, element_list, integer_parts(r, cards::list_values(r, k, item_card, "The count", item_card)));
    } else if (code == 2) {
      cards::read(r, item_card, 3, 3);
      put(r, counts, {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3)});
    }
  }

  if (group == 3) {
    cards::read(r, p + ".8", 3, 3);
    put(r, reals, {value(r, 1), value(r, 2), value(r, 3)});
  } else {
    cards::read(r, p + ".8", 6, 6);
    put(r, step_factors, {value(r, 1), value(r, 2), value(r, 3), ivalue(r, 4), value(r, 5), value(r, 6)});
  }
  text_lines(r, plot_count(r, selector, n, m, print_steps), p);
}

// Reads chapter 12 from the default post file's comment-free copy from here on; its first value,
// the closing card 11.1 of its chapter 11, is dropped.
void switch_to_default_post_file(Reader& r) {
  r.cards.close();
  open_copy(r.cards, map_file_name(default_post_copy), r.frame.files, default_post_file, "Post file",
            r.default_post_lines);
  track_echoes(r, r.cards);
  float closing_card = 0.0F;
  read_list(r.frame, r.cards, "11.1", std::span<float>(&closing_card, 1));
}

}  // namespace

int list_count(const Reader& r, ListKind kind) {
  const int n = r.list_counts[static_cast<std::size_t>(kind - 1)];
  return n > 0 ? n : 0;
}

void CK_CARD12(Reader& r, ListKind kind, std::string_view label, int number) {
  const std::vector<int>& list = r.lists[static_cast<std::size_t>(kind - 1)];
  const int n = list_count(r, kind);
  for (int i = 0; i < n && static_cast<std::size_t>(i) < list.size(); ++i) {
    if (list[static_cast<std::size_t>(i)] == number) return;
  }
  static const Format element_message("(' Card Group No: ',A11,/,' Element: ',I5,' is not listed in Card Group 10.5',/)");
  static const Format node_message("(' Card Group No: ',A11,/,' Node: ',I5,' is not listed in Card Group 10.6',/)");
  static const Format step_message("(' Card Group No: ',A11,/,' Step: ',I6,' is not listed in Card Group 10.7',/)");
  std::string field(label.substr(0, std::min<std::size_t>(label.size(), 11)));
  field.resize(11, ' ');
  r.message.write_free({header_52});
  r.message.write(kind == history_elements ? element_message : kind == history_nodes ? node_message : step_message,
                  {field, number});
  end_input_error(r.frame, 4, 300);
}

void text_lines(Reader& r, long long plots, std::string_view group) {
  for (long long p = 0; p < plots; ++p) {
    for (int line = 0; line < 3; ++line) echo_text_line(r.message, cards::text_line(r, group));
  }
}

}  // namespace xy

void read_chapter_12(Reader& r) {
  bool on_default_post_file = false;
  int group = 0;  // the plot group of the last card 12.1
  for (;;) {
    WDEBUG(r.frame, 27.0F, 1);
    cards::read(r, "12.1", 1, 1);
    const int IPTYPE = cards::ivalue(r, 1);
    if (IPTYPE == 0) {
      if (!r.xy_plots && r.default_post && !on_default_post_file) {
        xy::switch_to_default_post_file(r);
        on_default_post_file = true;
        continue;
      }
      xy::put(r, xy::integers, {0});
      return;
    }
    if (IPTYPE >= 1 && IPTYPE <= xy::last_form) group = xy::plot_group(IPTYPE);
    xy::put(r, xy::integers, {group});
    r.xy_plots = true;
    // A negative form would end the chapter without its closing record.
    if (IPTYPE < 0 || IPTYPE > xy::last_form) {
      WDEBUG(r.frame, 27.01F, 2);
      cards::not_available(r, "12.1 ", "IPTYPE", IPTYPE, 1201);
    }
    switch (IPTYPE) {
      case 1:
        xy::history_group(r, xy::history_elements);
        break;
      case 2:
        xy::history_group(r, xy::history_nodes);
        break;
      case 3:
      case 4:
        xy::step_group(r, IPTYPE);
        break;
      default:
        xy::read_short_plot_form(r, IPTYPE);
        break;
    }
  }
}

}  // namespace kolv
