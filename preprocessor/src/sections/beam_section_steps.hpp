#pragma once
// What the beam-section routines share: filling one section's words and checking a finished section
// against what the solver can hold.

#include <array>
#include <string>

#include "preprocessor/beam_sections.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv::sections {

// Section S of the tables, filled word by word.
struct Section {
  BeamSectionTables& t;
  int S;

  // Zone k (1 top, 2 middle, 3 bottom): its layers and material row, its depth and width.
  void zone(int k, int layers, int row, float depth, float width) {
    t.integer(S, 4 + 2 * k) = layers;
    t.integer(S, 5 + 2 * k) = row;
    t.real(S, 3 + 2 * k) = depth;
    t.real(S, 4 + 2 * k) = width;
  }
  void pair(int k, float x, float y) { t.pair(S, k) = {x, y}; }
  // Integer words 1 to 5: the section number, two values of the section card, the integration
  // points, 1.
  void head(int i2, int i3) {
    t.integer(S, 1) = S;
    t.integer(S, 2) = i2;
    t.integer(S, 3) = i3;
    t.integer(S, 4) = t.points.count;
    t.integer(S, 5) = 1;
  }
};

// The section count of a count card: the tables hold 50 sections.
int read_section_count(Preprocessor& p, const char* group);

// The section number of a section card: 1 to the section count (a section given again replaces the
// earlier one); the section's words are cleared for it.
Section start_section(Preprocessor& p, const char* group, int S);

// A section card of beam types 1 and 3: S, two integers, the reals r4, r5 and r6 and the two section
// limits. Starts the section with its limits and integer words 1 to 5.
struct SectionCard {
  Section section;
  std::array<float, 3> r;  // r4, r5, r6
};
SectionCard read_section_card(Preprocessor& p, const char* group);

// A finished section: every value finite (a zero depth, width, area or modulus in a divisor makes
// one that is not), 1 to 24 layers and no negative layer count, at most 5 points, and every zone
// with layers and a bar curve with points naming a beam material row that is written.
void check_section(Preprocessor& p, const char* group, int S);

// At most 5 points in the section's curve.
void require_curve_points(Preprocessor& p, const char* group, int S, int points);

// An input error naming the section (stop code 100).
[[noreturn]] void section_error(Preprocessor& p, const char* group, int S, const std::string& what);

// EQSECT and EQSECT2, with their input errors: bar layers that do not exist, a denominator near 0.
EquivalentWeb equivalent_web(Preprocessor& p, float V, float W, float U, float area, float inertia);
EquivalentZones equivalent_zones(Preprocessor& p, float V, float W, float U, float area, float inertia);

// Values 1 to `values` of every row of BMAT copied into RMAT.
void copy_beam_materials(Preprocessor& p, int values);

}  // namespace kolv::sections
