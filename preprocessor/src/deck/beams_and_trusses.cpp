// Chapters 6 and 7 of the checked deck: beam type, beam sections and beam elements; truss materials
// and truss elements.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "deck/chapters.hpp"
#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"
#include "materials/material_values.hpp"
#include "preprocessor/beam_sections.hpp"

namespace kolv {

namespace {

// The element count of card 6.1 or 7.1 with the counts before it above the limit.
[[noreturn]] void element_total_error(Preprocessor& p, float step, const char* group, const char* counts,
                                      long long total) {
  deck::checkpoint(p, step);
  const std::vector<std::string> lines = {
      std::string(header_50_preprocessor), std::string(" ERROR IN CARD GROUP ") + group,
      " Max. total number of elements is limited to " + std::to_string(element_limit) + " ",
      std::string(" ") + counts + " = " + std::to_string(total)};
  input_error_lines(p.frame, lines, lines.size(), 100);
}

// BPOINT with the limit of the solver: 1 to 5 integration points along the beam axis.
void beam_points(Preprocessor& p) {
  const BeamPoints points = BPOINT(p.controls.beam_points);
  if (points.count > solver_axis_points) {
    deck::error(p, "6.2",
                deck::free_text({" Point code =", p.controls.beam_points, "gives", points.count,
                                 "axis points: 1 to 5 are allowed"}));
  }
  p.sections.points = points;
}

void beam_sections(Preprocessor& p) {
  Controls& c = p.controls;
  MaterialTables& m = p.materials;
  beam_points(p);
  deck::checkpoint(p, 6.03F);
  switch (c.NBLT) {
    case 0:
      BMAT1(p);
      BSEC1(p);
      deck::checkpoint(p, 6.04F);
      break;
    case 1:  // the beam materials, their copy for the sections, BSEC2
      m.beam_count = MATDATA(p, c.NLOPT, m.BMAT, MaterialMode::beam);
      DTCOPY<float>(m.BMAT.values, m.RMAT.values, static_cast<std::int64_t>(m.BMAT.values.size()));
      BSEC2(p);
      deck::checkpoint(p, 6.05F);
      break;
    case 2:
      BSEC3(p);
      deck::checkpoint(p, 6.06F);
      break;
    case 3:
      BMAT4(p);
      BSEC4(p);
      deck::checkpoint(p, 6.07F);
      break;
    default:  // any other beam type reads nothing more
      break;
  }
  // The solver reads the point curves only after beam material rows: a beam model needs them.
  if (m.beam_count < 1) {
    deck::error(p, "6.2", deck::free_text({" Number of beam material rows =", m.beam_count, "is less than 1"}));
  }
  // The beam type kept for the solver input.
  if (c.KTYPEB != 0 && c.NBLT == 3) c.NBLT = 0;
  if (c.KTYPEB == 0 && c.NBLT != 3) c.NBLT = 3;
  deck::checkpoint(p, 6.08F);
}

void beam_card(Preprocessor& p) {
  int NEL = 0;
  std::array<int, 4> values{};  // I, J, MSEC, NODEK
  deck::read(p, "6.5", {&NEL, &values[0], &values[1], &values[2], &values[3]});
  const long long e = NEL < 0 ? -static_cast<long long>(NEL) : NEL;
  deck::require_in_range(p, "6.5", "Beam element number", e, 1, p.element_capacity());
  deck::require_in_range(p, "6.5", "Node I", values[0], 1, p.main.NUMNP);
  deck::require_in_range(p, "6.5", "Node J", values[1], 1, p.main.NUMNP);
  // An active beam takes its section words from a section that chapter 6 gives.
  if (NEL > 0 && !p.sections.is_given(values[2])) {
    deck::error(p, "6.5",
                " Beam element " + std::to_string(NEL) + ": section " + std::to_string(values[2]) +
                    " is not given in chapter 6");
  }
  for (int k = 1; k <= 4; ++k) p.element_value(e, k) = values[static_cast<std::size_t>(k - 1)];
  p.element_kind(e) = NEL > 0 ? element_kinds::beam : -element_kinds::beam;
  p.numbers.BMIN = std::min(p.numbers.BMIN, static_cast<int>(e));
  p.numbers.BMAX = std::max(p.numbers.BMAX, static_cast<int>(e));
  p.numbers.note_card(e, "6.5", p.files.deck.record_number());
  if (p.main.pass == 0) check_beam_edge(p, NEL, values[0], values[1]);
}

void truss_material(Preprocessor& p) {
  int MATNO = 0;
  int ME = 0;
  int MS = 0;
  deck::read(p, "7.4.1", {&MATNO, &ME, &MS});
  deck::require_in_range(p, "7.4.1", "MATNO", MATNO, 1, material_rows);
  auto row = p.materials.truss.row(MATNO);
  row[9] = static_cast<float>(ME);
  row[10] = static_cast<float>(MS);
  // The stiffness E A of the truss, its bending stiffness E I against buckling and its bond stiffness
  // (Kslip on the bar's perimeter, pi Dslip) must not be negative.
  const std::string owner = "Truss material " + std::to_string(MATNO);
  using material_values::require_not_negative;
  deck::read_reals(p, "7.4.2", row.subspan(0, 4));  // A, WL, E, STRSI
  const std::size_t card_7_4_2 = p.files.deck.record_number();
  require_not_negative(p, "7.4.2", owner, "A", row[0]);
  require_not_negative(p, "7.4.2", owner, "E", row[2]);
  // Cards 7.4.3 and 7.4.4 are read as the reader writes them: for a non-zero NLOPT and MS.
  if (p.controls.NLOPT != 0) {
    deck::read_reals(p, "7.4.3", row.subspan(4, 5));  // SIGYC to YMAX
    require_not_negative(p, "7.4.3", owner, "I", row[7]);
    // A strut that can buckle (E, SIGYC and I given) has its Euler strain pi^2 I / (A L^2): it needs
    // an area.
    if (row[2] != 0.0F && row[4] != 0.0F && row[7] != 0.0F && row[0] == 0.0F) {
      deck::errors_from_record(p, card_7_4_2);
      deck::error(p, "7.4.2", " " + owner + ": A = 0, but SIGYC and I make it buckle");
    }
  }
  if (MS != 0) {
    deck::read_reals(p, "7.4.4", row.subspan(11, 6));  // Kslip to Dslip
    require_not_negative(p, "7.4.4", owner, "Kslip", row[11]);
    require_not_negative(p, "7.4.4", owner, "Dslip", row[16]);
  }
}

void truss_card(Preprocessor& p) {
  int NEL = 0;
  std::array<int, 6> values{};  // I, J, MATT, NODEK, NELPI, NELPJ
  deck::read(p, "7.5", {&NEL, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5]});
  const long long e = NEL < 0 ? -static_cast<long long>(NEL) : NEL;
  deck::require_in_range(p, "7.5", "Truss element number", e, 1, p.element_capacity());
  for (int k = 1; k <= 6; ++k) p.element_value(e, k) = values[static_cast<std::size_t>(k - 1)];
  p.element_kind(e) = NEL > 0 ? element_kinds::truss : -element_kinds::truss;
  p.numbers.TMIN = std::min(p.numbers.TMIN, static_cast<int>(e));
  p.numbers.TMAX = std::max(p.numbers.TMAX, static_cast<int>(e));
  p.numbers.note_card(e, "7.5", p.files.deck.record_number());
  if (values[4] >= 1 || values[5] >= 1) p.embedded_truss_flag = 1;
}

}  // namespace

