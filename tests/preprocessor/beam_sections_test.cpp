// Beam sections and beam materials of the four beam types: the integration points, the layer split
// and the equivalent sections as pure functions, and the section tables that the first pass builds
// from small checked decks, against values worked out by hand.
#include "preprocessor/beam_sections.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "beam_chapters.hpp"
#include "preprocessor_fixture.hpp"

namespace {

using kolv::BeamSectionTables;
using kolv::test::beam_chapter;
using kolv::test::CheckedDeck;

// Single-precision results of a few operations: a relative tolerance of a few units in the last place.
void expect_close(float actual, float expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, 2.0E-6F * std::max(1.0F, std::fabs(expected))) << what;
}

TEST(SectionGeometry, IntegrationPointsOfThePointCode) {
  struct Case {
    int code, kept, count, rule_kind;
  };
  const std::vector<Case> cases = {{0, 0, 3, 0}, {1, 1, 5, 0},  {2, 0, 5, 0}, {3, 0, 3, 1},
                                   {7, 0, 7, 1}, {-1, 0, 1, 2}, {-4, 0, 4, 2}};
  for (const Case& c : cases) {
    const kolv::BeamPoints b = kolv::BPOINT(c.code);
    EXPECT_EQ(std::vector<int>({b.code, b.count, b.rule_kind}), std::vector<int>({c.kept, c.count, c.rule_kind}))
        << "code " << c.code;
  }
}

TEST(SectionGeometry, LayerSplitOfTwoDepths) {
  struct Case {
    float A, B;
    int N, m1, m2;
  };
  // 20 x 0.3/0.4 = 15; 3 x 0.75 = 2.25 gives 2 and leaves 1, raised to 2; 2.5 rounds away from 0.
  const std::vector<Case> cases = {{0.3F, 0.1F, 20, 15, 5}, {0.3F, 0.1F, 3, 2, 2}, {1.0F, 1.0F, 5, 3, 2},
                                   {0.1F, 0.3F, 20, 5, 15}, {1.0F, 3.0F, 4, 2, 2}, {1.0F, 1.0F, 0, 2, 2}};
  for (const Case& c : cases) {
    const auto split = kolv::CLAYR(c.A, c.B, c.N);
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(std::vector<int>({split->m1, split->m2}), std::vector<int>({c.m1, c.m2}))
        << c.N << " layers over " << c.A << " and " << c.B;
  }
  // Two zero depths give no proportion at all.
  EXPECT_FALSE(kolv::CLAYR(0.0F, 0.0F, 4).has_value());
}

TEST(SectionGeometry, EquivalentSectionsOfTheUnitSquare) {
  // Area 1 and moment of inertia 1/12 per unit width over the depth 1: a web of 0.1 and two bar
  // layers of 0.45 at +-1/sqrt(12), or three zones of width 1.
  const kolv::EquivalentWeb web = kolv::EQSECT(0.5F, 0.5F, 1.0F, 1.0F, 1.0F / 12.0F);
  expect_close(web.t, 0.1F, "t");
  expect_close(web.Ab, 0.45F, "Ab");
  expect_close(web.SA21, 1.0F / 12.0F, "SA21");
  expect_close(web.d1, 0.28867513F, "d1");
  expect_close(web.d2, 0.28867513F, "d2");
  const kolv::EquivalentZones zones = kolv::EQSECT2(0.5F, 0.5F, 1.0F, 1.0F, 1.0F / 12.0F);
  EXPECT_FALSE(zones.small_denominator.has_value());
  expect_close(zones.w1, 1.0F, "w1");
  expect_close(zones.w2, 1.0F, "w2");
  expect_close(zones.w3, 1.0F, "w3");
  // Width 2: the same section per unit width.
  const kolv::EquivalentZones wide = kolv::EQSECT2(0.5F, 0.5F, 2.0F, 2.0F, 1.0F / 6.0F);
  expect_close(wide.w2, 1.0F, "w2 of width 2");

  // A reference axis at 0.1 H from the bottom leaves the zone equations without a solution.
  const kolv::EquivalentZones low = kolv::EQSECT2(0.1F, 0.9F, 1.0F, 1.0F, 1.0F / 12.0F);
  ASSERT_TRUE(low.small_denominator.has_value());
  EXPECT_EQ(*low.small_denominator, 0.0F);
  // An axis 1.0 above the middle of a section of depth 1 with a small moment of inertia has no bar
  // layers: t = 0.012, Ab = 0.494, g = -0.024291, k = -0.0060729, SA21 = -0.0031839.
  const kolv::EquivalentWeb none = kolv::EQSECT(1.5F, -0.5F, 1.0F, 1.0F, 0.01F);
  EXPECT_NEAR(none.SA21, -0.0031839F, 1.0E-6F);
}

