// MATDATA: the material rows of the continuum and beam materials, built from the material models
// 1 to 5 with their derived constants.

#include "preprocessor/materials.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"
#include "kolv/format.hpp"
#include "materials/material_values.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv {

namespace {

// Degrees to radians as the material models take them (3.1416, not the exact value of pi).
float radians(float degrees) { return degrees * 3.1416F / 180.0F; }

float not_zero(float v) { return v == 0.0F ? 1.0E-10F : v; }

// The property cards of one material, as the reader writes them for its model.
struct PropertyCards {
  std::array<float, 4> first{};   // E, nu (and W in continuum mode); model 5: k and three values
  std::array<float, 8> second{};  // Y; phi, c and four; m, s, sigma_c and four; model 5: c, phi
  std::array<float, 8> third{};   // model 5: the joint closure values
  bool joint_cards = false;       // model 5: second and third card given
  std::size_t first_record = 0;   // the record of the checked deck of the first card (from 1)
};

// Whether each card of the table fits the values of PropertyCards it is read into.
constexpr bool cards_fit(const std::array<ModelCards, 5>& table) {
  constexpr std::array<std::size_t, 3> room = {std::tuple_size_v<decltype(PropertyCards::first)>,
                                               std::tuple_size_v<decltype(PropertyCards::second)>,
                                               std::tuple_size_v<decltype(PropertyCards::third)>};
  for (const ModelCards& m : table) {
    for (std::size_t i = 0; i < m.cards().size(); ++i) {
      if (static_cast<std::size_t>(m.cards()[i].most) > room[i]) return false;
    }
  }
  return true;
}
static_assert(cards_fit(continuum_property_cards) && cards_fit(beam_property_cards));

PropertyCards read_property_cards(Preprocessor& p, const ModelCards& model, MaterialMode mode) {
  PropertyCards cards;
  const std::array<std::span<float>, 3> targets = {cards.first, cards.second, cards.third};
  for (std::size_t i = 0; i < model.cards().size(); ++i) {
    const PropertyCard& card = model.cards()[i];
    // The reader writes the joint cards whenever the code is not 0; only a code of 1 or more uses
    // them.
    if (card.only_with_joint_code && static_cast<int>(cards.first[0]) == 0) continue;
    deck::read_reals(p, property_card_group(mode, card), targets[i].first(static_cast<std::size_t>(card.most)));
    if (i == 0) cards.first_record = p.files.deck.record_number();
    if (card.only_with_joint_code) cards.joint_cards = static_cast<int>(cards.first[0]) >= 1;
  }
  return cards;
}

// The row of a material of model 1 to 4 (E, nu, W and the derived constants).
void elastic_plastic_row(std::span<float, material_slots> row, int model, float E, float nu, float W,
                         const PropertyCards& cards) {
  const auto& v = cards.second;
  row[0] = E;
  row[1] = nu;
  row[10] = W;
  switch (model) {
    case 1:
      row[2] = -1.0F;
      break;
    case 2:
      row[2] = 0.0F;
      row[5] = v[0] - 1.0F;
      row[6] = 1.0F;
      break;
    case 3:
      drucker_prager_constants(row, v[0], v[1], std::span<const float, 4>(v.data() + 2, 4));
      break;
    case 4: {
      const float m = v[0];
      const float s = v[1];
      const float sigma_c = v[2];
      row[2] = 0.5F;
      row[3] = (m * m / 36.0F + s) * (sigma_c * sigma_c);
      row[4] = m * sigma_c;
      row[5] = -(m * sigma_c) / 6.0F;
      row[6] = v[3];
      row[7] = v[5];
      row[8] = v[6];
      row[9] = not_zero(v[4]);
      break;
    }
    default:
      break;
  }
}

// The row of a joint material (model 5).
void joint_row(std::span<float, material_slots> row, const PropertyCards& cards, MaterialMode mode) {
  row[0] = cards.first[0];
  row[1] = cards.first[1];
  row[2] = cards.first[2];
  row[3] = mode == MaterialMode::continuum ? std::fabs(cards.first[3]) : cards.first[3];
  if (cards.joint_cards) {
    row[5] = cards.second[0];
    row[6] = radians(cards.second[1]);
  }
}

// The values of a continuum material of model 1 to 4 for which the soil and rock model of the
// solver is undefined or wrong: a negative modulus; the elastic matrix divides by 1 - 2 nu and
// 1 + nu; the straight meridian of model 3 needs a friction angle from 0 to below 90 degrees and a
// cohesion not below 0; the tension cut-off of models 3 and 4 divides by CUTN and CUTS; the
// deviatoric section is a smooth convex curve only for an eccentricity above 0.5 and at most 1; the
// parabolic meridian of model 4 closes at -C/M.
void check_continuum_row(Preprocessor& p, int MATNO, int MODELNO, int model, std::span<const float, material_slots> row,
                         const PropertyCards& cards) {
  const std::string group = "5.3.2.2";
  const std::string owner = "Material " + std::to_string(MATNO);
  const auto reject = [&](const std::string& card, const std::string& what) {
    deck::error(p, card, " " + owner + ": " + what);
  };
  // E and Poisson's ratio are on the first card; the others on the card read last.
  deck::errors_from_record(p, cards.first_record);
  material_values::require_elastic_constants(p, MODELNO == 1 ? group : group + "-1", owner, row[0], row[1]);
  deck::errors_from_record(p, 0);
  if (model == 3) {
    material_values::require_friction_and_cohesion(p, group + "-2", owner, cards.second[0], cards.second[1]);
  }
  if (model == 3 || model == 4) {
    for (const auto& [slot, name] : {std::pair{7, "CUTN"}, std::pair{8, "CUTS"}}) {
      if (row[slot] <= 0.0F) reject(group + "-2", std::string(name) + " = " + short_real(row[slot]) + " must be above 0");
    }
  }
  if (model != 1 && !(row[6] > 0.5F && row[6] <= 1.0F)) {
    reject(group + "-2", "ECC = " + short_real(row[6]) + " must be above 0.5 and at most 1");
  }
  if (model == 4 && row[4] == 0.0F) reject(group + "-2", "M = m * sigma_c must not be 0");
}

// The values of a joint material that the solver divides by: the joint thickness b (its strains are
// relative displacements over b) and, for a code of 1 or more, the strains of its normal curve,
// whose segments divide by their widths.
void check_joint_row(Preprocessor& p, int MATNO, const PropertyCards& cards) {
  const std::string owner = "Material " + std::to_string(MATNO);
  const auto reject = [&](const std::string& card, const std::string& what) {
    deck::error(p, card, " " + owner + ": " + what);
  };
  // The first card: the code, the normal and the shear stiffness (stress per unit joint strain; 0
  // leaves the joint without that stiffness) and the thickness.
  deck::errors_from_record(p, cards.first_record);
  material_values::require_not_negative(p, "5.3.2.2-1", owner, "kn", cards.first[1]);
  material_values::require_not_negative(p, "5.3.2.2-1", owner, "ks", cards.first[2]);
  if (cards.first[3] == 0.0F) reject("5.3.2.2-1", "the joint thickness must not be 0");
  deck::errors_from_record(p, 0);
  const auto& x = cards.third;
  if (cards.joint_cards && !(x[0] < x[1] && x[1] < x[2] && x[2] < x[3])) {
    reject("5.3.2.2-3", "the strains of the joint curve must ascend");
  }
}

// A beam material of beam type 1: its E and Poisson's ratio (the layered beam's points divide by
// 1 - 2 nu) and, for model 3 in a nonlinear analysis, its friction angle and cohesion.
void check_beam_row(Preprocessor& p, int MATNO, int MODELNO, int model, const PropertyCards& cards) {
  const std::string group(property_card_base(MaterialMode::beam));
  const std::string owner = "Beam material " + std::to_string(MATNO);
  deck::errors_from_record(p, cards.first_record);
  material_values::require_elastic_constants(p, MODELNO == 1 ? group : group + "-1", owner, cards.first[0],
                                             cards.first[1]);
  deck::errors_from_record(p, 0);
  if (model == 3) {
    material_values::require_friction_and_cohesion(p, group + "-2", owner, cards.second[0], cards.second[1]);
  }
}

[[noreturn]] void model_not_available(Preprocessor& p, int MODELNO) {
  const std::vector<std::string> lines = {std::string(header_52),
                                          deck::free_text({" MODELNO = ", MODELNO, " is not available "})};
  input_error_lines(p.frame, lines, 2, 100);
}

}  // namespace