void read_beams(Preprocessor& p) {
  deck::checkpoint(p, 6.0F);
  const int count = deck::read_integer(p, "6.1");
  p.numbers.NB = count;
  p.NBEAM = count;
  if (count != 0) {
    deck::checkpoint(p, 6.01F);
    const long long total = static_cast<long long>(p.numbers.NC) + count;
    if (deck::count_limits_apply(p) && total > element_limit) {
      element_total_error(p, 6.02F, "6.1", "NCONT + NBEAM", total);
    }
  }
  deck::agree_with_dimensions(p, "6.1", "NBEAM", count, p.dims.NBEAM);
  p.sections.clear();
  p.materials.beam_count = 0;
  if (count == 0) return;
  Controls& c = p.controls;
  deck::read(p, "6.2", {&c.KTYPEB, &c.beam_points, &c.NBLT});
  beam_sections(p);
  for (int i = 0; i < count; ++i) beam_card(p);
}

void read_trusses(Preprocessor& p) {
  const int count = deck::read_integer(p, "7.1");
  p.numbers.NT = count;
  p.NTRUSS = count;
  if (count != 0) {
    deck::checkpoint(p, 7.0F);
    const long long total = static_cast<long long>(p.numbers.NC) + p.numbers.NB + count;
    if (deck::count_limits_apply(p) && total > element_limit) {
      element_total_error(p, 7.01F, "7.1", "NCONT + NBEAM + NTRUSS", total);
    }
  }
  deck::agree_with_dimensions(p, "7.1", "NTRUSS", count, p.dims.NTRUSS);
  if (count == 0) return;
  Controls& c = p.controls;
  c.NTRST = deck::read_integer(p, "7.2");
  c.NTNT = deck::read_integer(p, "7.3");
  deck::checkpoint(p, 7.02F);
  deck::require_in_range(p, "7.3", "NTNT", c.NTNT, 0, material_rows);
  for (int m = 0; m < c.NTNT; ++m) truss_material(p);
  deck::checkpoint(p, 7.03F);
  for (int i = 0; i < count; ++i) truss_card(p);
  deck::checkpoint(p, 7.04F);
}

}  // namespace kolv
