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

using cards::integer_parts;
using cards::reals_of;

// A card of one value, echoed as a count record; returns the value as an integer.
inline int count_card(Reader& r, std::string_view card) {
  cards::read(r, card, 1, 1);
  const int n = cards::ivalue(r, 1);
  put(r, counts, {n});
  return n;
}

// The card that announces a list of elements or nodes: its count n and an integer and three reals
// (defaults 0, 0.0, 1.0E30, 0.0), echoed as a list header record; returns n.
inline int list_header_card(Reader& r, std::string_view card) {
  cards::preset(r, 2, 0.0F);
  cards::preset(r, 3, 0.0F);
  cards::preset(r, 4, 1.0E30F);
  cards::preset(r, 5, 0.0F);
  cards::read(r, card, 1, 5);
  const int n = cards::ivalue(r, 1);
  put(r, list_header, {n, cards::ivalue(r, 2), cards::value(r, 3), cards::value(r, 4), cards::value(r, 5)});
  return n;
}

// The count of the list: 0 when it has no entry (a count of 0 or below).
int list_count(const Reader& r, ListKind kind);

// Returns when the number stands in the list; otherwise the input error of the card group (stop 300).
void CK_CARD12(Reader& r, ListKind kind, std::string_view label, int number);

// The title, x label and y label of each plot, each echoed as a text line.
void text_lines(Reader& r, long long plots, std::string_view group);

using cards::stop_code_of;

// The short forms, IPTYPE 5 to 12, each expanded into the records of its full group.
void read_short_plot_form(Reader& r, int IPTYPE);

}  // namespace kolv::xy
