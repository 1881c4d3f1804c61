// Beam decks that the preprocessor rejects: the shape codes and equivalent sections that cannot be
// formed, and every section, material row, curve and point count that the solver could not read.
// Each stops with the input-error report in the solver input file, "MESSAGE.INP" and status 1.
#include <functional>
#include <string>
#include <vector>

#include "beam_chapters.hpp"
#include "preprocessor_fixture.hpp"

namespace {

using kolv::test::beam_chapter;
using kolv::test::CheckedDeck;

using BeamSectionErrors = kolv::test::PreprocessorProject;

// One rejected deck: `change` breaks a deck that would otherwise run, and `last_line` holds what
// the report must then end with.
struct ErrorCase {
  const char* name;
  std::function<void(CheckedDeck&)> change;
  std::string last_line;  // the last message line (its start when `whole` is false)
  // False where the line ends in a computed number, so that only its leading digits are compared,
  // as in SA21 = -0.0031.
  bool whole = true;
};

// Type 0 of a linear analysis with section 1 given by its section card and shape card.
void layered(CheckedDeck& d, const std::string& section, const std::string& shape, int KTYPEB = 1) {
  // NLOPT 0 is what lets the three material cards below hold just a modulus and a ratio; under the
  // default NLOPT 1 they would need the longer cards of `beam_chapter`.
  d.card_3_1_1 = "0 2 1 0 1.0E-5";
  d.beam_sections = {
      std::to_string(KTYPEB) + " 0 0", "20000.0 0.2", "10000.0 0.3", "200000.0 0.3", "1", section, shape};
}

// Type 1 with the material cards and section 1's cards from the section card on.
void zones(CheckedDeck& d, std::vector<std::string> materials, std::vector<std::string> section) {
  // The cards follow in reading order: type card, material count and rows, section count 1,
  // section. `section` may be empty when the material rows already stop the run.
  d.beam_sections = {"1 0 1"};
  d.beam_sections.insert(d.beam_sections.end(), materials.begin(), materials.end());
  d.beam_sections.push_back("1");
  d.beam_sections.insert(d.beam_sections.end(), section.begin(), section.end());
}

// One row: the count, then row 1 of model 1 with W = 0, then its modulus and ratio. Row 2 and row
// 0 are therefore both out of range in the cases below.
const std::vector<std::string> one_material = {"1", "1 1 0", "30000.0 0.2"};
// Section 1 with the reference axis at 0.3, the middle of three zones of depth 0.2, and both
// limits at 1.0E30.
const std::string zone_card = "1 0 0 0.0 0.3 1.0 1.0E30 1.0E30";

TEST_F(BeamSectionErrors, StopWithCode100) {
  const std::string not_finite = "  Section 1 gives a value that is not a finite number";
  const std::vector<ErrorCase> cases = {
      {"NSTYPE 1", [](CheckedDeck& d) { layered(d, "1 0 0 1 4 0 0.0 1.0 1.0E30 1.0E30", "0.5 1.0"); },
       "  NSTYPE =  1  is not available "},
      {"bar layers that do not exist",
       [](CheckedDeck& d) { layered(d, "1 0 0 19 4 0 0.0 1.0 1.0E30 1.0E30", "-0.5 1.5 1.0 1.0 0.01"); },
       "  SA21 = -0.0031", false},
      {"reference axis at a tenth of the depth",
       [](CheckedDeck& d) { layered(d, "1 0 0 20 4 0 0.0 1.0 1.0E30 1.0E30", "0.9 0.1 1.0 1.0 0.083333336"); },
       "  ABS(Denominator) = 0  is less than 1.0e-15 "},
      {"equivalent section of type 2 at a tenth of the depth",
       [](CheckedDeck& d) {
         // Type 2 has no material cards: the modulus 30000 and the ratio 0.2 end the shape card.
         // The depths 0.9 and 0.1 are those of the NSTYPE 20 case above, so both paths meet the
         // same zero denominator.
         d.beam_sections = {"1 0 2", "1", "1 0 0 0 0.0 1.0", "0.9 0.1 1.0 1.0 0.083333336 30000.0 0.2"};
       },
       "  ABS(Denominator) = 0  is less than 1.0e-15 "},
      {"NSTYPE 19 of zero depths",
       [](CheckedDeck& d) { layered(d, "1 0 0 19 4 0 0.0 1.0 1.0E30 1.0E30", "0.0 0.0 1.0 1.0 0.083333336"); },
       not_finite},
      {"two parts of zero depth",
       [](CheckedDeck& d) { layered(d, "1 0 0 3 4 0 0.0 1.0 1.0E30 1.0E30", "0.0 0.0 1.0 1.0"); }, not_finite},
      {"shell strip of zero width",
       [](CheckedDeck& d) { layered(d, "1 0 0 2 4 0 2.5 1.0 1.0E30 1.0E30", "0.5 0.0", 0); }, not_finite},
      {"main material of modulus 0",
       [](CheckedDeck& d) {
         layered(d, "1 0 0 6 4 0 0.0 1.0 1.0E30 1.0E30", "0.2 0.2 1.0");
         // This must come after `layered`, which replaces the whole chapter. Entry 1 is the first
         // material card; the ratios of the other moduli to this one, such as 10000 / 0, are then
         // not finite.
         d.beam_sections[1] = "0.0 0.2";
       },
       not_finite},
      {"equivalent section of zero width",
       [](CheckedDeck& d) {
         // The third value is the width. Area and moment of inertia are taken per unit width, so a
         // width of 0 divides by zero.
         d.beam_sections = {"1 0 2", "1", "1 0 0 0 0.0 1.0", "0.5 0.5 0.0 1.0 0.083 30000.0 0.2"};
       },
       not_finite},
      {"section 2 of one", [](CheckedDeck& d) { layered(d, "2 0 0 2 4 0 0.0 1.0 1.0E30 1.0E30", "0.5 1.0"); },
       "  Section number = 2 is outside 1 to 1"},
      {"51 sections",
       [](CheckedDeck& d) {
         d.beam_sections = beam_chapter(1, 0, 2);
         // Entry 1 is the section count. Cards for one section only follow it, so the count itself
         // has to be refused.
         d.beam_sections[1] = "51";
       },
       "  Number of sections = 51 is outside 0 to 50"},
      {"beam material 2 of one",
       [](CheckedDeck& d) {
         zones(d, {"1", "2 1 0", "30000.0 0.2"}, {});
       },
       "  MATNO = 2 is outside 1 to 1"},
      {"zone of a material row that is not written",
       [](CheckedDeck& d) {
         // A zone card gives material row, layers, depth and width; zone 2 asks for row 2 of a
         // one-row table.
         zones(d, one_material, {zone_card, "1 4 0.2 1.0", "2 4 0.2 1.0", "0 0 0.0 0.0", "0"});
       },
       "  Section 1 zone 2: material row 2 is outside 1 to 1"},
      {"bar curve of a material row that is not written",
       [](CheckedDeck& d) {
         // With a point count above 0, a card with the curve's material row and then the points
         // follow; here that row is 0.
         zones(d, one_material, {zone_card, "1 4 0.2 1.0", "0 0 0.0 0.0", "0 0 0.0 0.0", "1", "0", "0.1 0.001"});
       },
       "  Section 1 bars: material row 0 is outside 1 to 1"},
      {"six points",
       [](CheckedDeck& d) {
         zones(d, one_material, {zone_card, "1 4 0.2 1.0", "0 0 0.0 0.0", "0 0 0.0 0.0", "6"});
       },
       "  Section 1 has 6 points: at most 5 are allowed"},
      {"25 layers",
       [](CheckedDeck& d) {
         // 9 + 8 + 8 = 25 layers, one above the limit, though each zone alone stays below it.
         zones(d, one_material, {zone_card, "1 9 0.2 1.0", "1 8 0.2 1.0", "1 8 0.2 1.0", "0"});
       },
       "  Section 1 has 25 layers: 1 to 24 are allowed"},
      {"no layer", [](CheckedDeck& d) { layered(d, "1 0 0 2 0 0 0.0 1.0 1.0E30 1.0E30", "0.5 1.0"); },
       "  Section 1 has 0 layers: 1 to 24 are allowed"},
      {"a negative layer count",
       [](CheckedDeck& d) {
         // The sum 4 - 1 + 0 = 3 lies within 1 to 24, so only a check of each zone finds the
         // negative count.
         zones(d, one_material, {zone_card, "1 4 0.2 1.0", "1 -1 0.2 1.0", "0 0 0.0 0.0", "0"});
       },
       "  Section 1 has -1 layers in zone 2"},
      {"six integration points", [](CheckedDeck& d) { d.beam_sections = beam_chapter(1, 6, 2); },
       "  Point code = 6 gives 6 axis points: 1 to 5 are allowed"},
      {"six integration points of a negative code", [](CheckedDeck& d) { d.beam_sections = beam_chapter(1, -6, 2); },
       "  Point code = -6 gives 6 axis points: 1 to 5 are allowed"},
      {"beam on a section that is not given",
       [](CheckedDeck& d) {
         d.beam_sections = beam_chapter(1, 0, 2, 2);
         // The fourth value of a beam card is its section. Beam 2 is valid on section 1, so the
         // report must name beam 3, whose section 3 lies beyond the two given.
         d.beams = {"2 4 3 1 0", "3 3 4 3 0"};
       },
       "  Beam element 3: section 3 is not given in chapter 6"},
      {"beam on section 0", [](CheckedDeck& d) { d.beams = {"2 4 3 0 0"}; },
       "  Beam element 2: section 0 is not given in chapter 6"},
      {"no beam material rows", [](CheckedDeck& d) { d.beam_sections = beam_chapter(1, 0, 2, 0); },
       "  Number of beam material rows = 0 is less than 1"},
      {"a beam type that reads no cards", [](CheckedDeck& d) { d.beam_sections = {"1 0 9"}; },
       "  Number of beam material rows = 0 is less than 1"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases run in one fixture, so the status files are reset first and a case cannot pass on
    // the report of the one before.
    reset_status_files();
    CheckedDeck deck;
    // The starting deck is valid, with one type 2 section and one beam on it; `change` comes last
    // so that it can replace either part.
    deck.beam_sections = beam_chapter(1, 0, 2);
    deck.beams = {"2 4 3 1 0"};
    c.change(deck);
    EXPECT_EQ(run(deck), 100);
    expect_input_error(c.last_line, c.whole);
    // The error comes from the first pass: the message is all the solver input file holds.
    EXPECT_NE(solver_input().front().find("ERROR IN THE USER INPUT"), std::string::npos);
  }
}

// A negative element number marks a beam as inactive. Beam -3 names section 7 where only section 1
// exists, yet the run ends normally; an active beam on a section that is not given stops with code
// 100.
TEST_F(BeamSectionErrors, InactiveBeamsNeedNoSection) {
  CheckedDeck deck;
  deck.beam_sections = beam_chapter(1, 0, 2);
  deck.beams = {"2 4 3 1 0", "-3 3 4 7 0"};
  EXPECT_EQ(run(deck), 0);
}

}  // namespace
