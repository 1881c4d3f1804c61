// Chapter 11 of the post file: the plot requests. Each request opens with card 11.1 (its plot type
// NPTYPE) and the chapter closes with NPTYPE 0. The reader checks counts, codes and limits and echoes
// every card in a fixed layout; the preprocessor's plot writers read the echo back in the same order.

#include <string>
#include <vector>

#include "card_io.hpp"
#include "kolv/debug_trace.hpp"

namespace kolv {

namespace {

using cards::card_error;
using cards::echo;
using cards::integer_parts;
using cards::ivalue;
using cards::not_available;
using cards::reals_of;
using cards::value;

const Format integers("(10(I5,1X))");
const Format element_list("(10(1X,I6))");
const Format reals("(10(E12.5,1X))");
const Format step_record("(I5,1X,2(E12.5,1X),2(I5,1X))");
const Format contour_settings("(E12.5,1X,3(I5,1X),2(E12.5,1X))");
const Format block_count("(4(I5,1X),4(E12.5,1X))");

constexpr int last_plot_type = 7;
constexpr int label_columns = 80;  // the plot writers read a label line as 80 columns
constexpr int group_limit = 330;   // groups of a beam or truss plot, and members of a group
constexpr int stress_state_limit = 10;
constexpr std::string_view optional_plot_marker = " $ADDEDOPTIONALPLOT$";
constexpr const char* optional_plot_group = "11.2 OPTIONAL PLOT";

std::string group_line(std::string_view card) { return std::string(card) + " "; }

// A card of exactly one value, echoed as an integer record; returns the value as an integer.
int one_value_card(Reader& r, std::string_view card) {
  cards::read(r, card, 1, 1);
  const int v = ivalue(r, 1);
  echo(r, integers, {v});
  return v;
}

// A card of exactly n values, echoed as one integer record of their integer parts.
void integer_card(Reader& r, std::string_view card, int n) {
  cards::read(r, card, n, n);
  std::vector<FormatItem> items;
  for (int i = 1; i <= n; ++i) items.emplace_back(ivalue(r, i));
  echo(r, integers, items);
}

void title_line(Reader& r, std::string_view group) { echo_text_line(r.message, cards::text_line(r, group)); }

// The unit card and, for IUNIT 3, each label: its length card and its label line, of which the
// first N columns are echoed (one blank for N 0, an empty record for N below 0).
void unit_and_labels(Reader& r, std::string_view unit_card, int unit_stop,
                     std::initializer_list<std::string_view> label_cards) {
  const int IUNIT = one_value_card(r, unit_card);
  if (IUNIT < 1 || IUNIT > 4) not_available(r, group_line(unit_card), "IUNIT", IUNIT, unit_stop);
  if (IUNIT != 3) return;
  for (const std::string_view card : label_cards) {
    const int N = one_value_card(r, card);
    if (N > label_columns) card_error(r, group_line(card), " The label length is greater than 80 ", 100);
    const std::string line = cards::text_line(r, card);
    if (N > 0) {
      r.message.record(std::string_view(line).substr(0, static_cast<std::size_t>(N)));
    } else {
      r.message.record(N == 0 ? " " : "");
    }
  }
}

// The step card (NLSTEP and the plot factor) and its list of NLSTEP steps.
void step_card(Reader& r, std::string_view card, int stop_code) {
  cards::read(r, card, 2, 2);
  const int NLSTEP = ivalue(r, 1);
  echo(r, step_record, {NLSTEP, value(r, 2)});
  if (NLSTEP < 1) card_error(r, group_line(card), " NLSTEP is less than 1 ", stop_code);
  echo(r, reals, reals_of(cards::list_values(r, NLSTEP, card, "NLSTEP", card)));
}

// n cards of four values each.
void counted_cards(Reader& r, int n, std::string_view card) {
  for (int i = 0; i < n; ++i) integer_card(r, card, 4);
}

// A count card and, when it is above 0, that many element numbers.
void counted_list(Reader& r, std::string_view card) {
  const int N = one_value_card(r, card);
  if (N <= 0) return;
  echo(r, element_list, integer_parts(r, cards::list_values(r, N, card, "The count", card)));
}

void mesh_plot(Reader& r) {
  WDEBUG(r.frame, 26.02F, 2);
  title_line(r, "11.2.1");
  unit_and_labels(r, "11.2.2", 1121, {"11.2.3"});
  const int IMODE = one_value_card(r, "11.2.4");
  if (IMODE > 4) not_available(r, "11.2.4  ", "IMODE", IMODE, 1124);
  counted_cards(r, one_value_card(r, "11.2.5"), "11.2.6");

  // The optional-plot block, or the next card 11.1 read again.
  std::string line;
  if (!r.cards.read_card(line)) {
    ReadResult end;
    end.status = ReadStatus::end_of_file;
    read_error(r.frame, r.cards, "11.1", end);
  }
  if (std::string_view(line).substr(0, optional_plot_marker.size()) != optional_plot_marker) {
    r.cards.backspace();
    return;
  }
  r.message.record(optional_plot_marker);
  float K = 0.0F;
  read_list(r.frame, r.cards, optional_plot_group, std::span<float>(&K, 1));
  if (!cards::integer_value(K)) {
    cards::out_of_range(r, cards::place_of(r.cards), optional_plot_group, "Lines", cards::value_text(K),
                        cards::integer_range, 300);
  }
  const int lines = cards::int_of(K);
  echo(r, block_count, {lines});
  for (int i = 0; i < lines; ++i) r.message.record(cards::text_line(r, optional_plot_group));
}

void principal_stress_plot(Reader& r) {
  WDEBUG(r.frame, 26.03F, 2);
  title_line(r, "11.3.1");
  unit_and_labels(r, "11.3.2", 1131, {"11.3.3-1", "11.3.3-3"});
  step_card(r, "11.3.4", 1134);
  cards::read(r, "11.3.5", 5, 5);
  const int n = ivalue(r, 1);
  echo(r, integers, {n, ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), ivalue(r, 5)});
  counted_cards(r, n, "11.3.6");
  counted_list(r, "11.3.7");
}

void deformed_shape_plot(Reader& r) {
  WDEBUG(r.frame, 26.04F, 2);
  title_line(r, "11.4.1");
  unit_and_labels(r, "11.4.2", 1141, {"11.4.3-1"});
  step_card(r, "11.4.4", 1144);
  for (;;) {
    cards::read(r, "11.4.5-1", 2, 2);
    const int ITYPE = ivalue(r, 1);
    echo(r, integers, {ITYPE, ivalue(r, 2)});
    switch (ITYPE) {
      case 0:
        return;
      case 1:
        integer_card(r, "11.4.5-2", 5);
        break;
      case 2: {
        // The list is read even for a count of 0 or below: one line, no value, an empty record.
        const int M = one_value_card(r, "11.4.5-2");
        echo(r, integers, integer_parts(r, cards::list_values(r, M, "11.4.5-2", "The count", "11.4.5-2")));
        break;
      }
      default:
        not_available(r, "", "ITYPE", ITYPE, 1145);
    }
  }
}

// What sets the beam plot and the truss plot apart: their cards, names, limits and stop codes.
struct MemberPlot {
  const char* prefix;  // "11.5" or "11.6"
  float checkpoint;
  int unit_stop;
  int step_stop;
  const char* NTS;     // the plot-kind count NBTS or NTTS and its largest value
  int NTS_limit;
  int NTS_stop;
  const char* GROUP;   // NBGROUP or NTGROUP
  int GROUP_stop;
  const char* LIST;    // NBLIST or NTLIST
  int LIST_stop;
  const char* MEMBERS;  // MBEAM or MTRUS
  int MEMBERS_stop;
};

constexpr MemberPlot beam_plot{"11.5", 26.05F, 1152, 1154, "NBTS", 9, 1155, "NBGROUP", 1156, "NBLIST", 11571, "MBEAM", 11573};
constexpr MemberPlot truss_plot{"11.6", 26.06F, 1162, 1164, "NTTS", 3, 1165, "NTGROUP", 1166, "NTLIST", 1167, "MTRUS", 11673};

void member_plot(Reader& r, const MemberPlot& plot) {
  WDEBUG(r.frame, plot.checkpoint, 2);
  const std::string p = plot.prefix;
  const auto card = [&p](const char* rest) { return p + rest; };
  const auto limit_error = [&r](const std::string& group, const char* name, const char* what, int stop_code) {
    card_error(r, group_line(group), std::string(" ") + name + what, stop_code);
  };
  title_line(r, card(".1"));
  unit_and_labels(r, card(".2"), plot.unit_stop, {card(".3-1"), card(".3-3")});
  step_card(r, card(".4"), plot.step_stop);
  const int NTS = one_value_card(r, card(".5"));
  if (NTS < 1 || NTS > plot.NTS_limit) not_available(r, group_line(card(".5")), plot.NTS, NTS, plot.NTS_stop);
  const int groups = one_value_card(r, card(".6"));
  if (groups < 1) limit_error(card(".6"), plot.GROUP, " is less than 1 ", plot.GROUP_stop);
  if (groups > group_limit) limit_error(card(".6"), plot.GROUP, " is greater than 330 ", plot.GROUP_stop);
  for (int g = 0; g < groups; ++g) {
    const int list = one_value_card(r, card(".7.1"));
    if (list > 1) not_available(r, group_line(card(".7.1")), plot.LIST, list, plot.LIST_stop);
    if (list == 0) {
      integer_card(r, card(".7.2"), 2);
      continue;
    }
    const int members = one_value_card(r, card(".7.3"));
    if (members < 1) limit_error(card(".7.3"), plot.MEMBERS, " is less than 1 ", plot.MEMBERS_stop);
    if (members > group_limit) limit_error(card(".7.3"), plot.MEMBERS, " is greater than 330 ", plot.MEMBERS_stop);
    echo(r, integers, integer_parts(r, cards::list_values(r, members, card(".7.3"), plot.MEMBERS, card(".7.3"))));
  }
  counted_list(r, card(".8"));
}

void contour_plot(Reader& r) {
  WDEBUG(r.frame, 26.07F, 2);
  title_line(r, "11.7.1");
  unit_and_labels(r, "11.7.2", 1172, {"11.7.3-1", "11.7.3-3"});
  step_card(r, "11.7.4", 1174);
  const int NCTS = one_value_card(r, "11.7.5");
  if (NCTS < 2 || NCTS > 29) not_available(r, "11.7.5 ", "NCTS", NCTS, 1175);
  cards::read(r, "11.7.6", 6, 6);
  echo(r, contour_settings, {value(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), value(r, 5), value(r, 6)});
  // The plot writers take a negative count in this place for an element list: not a count of cards.
  const int n = one_value_card(r, "11.7.7");
  if (n < 0) card_error(r, "11.7.7 ", " The count is less than 0 ", 1177);
  counted_cards(r, n, "11.7.8");
  counted_list(r, "11.7.9");
}

// A stress-state request, echoed in the contour plot's record sequence with fixed settings.
void stress_state_plot(Reader& r) {
  WDEBUG(r.frame, 26.08F, 2);
  title_line(r, "11.8.1");
  echo(r, integers, {3});
  echo(r, integers, {3});
  r.message.write_free({" M "});
  const std::string label = cards::text_line(r, "11.8.2");
  const int L = DBLANK(label);
  if (L > 0) {
    echo(r, integers, {L});
    r.message.record(label);
  } else {
    echo(r, integers, {13});
    r.message.write_free({"(StressUnit) "});
  }

  cards::read(r, "11.8.3", 1, 1);
  const int NLSTEP = ivalue(r, 1);
  echo(r, step_record, {NLSTEP, 0.0F});
  if (NLSTEP < 1 || NLSTEP > stress_state_limit) {
    card_error(r, "11.8.3 ", " NLSTEP should be greater than 0 and less than 11 ", 1183);
  }
  echo(r, reals, reals_of(cards::list_values(r, NLSTEP, "11.8.3", "NLSTEP", "11.8.3")));
  echo(r, integers, {29});
  echo(r, contour_settings, {0.0F, 0, 0, 0, 0.0F, 0.0F});

  cards::read(r, "11.8.4", 1, 1);
  const int NUMNEL = ivalue(r, 1);
  echo(r, integers, {-static_cast<long long>(NUMNEL)});
  if (NUMNEL < 1 || NUMNEL > stress_state_limit) {
    card_error(r, "11.8.4 ", " NUMNEL should be greater than 0 and less than 11 ", 1184);
  }
  echo(r, element_list, integer_parts(r, cards::list_values(r, NUMNEL, "11.8.4", "NUMNEL", "11.8.4")));
  echo(r, integers, {0});
}

}  // namespace

void read_chapter_11(Reader& r) {
  r.plot_requests = false;
  r.xy_plots = false;
  for (;;) {
    WDEBUG(r.frame, 25.0F, 1);
    cards::read(r, "11.1", 1, 3);
    const int NPTYPE = ivalue(r, 1);
    echo(r, integers, {NPTYPE});
    if (NPTYPE == 0) return;
    WDEBUG(r.frame, 26.0F, 1);
    r.plot_requests = true;
    // A negative type would end the chapter here while the preprocessor stops on it.
    if (NPTYPE < 0 || NPTYPE > last_plot_type) {
      WDEBUG(r.frame, 26.01F, 2);
      not_available(r, "11.1 ", "NPTYPE", NPTYPE, 1101);
    }
    switch (NPTYPE) {
      case 1:
        mesh_plot(r);
        break;
      case 2:
        principal_stress_plot(r);
        break;
      case 3:
        deformed_shape_plot(r);
        break;
      case 4:
        member_plot(r, beam_plot);
        break;
      case 5:
        member_plot(r, truss_plot);
        break;
      case 6:
        contour_plot(r);
        break;
      default:
        stress_state_plot(r);
        break;
    }
  }
}

}  // namespace kolv
