// The property-card layout of each material model against the layout of the input manual.

#include "kolv/material_cards.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kolv::MaterialMode;

// The expected form of one card. A single count serves as both the least and the most, since the
// cards in this table take a fixed number of values.
struct ExpectedCard {
  std::string group;
  int values;
  bool only_with_joint_code;
};

// The cards stand in layout order; the test compares them by position.
struct LayoutCase {
  MaterialMode mode;
  int MODELNO;
  std::vector<ExpectedCard> cards;
};

// Used for failure messages alone; any mode other than continuum is labelled beam.
std::string mode_name(MaterialMode mode) { return mode == MaterialMode::continuum ? "continuum" : "beam"; }

TEST(MaterialCardLayout, EachModelHasTheCardsOfTheInputManual) {
  const std::vector<LayoutCase> cases = {
      {MaterialMode::continuum, 1, {{"5.3.2.2", 3, false}}},
      {MaterialMode::continuum, 2, {{"5.3.2.2-1", 3, false}, {"5.3.2.2-2", 1, false}}},
      {MaterialMode::continuum, 3, {{"5.3.2.2-1", 3, false}, {"5.3.2.2-2", 6, false}}},
      {MaterialMode::continuum, 4, {{"5.3.2.2-1", 3, false}, {"5.3.2.2-2", 7, false}}},
      {MaterialMode::continuum, 5, {{"5.3.2.2-1", 4, false}, {"5.3.2.2-2", 2, true}, {"5.3.2.2-3", 8, true}}},
      {MaterialMode::beam, 1, {{"6.4.1.2.2", 2, false}}},
      {MaterialMode::beam, 2, {{"6.4.1.2.2-1", 2, false}, {"6.4.1.2.2-2", 1, false}}},
      {MaterialMode::beam, 3, {{"6.4.1.2.2-1", 2, false}, {"6.4.1.2.2-2", 6, false}}},
      // Beyond the deck's beam models: the layout the preprocessor's material reader takes.
      {MaterialMode::beam, 4, {{"6.4.1.2.2-1", 2, false}, {"6.4.1.2.2-2", 7, false}}},
      {MaterialMode::beam, 5, {{"6.4.1.2.2-1", 4, false}, {"6.4.1.2.2-2", 2, true}, {"6.4.1.2.2-3", 8, true}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(mode_name(c.mode) + " model " + std::to_string(c.MODELNO));
    const kolv::ModelCards* model = kolv::property_cards(c.mode, c.MODELNO);
    // A missing model ends the test here, because the pointer is used below. The size check
    // likewise guards the indexing in the loop.
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->MODELNO, c.MODELNO);
    ASSERT_EQ(model->cards().size(), c.cards.size());
    for (std::size_t i = 0; i < c.cards.size(); ++i) {
      const kolv::PropertyCard& card = model->cards()[i];
      EXPECT_EQ(kolv::property_card_group(c.mode, card), c.cards[i].group) << "card " << i;
      EXPECT_EQ(card.least, c.cards[i].values) << "card " << i;
      EXPECT_EQ(card.most, c.cards[i].values) << "card " << i;
      EXPECT_EQ(card.only_with_joint_code, c.cards[i].only_with_joint_code) << "card " << i;
    }
    // Model 5 alone has a joint code, and its second and third cards depend on it.
    EXPECT_EQ(model->has_joint_code(), c.MODELNO == 5);
  }
}

TEST(MaterialCardLayout, ModelNumbersOutsideTheTableHaveNoCards) {
  for (const MaterialMode mode : {MaterialMode::continuum, MaterialMode::beam}) {
    // 0 and 6 lie just outside the table at either end. Callers get a null pointer for such
    // numbers and have to test for it.
    for (const int MODELNO : {-1, 0, 6, 99999}) {
      EXPECT_EQ(kolv::property_cards(mode, MODELNO), nullptr) << mode_name(mode) << " model " << MODELNO;
    }
  }
}

TEST(MaterialCardLayout, DecksGiveContinuumModelsOneToFiveAndBeamModelsOneToThree) {
  EXPECT_EQ(kolv::deck_models(MaterialMode::continuum), 5);
  // This limit is lower than the table's: property_cards also knows beam models 4 and 5, so a card
  // layout being found does not mean that a deck may give that model.
  EXPECT_EQ(kolv::deck_models(MaterialMode::beam), 3);
  for (const MaterialMode mode : {MaterialMode::continuum, MaterialMode::beam}) {
    // Raising a deck limit without adding the matching cards would fail here.
    for (int MODELNO = 1; MODELNO <= kolv::deck_models(mode); ++MODELNO) {
      EXPECT_NE(kolv::property_cards(mode, MODELNO), nullptr) << mode_name(mode) << " model " << MODELNO;
    }
  }
  EXPECT_EQ(kolv::material_card_group(MaterialMode::continuum), "5.3.2.1");
  EXPECT_EQ(kolv::material_card_group(MaterialMode::beam), "6.4.1.2.1");
}

}  // namespace