void drucker_prager_constants(std::span<float, material_slots> row, float phi_degrees, float c,
                              std::span<const float, 4> more) {
  const float phi = radians(phi_degrees);
  const float sin_phi = std::sin(phi);
  const float cos_phi = std::cos(phi);
  row[2] = 1.0F;
  row[3] = 1000.0F;
  row[4] = 6.0F * sin_phi / (3.0F - sin_phi);
  row[5] = 6.0F * c * cos_phi / (3.0F - sin_phi) - 1000.0F;
  row[6] = more[0];
  row[7] = more[2];
  row[8] = more[3];
  row[9] = not_zero(more[1]);
}

int MATDATA(Preprocessor& p, int NLOPT, MaterialTable& table, MaterialMode mode) {
  const bool continuum = mode == MaterialMode::continuum;
  MaterialTables& m = p.materials;
  table.clear();
  std::vector<std::pair<int, int>> copies;  // (material, source material)
  if (continuum) {
    m.pore_water.fill(0.0F);
    m.joint_material.fill(false);
    m.largest_material = 0;
  }

  const char* count_group = continuum ? "5.3.1" : "6.4.1.1";
  const std::string_view material_group = material_card_group(mode);
  const int count = deck::read_integer(p, count_group);
  if (count < 1) return count;
  deck::require_in_range(p, count_group, "Number of materials", count, 1, material_rows);
  const bool linear = NLOPT == 0 || NLOPT == 2;

  for (int i = 0; i < count; ++i) {
    int MATNO = 0;
    int MODELNO = 0;
    int copy = 0;
    float pore_water = 0.0F;
    float W = 0.0F;
    if (continuum) {
      deck::read(p, material_group, {&MATNO, &MODELNO, &pore_water, &copy});
    } else {
      deck::read(p, material_group, {&MATNO, &MODELNO, &W});
    }
    // The solver input holds the beam material rows 1 to the count only.
    deck::require_in_range(p, material_group, "MATNO", MATNO, 1, continuum ? material_rows : count);
    if (continuum) {
      m.pore_water[static_cast<std::size_t>(MATNO - 1)] = pore_water;
      m.largest_material = std::max(m.largest_material, MATNO);
      if (copy >= 1) {
        deck::require_in_range(p, material_group, "Copy of material", copy, 1, material_rows);
        copies.emplace_back(MATNO, copy);
        continue;
      }
    }
    const ModelCards* model_cards = property_cards(mode, MODELNO);
    if (model_cards == nullptr) model_not_available(p, MODELNO);
    // The reader has written the cards of the model as given; a linear analysis then takes the
    // first card as the card of model 1. A joint material stays one: its laws are linear there
    // anyway, and its thickness and curve are what the joint elements need.
    const PropertyCards cards = read_property_cards(p, *model_cards, mode);
    const int model = linear && MODELNO != 5 ? 1 : MODELNO;
    const auto row = table.row(MATNO);
    if (model == 5) {
      joint_row(row, cards, mode);
      if (continuum) {
        check_joint_row(p, MATNO, cards);
        m.joint_material[static_cast<std::size_t>(MATNO - 1)] = true;
        m.joint_values[static_cast<std::size_t>(MATNO - 1)] = cards.first[3];
        if (cards.joint_cards) std::copy(cards.third.begin(), cards.third.end(), m.JCUR.row(MATNO).begin());
      }
    } else {
      elastic_plastic_row(row, model, cards.first[0], cards.first[1], continuum ? cards.first[2] : W, cards);
      if (continuum) {
        check_continuum_row(p, MATNO, MODELNO, model, row, cards);
      } else {
        check_beam_row(p, MATNO, MODELNO, model, cards);
      }
    }
  }

  for (const auto& [material, source] : copies) {
    DTCOPY<float>(table.row(source), table.row(material), material_slots);
    DTCOPY<float>(m.JCUR.row(source), m.JCUR.row(material), JCUR_slots);
    m.joint_values[static_cast<std::size_t>(material - 1)] = m.joint_values[static_cast<std::size_t>(source - 1)];
    if (continuum) {
      m.joint_material[static_cast<std::size_t>(material - 1)] = m.joint_material[static_cast<std::size_t>(source - 1)];
    }
  }
  return count;
}

}  // namespace kolv
