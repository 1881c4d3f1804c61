// Beam type 2: equivalent sections of three zones that reproduce a given area and moment of
// inertia, each with its own elastic beam material (BSEC3); a link section (value 3 of the section
// card equal to 3) is the unit square with the link values of its card.

#include <array>
#include <string>

#include "deck/deck_records.hpp"
#include "materials/material_values.hpp"
#include "sections/beam_section_steps.hpp"

namespace kolv {

void BSEC3(Preprocessor& p) {
  const char* const group = "6.5.1.2";
  MaterialTables& m = p.materials;
  m.BMAT.clear();
  const int count = sections::read_section_count(p, "6.5.1.1");
  m.beam_count = count;
  BeamSectionTables& t = p.sections;
  for (int i = 0; i < count; ++i) {
    int S = 0;
    int i2 = 0;
    int i3 = 0;
    int i4 = 0;
    float r5 = 0.0F;
    float r6 = 0.0F;
    deck::read(p, group, {&S, &i2, &i3, &i4, &r5, &r6});
    sections::Section s = sections::start_section(p, group, S);
    const bool link = i3 == 3;
    // W, V, U, area, moment of inertia, E, nu.
    std::array<float, 7> v = {0.5F, 0.5F, 1.0F, 1.0F, 0.083333336F, 100.0F, 0.2F};
    std::array<float, 3> link_values{};
    const std::string owner = "Section " + std::to_string(S);
    if (link) {
      deck::read_reals(p, "6.5.1.3", link_values);
      // The stiffnesses of the link's three freedoms; 0 makes a freedom rigid.
      for (std::size_t k = 0; k < link_values.size(); ++k) {
        material_values::require_not_negative(p, "6.5.1.3", owner, "link stiffness " + std::to_string(k + 1),
                                              link_values[k]);
      }
      for (float& c : link_values) {
        if (c == 0.0F) c = 1.0E15F;
      }
    } else {
      deck::read_reals(p, "6.5.1.3", v);
      material_values::require_not_negative(p, "6.5.1.3", owner, "A", v[3]);
      material_values::require_not_negative(p, "6.5.1.3", owner, "I", v[4]);
      material_values::require_elastic_constants(p, "6.5.1.3", owner, v[5], v[6],
                                                 material_values::PoissonLimit::up_to_half);
    }
    const float W = v[0];
    const float V = v[1];
    const float U = p.controls.KTYPEB == 3 ? 1.0F : v[2];
    const EquivalentZones zones = sections::equivalent_zones(p, V, W, U, v[3], v[4]);
    const float H = W + V;
    t.flag(S) = -1.0F;
    t.first_limit(S) = 1.0E30F;
    t.second_limit(S) = 1.0E30F;
    s.head(i2, i3);
    s.zone(1, 2, S, 0.2F * H, zones.w1);
    s.zone(2, 6, S, 0.6F * H, zones.w2);
    s.zone(3, 2, S, 0.2F * H, zones.w3);
    const std::array<float, 4> head = {static_cast<float>(i4), r6, r5, V};
    for (int k = 0; k < 4; ++k) t.real(S, 1 + k) = head[static_cast<std::size_t>(k)];
    const std::array<float, 7> properties = {W, V, U, v[3], v[4], v[5], v[6]};
    for (int k = 0; k < 7; ++k) t.real(S, 11 + k) = properties[static_cast<std::size_t>(k)];

    const auto row = m.BMAT.row(S);
    row[0] = v[5];
    row[1] = v[6];
    row[2] = -1.0F;
    row[10] = static_cast<float>(i4);
    if (link) {
      for (int k = 0; k < 3; ++k) row[static_cast<std::size_t>(4 + k)] = link_values[static_cast<std::size_t>(k)];
    }
    sections::check_section(p, group, S);
  }
  sections::copy_beam_materials(p, material_slots);
}

}  // namespace kolv
