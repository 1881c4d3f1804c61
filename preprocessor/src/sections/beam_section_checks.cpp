// The limits of a beam section: the section numbers the tables hold, the equivalent sections that
// cannot be formed, and what the solver can read of a finished section.

#include <cmath>
#include <string>
#include <vector>

#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"
#include "sections/beam_section_steps.hpp"

namespace kolv::sections {

namespace {

// Scans the full curve capacity, not just the points in use. This works because start_section sets
// the section's reals and curve pairs to zero, so places that were not filled still count as
// finite.
bool all_finite(const BeamSectionTables& t, int S) {
  bool finite = std::isfinite(t.flag(S)) && std::isfinite(t.first_limit(S)) && std::isfinite(t.second_limit(S));
  for (int w = 1; w <= section_real_words; ++w) finite = finite && std::isfinite(t.real(S, w));
  for (int k = 1; k <= curve_pair_capacity; ++k) {
    finite = finite && std::isfinite(t.pair(S, k)[0]) && std::isfinite(t.pair(S, k)[1]);
  }
  return finite;
}

// A bar curve whose points are all (0, 0) carries no bar: a shell strip (beam condition code 0)
// then reads no bar material.
bool curve_is_empty(const BeamSectionTables& t, int S, int points) {
  // Stops at the first point with a nonzero coordinate; with points = 0 the loop does not run and
  // the curve counts as empty.
  for (int k = 1; k <= points; ++k) {
    if (t.pair(S, k)[0] != 0.0F || t.pair(S, k)[1] != 0.0F) return false;
  }
  return true;
}

}  // namespace

void section_error(Preprocessor& p, const char* group, int S, const std::string& what) {
  deck::error(p, group, " Section " + std::to_string(S) + " " + what);
}

// The message spells out the limit as text, so it has to change together with solver_curve_points.
void require_curve_points(Preprocessor& p, const char* group, int S, int points) {
  if (points > solver_curve_points) {
    section_error(p, group, S, "has " + std::to_string(points) + " points: at most 5 are allowed");
  }
}

int read_section_count(Preprocessor& p, const char* group) {
  const int count = deck::read_integer(p, group);
  deck::require_in_range(p, group, "Number of sections", count, 0, section_capacity);
  BeamSectionTables& t = p.sections;
  // The stored count becomes the upper bound that start_section applies to section numbers, so the
  // count card must be read before the section cards.
  t.count = count;
  return count;
}

Section start_section(Preprocessor& p, const char* group, int S) {
  BeamSectionTables& t = p.sections;
  // Checked before the index S - 1 is formed, since S comes straight from the card.
  deck::require_in_range(p, group, "Section number", S, 1, t.count);
  const auto at = static_cast<std::size_t>(S - 1);
  // Clearing keeps words of an earlier section with the same number from surviving. The two limits
  // are not reset here; the caller writes them.
  t.integer_table[at] = {};
  t.real_table[at] = {};
  t.CURV[at] = {};
  t.flags[at] = 0.0F;
  t.given[at] = true;
  return Section{t, S};
}

SectionCard read_section_card(Preprocessor& p, const char* group) {
  int S = 0;
  int i2 = 0;
  int i3 = 0;
  std::array<float, 3> r{};
  float first_limit = 0.0F;
  float second_limit = 0.0F;
  deck::read(p, group, {&S, &i2, &i3, &r[0], &r[1], &r[2], &first_limit, &second_limit});
  // The card is read into locals first because S is only known to be in range once start_section
  // has accepted it; the table writes follow.
  Section s = start_section(p, group, S);
  s.t.first_limit(S) = first_limit;
  s.t.second_limit(S) = second_limit;
  s.head(i2, i3);
  return {s, r};
}

void check_section(Preprocessor& p, const char* group, int S) {
  const BeamSectionTables& t = p.sections;
  if (!all_finite(t, S)) section_error(p, group, S, "gives a value that is not a finite number");

  const int rows = p.materials.beam_count;
  // Wider than int, so three large layer counts from the tables cannot overflow the sum.
  long long layers = 0;
  for (int zone = 1; zone <= 3; ++zone) {
    // Zones 1, 2 and 3 keep their layers in integer words 6, 8 and 10 and their material rows in
    // words 7, 9 and 11, the layout Section::zone writes.
    const int n = t.integer(S, 4 + 2 * zone);
    const int row = t.integer(S, 5 + 2 * zone);
    if (n < 0) section_error(p, group, S, "has " + std::to_string(n) + " layers in zone " + std::to_string(zone));
    layers += n;
    // A zone without layers may hold any row number, as in a cleared section where it is 0.
    if (n > 0 && (row < 1 || row > rows)) {
      section_error(p, group, S,
                    "zone " + std::to_string(zone) + ": material row " + std::to_string(row) + " is outside 1 to " +
                        std::to_string(rows));
    }
  }
  // The sections of BSEC3 have 2 + 6 + 2 = 10 layers and pass.
  if (layers < 1 || layers > solver_section_layers) {
    section_error(p, group, S, "has " + std::to_string(layers) + " layers: 1 to 24 are allowed");
  }

  const int points = t.integer(S, 12);
  // Must precede the bar check, because curve_is_empty reads that many pairs.
  require_curve_points(p, group, S, points);
  const int bar_row = t.integer(S, 13);
  if (points >= 1 && (bar_row < 1 || bar_row > rows) && !(p.controls.KTYPEB == 0 && curve_is_empty(t, S, points))) {
    section_error(p, group, S,
                  "bars: material row " + std::to_string(bar_row) + " is outside 1 to " + std::to_string(rows));
  }
}

EquivalentWeb equivalent_web(Preprocessor& p, float V, float W, float U, float area, float inertia) {
  const EquivalentWeb web = EQSECT(V, W, U, area, inertia);
  if (web.SA21 < 0.0F) {
    const std::vector<std::string> lines = {std::string(header_52),
                                            deck::free_text({" SA21 =", web.SA21, " is less than zero in EQSECT"})};
    input_error_lines(p.frame, lines, 2, 100);
  }
  return web;
}

EquivalentZones equivalent_zones(Preprocessor& p, float V, float W, float U, float area, float inertia) {
  const EquivalentZones zones = EQSECT2(V, W, U, area, inertia);
  // Set only when EQSECT2 met a denominator too close to zero; it then holds the value shown in
  // the message.
  if (zones.small_denominator) {
    const std::vector<std::string> lines = {
        "****** ERROR IN THE USER INPUT in EQSECT2 ******* ",
        deck::free_text({" ABS(Denominator) =", *zones.small_denominator, " is less than 1.0e-15 "})};
    input_error_lines(p.frame, lines, 2, 100);
  }
  return zones;
}

void copy_beam_materials(Preprocessor& p, int values) {
  MaterialTables& m = p.materials;
  // Runs over all rows, not just beam_count, so rows of BMAT left cleared also overwrite RMAT.
  // Values beyond the given number keep their contents in RMAT.
  for (int row = 1; row <= material_rows; ++row) {
    for (int k = 1; k <= values; ++k) m.RMAT.at(row, k) = m.BMAT.at(row, k);
  }
}

}  // namespace kolv::sections