// The expected words of a section: integer words 1 to 13, real words 1 to 10 (and 11 to 17 when
// given), the point pairs, the flag and the limits.
struct SectionWords {
  std::array<int, 13> integers;
  std::array<float, 10> reals;
  std::vector<std::array<float, 2>> pairs;
  float flag = 0.0F;
  std::array<float, 2> limits = {1.0E30F, 1.0E30F};
  std::vector<float> equivalent = {};  // real words 11 to 17
};

void expect_section(const BeamSectionTables& t, int S, const SectionWords& w) {
  for (int k = 1; k <= 13; ++k)
    EXPECT_EQ(t.integer(S, k), w.integers[static_cast<std::size_t>(k - 1)]) << "integer " << k;
  for (int k = 1; k <= 10; ++k) {
    expect_close(t.real(S, k), w.reals[static_cast<std::size_t>(k - 1)], "real " + std::to_string(k));
  }
  for (std::size_t k = 0; k < w.equivalent.size(); ++k) {
    expect_close(t.real(S, 11 + static_cast<int>(k)), w.equivalent[k], "real " + std::to_string(11 + k));
  }
  for (int k = 1; k <= kolv::curve_pair_capacity; ++k) {
    const std::array<float, 2> expected =
        k <= static_cast<int>(w.pairs.size()) ? w.pairs[static_cast<std::size_t>(k - 1)] : std::array<float, 2>{};
    expect_close(t.pair(S, k)[0], expected[0], "x of pair " + std::to_string(k));
    expect_close(t.pair(S, k)[1], expected[1], "y of pair " + std::to_string(k));
  }
  EXPECT_EQ(t.flag(S), w.flag);
  EXPECT_EQ(t.first_limit(S), w.limits[0]);
  EXPECT_EQ(t.second_limit(S), w.limits[1]);
}

struct BeamSections : kolv::test::PreprocessorProject {
  // The first pass over a deck of one continuum element and one beam on section 1, with the
  // given chapter 6.
  const kolv::Preprocessor& first_pass(const std::string& NLOPT, std::vector<std::string> chapter) {
    CheckedDeck deck;
    deck.card_3_1_1 = NLOPT + " 2 1 0 1.0E-5";
    deck.beam_sections = std::move(chapter);
    deck.beams = {"2 4 3 1 0"};
    EXPECT_EQ(run_first_pass(deck), 0) << (message().size() > 2 ? message()[2] : "");
    return *pre;
  }
};

struct ShapeCase {
  const char* name;
  int KTYPEB;
  std::string section_card;        // card 6.3.2.2.1 of section 1
  std::vector<std::string> shape;  // its shape cards
  SectionWords words;
};

