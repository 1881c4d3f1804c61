// Beam type 3: the main and the bar material (BMAT4) and shell-like sections of one zone with bar
// layers in up to two directions (BSEC4).

#include <array>
#include <span>

#include "deck/deck_records.hpp"
#include "materials/material_values.hpp"
#include "sections/beam_section_steps.hpp"

namespace kolv {

void BMAT4(Preprocessor& p) {
  MaterialTables& m = p.materials;
  m.BMAT.clear();
  sections::read_section_count(p, "6.6.1.1");
  m.beam_count = 3;
  const bool nonlinear = p.controls.NLOPT != 0 && p.controls.NLOPT != 2;
  std::array<float, 8> main{};  // E, nu, phi, c, x5 to x8
  std::array<float, 3> bar{};   // E2, nu2, Y
  deck::read_reals(p, "6.6.1.2-1", std::span(main).first(nonlinear ? 8 : 2));
  material_values::require_elastic_constants(p, "6.6.1.2-1", "Main material", main[0], main[1]);
  if (nonlinear) material_values::require_friction_and_cohesion(p, "6.6.1.2-1", "Main material", main[2], main[3]);
  deck::read_reals(p, "6.6.1.2-2", std::span(bar).first(nonlinear ? 3 : 2));
  material_values::require_elastic_constants(p, "6.6.1.2-2", "Bar material", bar[0], bar[1]);

  const auto first = m.BMAT.row(1);
  first[0] = main[0];
  first[1] = main[1];
  if (nonlinear && (main[2] != 0.0F || main[3] != 0.0F)) {
    drucker_prager_constants(first, main[2], main[3], std::span<const float, 4>(main.data() + 4, 4));
  } else {
    first[2] = -1.0F;
  }
  for (int r = 2; r <= 3; ++r) {
    const auto row = m.BMAT.row(r);
    row[0] = bar[0];
    row[1] = bar[1];
    if (nonlinear && bar[2] != 0.0F) {
      row[2] = 0.0F;
      row[5] = bar[2];
      row[6] = 1.0F;
    } else {
      row[2] = -1.0F;
    }
  }
  sections::copy_beam_materials(p, material_slots - 1);
}

void BSEC4(Preprocessor& p) {
  const char* const group = "6.6.1.3";
  BeamSectionTables& t = p.sections;
  const int count = t.count;
  const bool one_direction = p.controls.KTYPEB == 2 || p.controls.KTYPEB == 3;
  for (int i = 0; i < count; ++i) {
    auto [s, r] = sections::read_section_card(p, group);
    const int S = s.S;
    t.real(S, 1) = r[0];
    t.real(S, 2) = r[2];
    t.real(S, 3) = r[1];
    std::array<float, 5> d{};  // the depth and the bar layers of the first direction
    std::array<float, 5> e{};  // a further value and the bar layers of the second direction
    deck::read_reals(p, "6.6.1.4-1", d);
    deck::read_reals(p, "6.6.1.4-2", e);

    s.zone(1, 12, 1, d[0], 1.0F);
    t.real(S, 4) = d[0] / 2.0F;
    t.integer(S, 13) = 3;
    s.pair(1, d[1] - d[0] / 2.0F, d[2]);
    s.pair(2, d[0] / 2.0F - d[3], d[4]);
    if (one_direction) {
      t.integer(S, 12) = 2;
      t.real(S, 3) = r[1] * d[0];
    } else {
      t.integer(S, 12) = 5;
      s.pair(3, e[1] - d[0] / 2.0F, e[2]);
      s.pair(4, d[0] / 2.0F - e[3], e[4]);
      s.pair(5, d[2] > 0.0F || d[4] > 0.0F ? 1.0F : 0.0F, e[2] > 0.0F || e[4] > 0.0F ? e[0] : 0.0F);
    }
    sections::check_section(p, group, S);
  }
}

}  // namespace kolv
