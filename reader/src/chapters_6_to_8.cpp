// Chapter 6 (beams), the count card of chapter 7 and chapter 8 (element activity rows). Trusses are
// not read yet: a deck that gives them stops with an input error that says so.

#include <string>

#include "card_io.hpp"
#include "kolv/debug_trace.hpp"

namespace kolv {

namespace {

using cards::echo;
using cards::ivalue;
using cards::preset;
using cards::value;

const Format integers("(10(I5,1X))");
const Format activity_row("(4(I6,1X))");

[[noreturn]] void not_read_yet(Reader& r, const char* group, const char* what, int stop_code) {
  cards::card_error(r, group, std::string(" ") + what + " are not read by this version", stop_code);
}

}  // namespace

void read_count_cards_6_to_8(Reader& r) {
  read_chapter_6(r);

  cards::read(r, "7.1", 1, 1);
  r.NTRUSS = ivalue(r, 1);
  echo(r, integers, {r.NTRUSS});
  cards::require_count(r, value(r, 1), "7.1", "NTRUSS", 71);
  if (r.NTRUSS != 0) not_read_yet(r, "7.1", "Truss elements (chapter 7)", 71);

  // Chapter 8. Without trusses nothing is generated, so the rows go straight to the checked deck.
  WDEBUG(r.frame, 15.0F, 1);
  preset(r, 2, 0.0F);
  preset(r, 3, 0.0F);
  preset(r, 4, 0.0F);
  cards::read(r, "8.1", 1, 4);
  r.activity_rows = ivalue(r, 1);
  const int counts[4] = {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4)};
  const float given[4] = {value(r, 1), value(r, 2), value(r, 3), value(r, 4)};
  // The row counts are checked after their echo (behind card 8.2 when the rows follow).
  const auto check_counts = [&r, &given] {
    static constexpr const char* names[4] = {"The number of activity rows", "The number of continuum group rows",
                                             "The number of beam group rows", "The number of truss group rows"};
    for (int i = 0; i < 4; ++i) cards::require_count(r, given[i], "8.1", names[i], 81);
  };
  if (r.activity_rows == 0) {
    echo(r, integers, {counts[0], counts[1], counts[2], counts[3]});
    check_counts();
    return;
  }
  cards::read(r, "8.2", 1, 1);
  echo(r, integers, {counts[0], counts[1], counts[2], counts[3]});
  echo(r, integers, {ivalue(r, 1)});
  check_counts();
  WDEBUG(r.frame, 15.01F, 2);
  for (int i = 0; i < r.activity_rows; ++i) {
    cards::read(r, "8.3", 4, 4);
    echo(r, activity_row, {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4)});
  }
  WDEBUG(r.frame, 15.02F, 2);
}

}  // namespace kolv