TEST_F(BeamSections, ShapeListOfLayeredSections) {
  // Linear materials of the three lists: E 20000, 10000 and 200000, so that the modular ratios are
  // r2 = 0.5 and r3 = 10. Values p = 7, q = 2.5 and t = 1.2 of the section card go to real words
  // 1, 3 and 2; limits 5 and 6.
  const std::string card_tail = " 7 2.5 1.2 5.0 6.0";
  const std::array<float, 2> limits = {5.0F, 6.0F};
  const std::vector<ShapeCase> cases = {
      // Centroid of 0.5 x 1.0 with bars of 10 x 0.001 at 0.45 and 10 x 0.002 at 0.05 above the
      // bottom: (0.125 + 0.0045 + 0.001) / 0.53.
      {"NSTYPE 4",
       1,
       "1 0 0 4 10 " + card_tail,
       {"0.5 0.05 0.001 0.05 0.002 1.0"},
       {{1, 0, 0, 3, 1, 10, 1, 0, 0, 0, 0, 2, 3},
        {7, 1.2F, 2.5F, 0.1305F / 0.53F, 0.5F, 1.0F, 0, 0, 0, 0},
        {{-0.2F, 0.001F}, {0.2F, 0.002F}},
        0.0F,
        limits}},
      // A shell strip: five bar points, the hoop bar areas left out, q over the area 0.5; the bar
      // layers are meridional bars, flagged in pair 5.
      {"NSTYPE 4 of a shell strip",
       0,
       "1 0 0 4 10 " + card_tail,
       {"0.5 0.05 0.001 0.05 0.002 1.0"},
       {{1, 0, 0, 3, 1, 10, 1, 0, 0, 0, 0, 5, 3},
        {7, 1.2F, 5.0F, 0.1305F / 0.53F, 0.5F, 1.0F, 0, 0, 0, 0},
        {{-0.2F, 0.001F}, {0.2F, 0.002F}, {-0.2F, 0.0F}, {0.2F, 0.0F}, {1.0F, 0.0F}},
        0.0F,
        limits}},
      // The same with the first layer only, and without bar areas: no meridional bars to flag.
      {"NSTYPE 4 of a shell strip with one bar layer",
       0,
       "1 0 0 4 10 " + card_tail,
       {"0.5 0.05 0.001 0.05 0.0 1.0"},
       {{1, 0, 0, 3, 1, 10, 1, 0, 0, 0, 0, 5, 3},
        {7, 1.2F, 5.0F, 0.1295F / 0.51F, 0.5F, 1.0F, 0, 0, 0, 0},
        {{-0.2F, 0.001F}, {0.2F, 0.0F}, {-0.2F, 0.0F}, {0.2F, 0.0F}, {1.0F, 0.0F}},
        0.0F,
        limits}},
      {"NSTYPE 4 of a shell strip without bar areas",
       0,
       "1 0 0 4 10 " + card_tail,
       {"0.5 0.05 0.0 0.05 0.0 1.0"},
       {{1, 0, 0, 3, 1, 10, 1, 0, 0, 0, 0, 5, 3},
        {7, 1.2F, 5.0F, 0.25F, 0.5F, 1.0F, 0, 0, 0, 0},
        {{-0.2F, 0.0F}, {0.2F, 0.0F}, {-0.2F, 0.0F}, {0.2F, 0.0F}, {0.0F, 0.0F}},
        0.0F,
        limits}},
      // Flanges 0.1 x 2.0 and 0.1 x 0.5, web 0.4 x 0.2 (widths over the divisor 2); concrete moment
      // about the bottom 0.11 + 0.024 + 0.0025 over the area 0.33; bars 10 x 0.002 at 0.55 and
      // 10 x 0.003 at 0.05.
      {"NSTYPE 16",
       1,
       "1 0 0 16 0 " + card_tail,
       {"0.1 0.4 0.1 2.0 0.2 0.5", "0.05 0.002 0.05 0.003"},
       {{1, 0, 0, 3, 1, 2, 1, 6, 1, 2, 1, 2, 3},
        {7, 1.2F, 2.5F, 0.149F / 0.38F, 0.1F, 1.0F, 0.4F, 0.1F, 0.1F, 0.25F},
        {{-0.25F, 0.001F}, {0.25F, 0.0015F}},
        0.0F,
        limits}},
      // Without the first bar layer: (0.0015 + 0.0815) / 0.26, one pair.
      {"NSTYPE 16 with one bar layer",
       1,
       "1 0 0 16 0 " + card_tail,
       {"0.1 0.4 0.1 1.0 0.2 0.5", "0.05 0.0 0.05 0.003"},
       {{1, 0, 0, 3, 1, 2, 1, 6, 1, 2, 1, 1, 3},
        {7, 1.2F, 2.5F, 0.083F / 0.26F, 0.1F, 1.0F, 0.4F, 0.2F, 0.1F, 0.5F},
        {{0.25F, 0.003F}},
        0.0F,
        limits}},
      // 20 layers over 0.3 and 0.1; centroid (0.6 x 0.25 + 0.4 x 0.05) / 1.0; widths over 4.
      {"NSTYPE 3",
       1,
       "1 0 0 3 20 " + card_tail,
       {"0.3 0.1 2.0 4.0"},
       {{1, 0, 0, 3, 1, 15, 1, 0, 0, 5, 1, 0, 0},
        {7, 1.2F, 2.5F, 0.17F, 0.3F, 0.5F, 0, 0, 0.1F, 1.0F},
        {},
        0.0F,
        limits}},
      {"NSTYPE 3 under beam condition code 3",
       3,
       "1 0 0 3 20 " + card_tail,
       {"0.3 0.1 2.0 4.0"},
       {{1, 0, 0, 3, 1, 15, 1, 0, 0, 5, 1, 0, 0},
        {7, 1.2F, 2.5F, 0.17F, 0.3F, 2.0F, 0, 0, 0.1F, 4.0F},
        {},
        0.0F,
        limits}},
      // A shell strip: five (zero) bar points and q over the area 2.0.
      {"NSTYPE 2 of a shell strip",
       0,
       "1 0 0 2 4 " + card_tail,
       {"0.5 4.0"},
       {{1, 0, 0, 3, 1, 4, 1, 0, 0, 0, 0, 5, 0}, {7, 1.2F, 1.25F, 0.25F, 0.5F, 4.0F, 0, 0, 0, 0}, {}, 0.0F, limits}},
      {"NSTYPE 2",
       1,
       "1 0 0 2 4 " + card_tail,
       {"0.5 4.0"},
       {{1, 0, 0, 3, 1, 4, 1, 0, 0, 0, 0, 0, 0}, {7, 1.2F, 2.5F, 0.25F, 0.5F, 4.0F, 0, 0, 0, 0}, {}, 0.0F, limits}},
      // Lower layer 0.2 of row 1 (area 0.2 at 0.1), upper layer 0.2 of row 2 (0.5 x 0.2 at 0.3).
      {"NSTYPE 6",
       1,
       "1 0 0 6 4 " + card_tail,
       {"0.2 0.2 1.0"},
       {{1, 0, 0, 3, 1, 2, 2, 0, 0, 2, 1, 0, 0},
        {7, 1.2F, 2.5F, 0.05F / 0.3F, 0.2F, 1.0F, 0, 0, 0.2F, 1.0F},
        {},
        0.0F,
        limits}},
      // Upper layer of row 1 (0.2 at 0.3), lower of row 2 (0.5 x 0.2 at 0.1).
      {"NSTYPE 11",
       1,
       "1 0 0 11 4 " + card_tail,
       {"0.2 0.2 1.0"},
       {{1, 0, 0, 3, 1, 2, 1, 0, 0, 2, 2, 0, 0},
        {7, 1.2F, 2.5F, 0.07F / 0.3F, 0.2F, 1.0F, 0, 0, 0.2F, 1.0F},
        {},
        0.0F,
        limits}},
      // The unit square: a web of 0.1 over the depth 1 and bars of 0.45 at +-1/sqrt(12).
      {"NSTYPE 19",
       1,
       "1 0 0 19 4 " + card_tail,
       {"0.5 0.5 1.0 1.0 0.083333336"},
       {{1, 0, 0, 3, 1, 4, 2, 0, 0, 0, 0, 2, 2},
        {7, 1.2F, 2.5F, 0.5F, 1.0F, 0.1F, 0, 0, 0, 0},
        {{-0.28867513F, 0.45F}, {0.28867513F, 0.45F}},
        -1.0F,
        limits,
        {0.5F, 0.5F, 1.0F, 1.0F, 0.083333336F, 10000.0F, 0.3F}}},
      // Beam condition code 3 takes the width as 1: the same section.
      {"NSTYPE 19 under beam condition code 3",
       3,
       "1 0 0 19 4 " + card_tail,
       {"0.5 0.5 2.0 1.0 0.083333336"},
       {{1, 0, 0, 3, 1, 4, 2, 0, 0, 0, 0, 2, 2},
        {7, 1.2F, 2.5F, 0.5F, 1.0F, 0.1F, 0, 0, 0, 0},
        {{-0.28867513F, 0.45F}, {0.28867513F, 0.45F}},
        -1.0F,
        limits,
        {0.5F, 0.5F, 1.0F, 1.0F, 0.083333336F, 10000.0F, 0.3F}}},
      {"NSTYPE 20",
       1,
       "1 0 0 20 4 " + card_tail,
       {"0.5 0.5 1.0 1.0 0.083333336"},
       {{1, 0, 0, 3, 1, 2, 2, 6, 2, 2, 2, 0, 0},
        {7, 1.2F, 2.5F, 0.5F, 0.2F, 1.0F, 0.6F, 1.0F, 0.2F, 1.0F},
        {},
        -1.0F,
        {1.0E30F, 1.0E30F},
        {0.5F, 0.5F, 1.0F, 1.0F, 0.083333336F, 10000.0F, 0.3F}}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> chapter = {
        std::to_string(c.KTYPEB) + " 0 0", "20000.0 0.2", "10000.0 0.3", "200000.0 0.3", "1", c.section_card};
    chapter.insert(chapter.end(), c.shape.begin(), c.shape.end());
    const kolv::Preprocessor& p = first_pass("0", chapter);
    expect_section(p.sections, 1, c.words);
    EXPECT_EQ(p.materials.beam_count, 3);
  }
}

TEST_F(BeamSections, MaterialListsOfBeamTypeZero) {
  // Nonlinear: phi = 30 degrees and c = 10 in the Drucker-Prager constants; the further
  // materials get their yield values.
  const kolv::Preprocessor& p = first_pass("1", beam_chapter(1, 0, 0));
  const auto& B = p.materials.BMAT;
  const float sin_phi = std::sin(30.0F * 3.1416F / 180.0F);
  const float cos_phi = std::cos(30.0F * 3.1416F / 180.0F);
  const std::vector<float> row_1 = {20000.0F,
                                    0.2F,
                                    1.0F,
                                    1000.0F,
                                    6.0F * sin_phi / (3.0F - sin_phi),
                                    60.0F * cos_phi / (3.0F - sin_phi) - 1000.0F,
                                    0.5F,
                                    2.0F,
                                    3.0F,
                                    1.0E-10F,
                                    0.0F};
  for (int k = 1; k <= 11; ++k)
    expect_close(B.at(1, k), row_1[static_cast<std::size_t>(k - 1)], "row 1 value " + std::to_string(k));
  EXPECT_NEAR(B.at(1, 5), 1.2F, 1.0E-5F);
  EXPECT_NEAR(B.at(1, 6), -979.2154F, 1.0E-3F);
  const std::vector<float> row_3 = {200000.0F, 0.3F, 0.0F, 0.0F, 0.0F, 500.0F, 1.0F, 0.0F, 0.0F, 0.0F, 0.0F};
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(B.at(3, k), row_3[static_cast<std::size_t>(k - 1)]) << "row 3 value " << k;
  EXPECT_EQ(B.at(2, 6), 400.0F);
  for (int row = 1; row <= 3; ++row) {
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(p.materials.RMAT.at(row, k), B.at(row, k));
  }

  // An equivalent section makes the three rows of both tables elastic.
  std::vector<std::string> equivalent = beam_chapter(1, 0, 0);
  equivalent.back() = "0.5 0.5 1.0 1.0 0.083333336";
  equivalent[equivalent.size() - 2] = "1 0 0 20 4 0 0.0 1.0 1.0E30 1.0E30";
  const kolv::Preprocessor& e = first_pass("1", equivalent);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(e.materials.BMAT.at(row, 3), -1.0F) << "row " << row;
    EXPECT_EQ(e.materials.RMAT.at(row, 3), -1.0F) << "row " << row;
  }
  EXPECT_EQ(e.materials.BMAT.at(3, 6), 500.0F);

  // Linear: E and nu only, every row elastic.
  std::vector<std::string> chapter = {
      "1 0 0", "20000.0 0.2", "10000.0 0.3", "200000.0 0.3", "1", "1 0 0 2 4 0 0.0 1.0 1.0E30 1.0E30", "0.5 1.0"};
  const kolv::Preprocessor& q = first_pass("0", chapter);
  for (int row = 1; row <= 3; ++row) {
    for (int k = 1; k <= 11; ++k) {
      const float expected = k == 1
                                 ? std::vector<float>{20000.0F, 10000.0F, 200000.0F}[static_cast<std::size_t>(row - 1)]
                             : k == 2 ? (row == 1 ? 0.2F : 0.3F)
                             : k == 3 ? -1.0F
                                      : 0.0F;
      EXPECT_EQ(q.materials.BMAT.at(row, k), expected) << "row " << row << " value " << k;
    }
  }
}

