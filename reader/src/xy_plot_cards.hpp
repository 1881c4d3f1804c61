#pragma once
// What the full X-Y plot groups of chapter 12 and their short forms share: the record layouts, the
// layout-mode echo, the membership check against the output lists of chapter 10 and the text lines.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "card_io.hpp"

namespace kolv::xy {

inline const Format integers("(10(I5,1X))");
inline const Format counts("(20(I5,1X))");
inline const Format list_header("(2(I5,1X),3(E12.5,1X))");
inline const Format step_list("(5(E12.5,1X))");
inline const Format element_list("(10(1X,I6))");
inline const Format setting("(2(I5,1X),2(E12.5,1X))");
inline const Format reals("(10(E12.5,1X))");
inline const Format node_factors("(4(E12.5,1X),(I5,1X),2(E12.5,1X))");
inline const Format step_factors("(3(E12.5,1X),(I5,1X),2(E12.5,1X))");

// Output lists of chapter 10 that the numbers of a plot definition must stand in.
enum ListKind { history_elements = 1, history_nodes = 2, print_steps = 3 };

// Chapter 12's records reach the plotting program unchanged (the preprocessor copies them into
// "PLTXYI.DAT"): they keep their layouts, E12.5 included, not the read-back reals of the rest of the
// checked deck.
// A list without values is an empty record.
inline void put(Reader& r, const Format& format, std::span<const FormatItem> items) {
  if (items.empty()) {
    r.message.record("");
    return;
  }
  for (const std::string& record : format_records(format, items, WriteMode::layout)) r.message.record(record);
}
inline void put(Reader& r, const Format& format, std::initializer_list<FormatItem> items) {
  put(r, format, std::span<const FormatItem>(items.begin(), items.size()));
}

inline std::vector<FormatItem> integer_parts(std::span<const float> values) {
  std::vector<FormatItem> items;
  items.reserve(values.size());
  for (const float v : values) items.emplace_back(cards::int_of(v));
  return items;
}
inline std::vector<FormatItem> reals_of(std::span<const float> values) { return {values.begin(), values.end()}; }

// The count of the list: 0 when it has no entry (a count of 0 or below).
int list_count(const Reader& r, ListKind kind);

// Returns when the number stands in the list; otherwise the input error of the card group (stop 300).
void CK_CARD12(Reader& r, ListKind kind, std::string_view label, int number);

// The title, x label and y label of each plot, each echoed as a text line.
void text_lines(Reader& r, long long plots, std::string_view group);

// The stop code of a card group: its digits run together ("12.10.5-1" gives 121051).
int stop_code_of(std::string_view group);

// The short forms, IPTYPE 5 to 12, each expanded into the records of its full group.
void read_short_plot_form(Reader& r, int IPTYPE);

}  // namespace kolv::xy
