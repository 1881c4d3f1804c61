// Beam type 1: sections given zone by zone (material row, layers, depth and width of each of three
// zones) with a point curve of at most five points (BSEC2).

#include <array>

#include "deck/deck_records.hpp"
#include "sections/beam_section_steps.hpp"

namespace kolv {

void BSEC2(Preprocessor& p) {
  const char* const group = "6.4.2.2.1";
  const int count = sections::read_section_count(p, "6.4.2.1");
  BeamSectionTables& t = p.sections;
  for (int i = 0; i < count; ++i) {
    auto [s, r] = sections::read_section_card(p, group);
    const int S = s.S;
    t.real(S, 2) = r[2];
    t.real(S, 3) = r[0];
    t.real(S, 4) = r[1];
    for (int zone = 1; zone <= 3; ++zone) {
      int row = 0;
      int layers = 0;
      float depth = 0.0F;
      float width = 0.0F;
      deck::read(p,
                 zone == 1   ? "6.4.2.2.2-1"
                 : zone == 2 ? "6.4.2.2.2-2"
                             : "6.4.2.2.2-3",
                 {&row, &layers, &depth, &width});
      s.zone(zone, layers, row, depth, width);
    }
    const int points = deck::read_integer(p, "6.4.2.2.3");
    t.integer(S, 12) = points;
    if (points > 0) {
      // More points than the solver holds are rejected before they are read.
      sections::require_curve_points(p, group, S, points);
      t.integer(S, 13) = deck::read_integer(p, "6.4.2.2.4-1");
      for (int k = 1; k <= points; ++k) deck::read_reals(p, "6.4.2.2.4-2", t.pair(S, k));
    }
    sections::check_section(p, group, S);
  }
}

}  // namespace kolv
