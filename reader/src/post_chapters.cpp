// Chapters 11 and 12 of the post file. Plot requests and X-Y plots are not read yet: a post file
// that asks for them stops with an input error that says so.

#include "card_io.hpp"
#include "kolv/debug_trace.hpp"

namespace kolv {

namespace {
const Format integers("(10(I5,1X))");
}

void read_closing_cards_11_and_12(Reader& r) {
  r.plot_requests = false;
  r.xy_plots = false;

  WDEBUG(r.frame, 25.0F, 1);
  cards::read(r, "11.1", 1, 3);
  const int NPTYPE = cards::ivalue(r, 1);
  cards::echo(r, integers, {NPTYPE});
  if (NPTYPE > 0) {
    cards::card_error(r, "11.1", " Plot requests (chapter 11) are not read by this version", 111);
  }

  WDEBUG(r.frame, 27.0F, 1);
  cards::read(r, "12.1", 1, 1);
  const int IPTYPE = cards::ivalue(r, 1);
  if (IPTYPE != 0) {
    cards::card_error(r, "12.1", " X-Y plots (chapter 12) are not read by this version", 121);
  }
  cards::echo(r, integers, {0});
}

}  // namespace kolv
