// The element ranges of continuum elements, beams and trusses, and the element total.

#include "preprocessor/element_ranges.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include "deck/chapters.hpp"
#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"
#include "preprocessor/midside_nodes.hpp"

namespace kolv {

ElementRanges element_ranges(const ElementNumbers& n) {
  const bool continuum = n.NC != 0;
  const bool beams = n.NB != 0;
  const bool trusses = n.NT != 0;
  ElementRanges r;
  if (continuum) r.NC = beams ? n.BMIN - 1 : trusses ? n.TMIN - 1 : n.CMAX;
  if (beams) {
    if (continuum) {
      r.NB = trusses ? n.TMIN - n.BMIN : n.BMAX - n.BMIN + 1;
    } else {
      r.NB = trusses ? n.TMIN - 1 : n.BMAX;
    }
  }
  if (trusses) r.NT = continuum || beams ? n.TMAX - n.TMIN + 1 : n.TMAX;
  return r;
}

void mark_inactive_elements(std::span<std::int16_t> kinds, const ElementRanges& r) {
  if (r.NC < 0 || r.NB < 0 || r.NT < 0 || r.total() >= static_cast<std::int64_t>(kinds.size())) {
    throw std::out_of_range("element ranges up to " + std::to_string(r.total()) + " outside the element kinds");
  }
  const auto mark = [&kinds](std::int64_t first, std::int64_t last, std::int16_t kind) {
    for (std::int64_t e = first; e <= last; ++e) {
      std::int16_t& k = kinds[static_cast<std::size_t>(e)];
      if (k == 0) k = kind;
    }
  };
  mark(1, r.NC, -1);
  mark(r.NC + 1, r.NC + r.NB, -2);
  mark(r.NC + r.NB + 1, r.total(), -3);
}

namespace {

// Continuum elements come first, beams after them and trusses last: a number given to one kind must
// not lie in the range of a later kind, and the continuum range must fit the element reals.
void check_kinds_in_order(Preprocessor& p, const ElementRanges& r) {
  const ElementNumbers& n = p.numbers;
  if (n.NC != 0 && n.CMAX > r.NC) {
    deck::error(p, "5.4", deck::free_text({" Continuum element", n.CMAX, "lies above the continuum range 1 to", r.NC}));
  }
  if (n.NB != 0 && n.BMAX > r.NC + r.NB) {
    deck::error(p, "6.5", deck::free_text({" Beam element", n.BMAX, "lies above the beam range", r.NC + 1, "to",
                                           r.NC + r.NB}));
  }
  if (r.NC > p.continuum_capacity()) {
    deck::error(p, "5.4", deck::free_text({" The continuum range 1 to", r.NC, "holds more than the",
                                           p.continuum_capacity(), "continuum elements of card 5.1"}));
  }
}

}  // namespace

void settle_element_ranges(Preprocessor& p) {
  deck::checkpoint(p, 8.0F);
  const ElementRanges r = element_ranges(p.numbers);
  check_kinds_in_order(p, r);
  mark_inactive_elements(p.arrays.element_kinds, r);
  p.ranges = r;
  p.main.NCONT = static_cast<int>(r.NC);
  p.NBEAM = static_cast<int>(r.NB);
  p.NTRUSS = static_cast<int>(r.NT);

  if (p.main.pass == 0 && p.q == 1 && p.main.NMID >= 1) write_midside_nodes(p);

  deck::checkpoint(p, 8.03F);
  if (r.total() > element_limit) {
    deck::checkpoint(p, 8.04F);
    // The ranges end at the highest element number: its card is the one to mend.
    const ElementNumbers& n = p.numbers;
    deck::errors_from_records(p, true);
    deck::errors_from_record(p, n.highest_record);
    const std::vector<std::string> lines = {
        std::string(header_52), std::string(" ERROR IN CARD GROUP ") + n.highest_group,
        " MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO " + std::to_string(element_limit) + " ",
        " Element " + std::to_string(n.highest) + " makes the element ranges 1 to " + std::to_string(r.total())};
    input_error_lines(p.frame, lines, lines.size(), 100);
  }
}

}  // namespace kolv
