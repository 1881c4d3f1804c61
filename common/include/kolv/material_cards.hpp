#pragma once
// The property cards of each material model, one table for the reader (which reads, checks and
// echoes them) and the preprocessor (which reads the echoed cards back from the checked deck).
// Continuum materials (cards 5.3.2.2...) and beam materials of beam type 1 (cards 6.4.1.2.2...)
// follow the same pattern: the first card holds the elastic constants (E, nu and, for continuum
// materials, K0; a joint material its code and three values), the further cards the model's
// strength values.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kolv {

enum class MaterialMode { continuum = 0, beam = 1 };

// One property card: its group-name suffix after the mode's base group ("" for the single card of
// model 1, else "-1", "-2", "-3"), the least and most number of values, and whether the card follows
// only when value 1 of the model's first card, as an integer, is not 0 (the joint cards of model 5).
struct PropertyCard {
  std::string_view suffix;
  int least = 0;
  int most = 0;
  bool only_with_joint_code = false;
};

// The property cards of one material model, in the order they follow its material card.
struct ModelCards {
  int MODELNO = 0;
  std::array<PropertyCard, 3> card_slots{};
  std::size_t count = 0;

  constexpr std::span<const PropertyCard> cards() const { return {card_slots.data(), count}; }
  // Whether value 1 of the first card is the joint code that decides on the further cards.
  constexpr bool has_joint_code() const {
    for (const PropertyCard& c : cards()) {
      if (c.only_with_joint_code) return true;
    }
    return false;
  }
};

inline constexpr std::array<ModelCards, 5> continuum_property_cards = {{
    {1, {{{"", 3, 3}}}, 1},                                            // elastic: E nu K0
    {2, {{{"-1", 3, 3}, {"-2", 1, 1}}}, 2},                            // von Mises: Y
    {3, {{{"-1", 3, 3}, {"-2", 6, 6}}}, 2},                            // phi c ECC TSTR CUTN CUTS
    {4, {{{"-1", 3, 3}, {"-2", 7, 7}}}, 2},                            // m s sigc ECC TSTR CUTN CUTS
    {5, {{{"-1", 4, 4}, {"-2", 2, 2, true}, {"-3", 8, 8, true}}}, 3},  // joint: code kn ks b; c phi; curve
}};

// Beam materials hold E and nu on their first card (their third value comes with the material
// card). A deck gives models 1 to 3 only (beam_deck_models); the preprocessor's material reader
// serves both modes and takes models 4 and 5 with these layouts as well.
inline constexpr std::array<ModelCards, 5> beam_property_cards = {{
    {1, {{{"", 2, 2}}}, 1},
    {2, {{{"-1", 2, 2}, {"-2", 1, 1}}}, 2},
    {3, {{{"-1", 2, 2}, {"-2", 6, 6}}}, 2},
    {4, {{{"-1", 2, 2}, {"-2", 7, 7}}}, 2},
    {5, {{{"-1", 4, 4}, {"-2", 2, 2, true}, {"-3", 8, 8, true}}}, 3},
}};

// The highest model number that a deck may give in each mode; the reader stops at any other.
inline constexpr int continuum_deck_models = 5;
inline constexpr int beam_deck_models = 3;

constexpr int deck_models(MaterialMode mode) {
  return mode == MaterialMode::continuum ? continuum_deck_models : beam_deck_models;
}

// The material card and the base group of the property cards in each mode.
constexpr std::string_view material_card_group(MaterialMode mode) {
  return mode == MaterialMode::continuum ? "5.3.2.1" : "6.4.1.2.1";
}
constexpr std::string_view property_card_base(MaterialMode mode) {
  return mode == MaterialMode::continuum ? "5.3.2.2" : "6.4.1.2.2";
}

// The property cards of a model in a mode; nullptr for a model number outside the table.
constexpr const ModelCards* property_cards(MaterialMode mode, int MODELNO) {
  const auto& table = mode == MaterialMode::continuum ? continuum_property_cards : beam_property_cards;
  for (const ModelCards& m : table) {
    if (m.MODELNO == MODELNO) return &m;
  }
  return nullptr;
}

// The full group name of a property card, e.g. "5.3.2.2-1".
inline std::string property_card_group(MaterialMode mode, const PropertyCard& card) {
  return std::string(property_card_base(mode)) + std::string(card.suffix);
}

namespace material_card_checks {

// The checked deck holds each property card's values as read, and the preprocessor reads a fixed
// count back: every card has one value count. A joint card never comes first (it follows the code).
constexpr bool well_formed(const std::array<ModelCards, 5>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ModelCards& m = table[i];
    if (m.MODELNO != static_cast<int>(i) + 1 || m.count < 1 || m.count > m.card_slots.size()) return false;
    if (m.card_slots[0].only_with_joint_code) return false;
    for (const PropertyCard& c : m.cards()) {
      if (c.least < 1 || c.least != c.most) return false;
    }
  }
  return true;
}
static_assert(well_formed(continuum_property_cards));
static_assert(well_formed(beam_property_cards));

}  // namespace material_card_checks

}  // namespace kolv