TEST_F(BeamSections, ZoneSectionsWithAndWithoutPoints) {
  // Beam type 1, materials 1 (model 1) and 2 (model 2, Y = 400, W = 5); section 1 with three
  // points and the curve's material row 2, section 2 with none.
  const std::vector<std::string> chapter = {"2 1 1",
                                            "2",
                                            "1 1 0",
                                            "30000.0 0.2",
                                            "2 2 5",
                                            "200000.0 0.3",
                                            "400.0",
                                            "2",
                                            "1 0 0 2.5 0.3 1.2 5.0 6.0",
                                            "1 4 0.2 1.0",
                                            "2 4 0.2 0.5",
                                            "1 4 0.2 1.0",
                                            "3",
                                            "2",
                                            "-0.25 0.001",
                                            "0.0 0.002",
                                            "0.25 0.001",
                                            "2 4 5 0.0 0.0 1.0 1.0E30 1.0E30",
                                            "1 10 0.6 1.0",
                                            "0 0 0.0 0.0",
                                            "0 0 0.0 0.0",
                                            "0"};
  const kolv::Preprocessor& p = first_pass("1", chapter);
  const BeamSectionTables& t = p.sections;
  EXPECT_EQ(t.count, 2);
  expect_section(t, 1,
                 {{1, 0, 0, 5, 1, 4, 1, 4, 2, 4, 1, 3, 2},
                  {0, 1.2F, 2.5F, 0.3F, 0.2F, 1.0F, 0.2F, 0.5F, 0.2F, 1.0F},
                  {{-0.25F, 0.001F}, {0.0F, 0.002F}, {0.25F, 0.001F}},
                  0.0F,
                  {5.0F, 6.0F}});
  expect_section(t, 2, {{2, 4, 5, 5, 1, 10, 1, 0, 0, 0, 0, 0, 0}, {0, 1.0F, 0, 0, 0.6F, 1.0F, 0, 0, 0, 0}, {}});
  // Both tables hold the materials whole; W is value 11.
  EXPECT_EQ(p.materials.beam_count, 2);
  const std::vector<float> row_2 = {200000.0F, 0.3F, 0.0F, 0.0F, 0.0F, 399.0F, 1.0F, 0.0F, 0.0F, 0.0F, 5.0F};
  for (int k = 1; k <= 11; ++k) {
    EXPECT_EQ(p.materials.BMAT.at(2, k), row_2[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(p.materials.RMAT.at(2, k), row_2[static_cast<std::size_t>(k - 1)]) << k;
  }
  EXPECT_EQ(p.sections.points.rule_kind, 0);
  EXPECT_EQ(p.sections.points.code, 1);
}

TEST_F(BeamSections, EquivalentSectionsAndLinkSections) {
  // Section 1: width 2 with area 2 and moment of inertia 1/6, the unit square per unit width;
  // section 2: a link (value 3 equal to 3) with the values 0, 2.5 and 0.
  const std::vector<std::string> chapter = {"1 2 2",
                                            "2",
                                            "1 0 0 7 0.25 1.5",
                                            "0.5 0.5 2.0 2.0 0.16666667 30000.0 0.2",
                                            "2 0 3 0 0.0 -1.0",
                                            "0.0 2.5 0.0 0.0 0.0 0.0 0.0"};
  const kolv::Preprocessor& p = first_pass("1", chapter);
  const BeamSectionTables& t = p.sections;
  expect_section(t, 1,
                 {{1, 0, 0, 5, 1, 2, 1, 6, 1, 2, 1, 0, 0},
                  {7, 1.5F, 0.25F, 0.5F, 0.2F, 1.0F, 0.6F, 1.0F, 0.2F, 1.0F},
                  {},
                  -1.0F,
                  {1.0E30F, 1.0E30F},
                  {0.5F, 0.5F, 2.0F, 2.0F, 0.16666667F, 30000.0F, 0.2F}});
  expect_section(t, 2,
                 {{2, 0, 3, 5, 1, 2, 2, 6, 2, 2, 2, 0, 0},
                  {0, -1.0F, 0, 0.5F, 0.2F, 1.0F, 0.6F, 1.0F, 0.2F, 1.0F},
                  {},
                  -1.0F,
                  {1.0E30F, 1.0E30F},
                  {0.5F, 0.5F, 1.0F, 1.0F, 0.083333336F, 100.0F, 0.2F}});
  const std::vector<float> row_1 = {30000.0F, 0.2F, -1.0F, 0, 0, 0, 0, 0, 0, 0, 7.0F};
  const std::vector<float> row_2 = {100.0F, 0.2F, -1.0F, 0, 1.0E15F, 2.5F, 1.0E15F, 0, 0, 0, 0};
  for (int k = 1; k <= 11; ++k) {
    EXPECT_EQ(p.materials.BMAT.at(1, k), row_1[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(p.materials.BMAT.at(2, k), row_2[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(p.materials.RMAT.at(2, k), row_2[static_cast<std::size_t>(k - 1)]) << k;
  }
  EXPECT_EQ(p.materials.beam_count, 2);

  // Beam condition code 3 ignores the width 2: the zones get twice the width.
  std::vector<std::string> unit_width = chapter;
  unit_width[0] = "3 2 2";
  const kolv::Preprocessor& q = first_pass("1", unit_width);
  expect_close(q.sections.real(1, 8), 2.0F, "width of zone 2");
  EXPECT_EQ(q.sections.real(1, 13), 1.0F);
}

struct ShellCase {
  const char* name;
  int KTYPEB;
  std::string NLOPT;
  std::string main;              // card 6.6.1.2-1
  std::string bar;               // card 6.6.1.2-2
  std::string first_direction;   // card 6.6.1.4-1
  std::string second_direction;  // card 6.6.1.4-2
  std::array<float, 3> type;     // value 3 of rows 1 to 3
  float Y;                       // value 6 of rows 2 and 3
  int points;                    // integer word 12
  float self_weight;             // real word 3
  std::vector<std::array<float, 2>> pairs;
};

TEST_F(BeamSections, ShellSectionsAndTheirMaterials) {
  // Section card: r4 = 4, r5 = 0.5, r6 = 1.2; depth 0.3 with bar layers at 0.05 from the top and
  // from the bottom, of the second direction at 0.1.
  const std::string bars = "0.3 0.05 0.001 0.05 0.002";
  const std::string no_bars = "0.3 0.05 0.0 0.05 0.0";
  const std::vector<ShellCase> cases = {
      {"elastic: phi = c = 0 and Y = 0",
       1,
       "1",
       "30000.0 0.2 0.0 0.0 1.0 1.0 1.0 1.0",
       "200000.0 0.3 0.0",
       bars,
       "0.7 0.1 0.003 0.1 0.004",
       {-1.0F, -1.0F, -1.0F},
       0.0F,
       5,
       0.5F,
       {{-0.1F, 0.001F}, {0.1F, 0.002F}, {-0.05F, 0.003F}, {0.05F, 0.004F}, {1.0F, 0.7F}}},
      {"yielding bars: Y = 250",
       1,
       "1",
       "30000.0 0.2 0.0 0.0 1.0 1.0 1.0 1.0",
       "200000.0 0.3 250.0",
       bars,
       "0.7 0.1 0.0 0.1 0.5",
       {-1.0F, 0.0F, 0.0F},
       250.0F,
       5,
       0.5F,
       {{-0.1F, 0.001F}, {0.1F, 0.002F}, {-0.05F, 0.0F}, {0.05F, 0.5F}, {1.0F, 0.7F}}},
      {"no bars of the first direction",
       1,
       "1",
       "30000.0 0.2 0.0 0.0 1.0 1.0 1.0 1.0",
       "200000.0 0.3 0.0",
       no_bars,
       "0.7 0.1 0.5 0.1 0.0",
       {-1.0F, -1.0F, -1.0F},
       0.0F,
       5,
       0.5F,
       {{-0.1F, 0.0F}, {0.1F, 0.0F}, {-0.05F, 0.5F}, {0.05F, 0.0F}, {0.0F, 0.7F}}},
      {"linear analysis with Y = 250",
       1,
       "0",
       "30000.0 0.2 30.0 10.0 1.0 1.0 1.0 1.0",
       "200000.0 0.3 250.0",
       bars,
       "0.7 0.1 0.0 0.1 0.0",
       {-1.0F, -1.0F, -1.0F},
       0.0F,
       5,
       0.5F,
       {{-0.1F, 0.001F}, {0.1F, 0.002F}, {-0.05F, 0.0F}, {0.05F, 0.0F}, {1.0F, 0.0F}}},
      {"one direction: beam condition code 2",
       2,
       "1",
       "30000.0 0.2 0.0 0.0 1.0 1.0 1.0 1.0",
       "200000.0 0.3 0.0",
       bars,
       "0.7 0.1 0.003 0.1 0.004",
       {-1.0F, -1.0F, -1.0F},
       0.0F,
       2,
       0.5F * 0.3F,
       {{-0.1F, 0.001F}, {0.1F, 0.002F}}},
  };
  for (const ShellCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> chapter = {std::to_string(c.KTYPEB) + " 0 3",
                                              "1",
                                              c.main,
                                              c.bar,
                                              "1 0 0 4 0.5 1.2 5.0 6.0",
                                              c.first_direction,
                                              c.second_direction};
    const kolv::Preprocessor& p = first_pass(c.NLOPT, chapter);
    expect_section(p.sections, 1,
                   {{1, 0, 0, 3, 1, 12, 1, 0, 0, 0, 0, c.points, 3},
                    {4, 1.2F, c.self_weight, 0.15F, 0.3F, 1.0F, 0, 0, 0, 0},
                    c.pairs,
                    0.0F,
                    {5.0F, 6.0F}});
    for (int row = 1; row <= 3; ++row) {
      EXPECT_EQ(p.materials.BMAT.at(row, 3), c.type[static_cast<std::size_t>(row - 1)]) << "row " << row;
      EXPECT_EQ(p.materials.RMAT.at(row, 3), c.type[static_cast<std::size_t>(row - 1)]) << "row " << row;
    }
    EXPECT_EQ(p.materials.BMAT.at(3, 6), c.Y);
    EXPECT_EQ(p.materials.BMAT.at(3, 7), c.Y != 0.0F ? 1.0F : 0.0F);
    EXPECT_EQ(p.materials.BMAT.at(2, 1), 200000.0F);
    EXPECT_EQ(p.materials.beam_count, 3);
  }
}

}  // namespace
