#pragma once
// Beam sections of the preprocessor: the section tables that every beam record of the solver input
// takes from its section, the integration points of the beam axis, and the routines that build the
// sections and beam materials of the four beam types from chapter 6 of the checked deck.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace kolv {

inline constexpr int section_capacity = 50;  // section numbers 1 to 50
inline constexpr int section_integer_words = 13;
inline constexpr int section_real_words = 18;
inline constexpr int curve_pair_capacity = 50;  // (x, y) pairs per section
// What the solver holds of a beam: points per curve, layers per section, points along the axis.
inline constexpr int solver_curve_points = 5;
inline constexpr int solver_section_layers = 24;
inline constexpr int solver_axis_points = 5;

// The integration points along the beam axis, from the point code of card 6.2.
struct BeamPoints {
  int code = 0;       // the kept code: 1 when the code was 1 (results at the element middle), else 0
  int count = 0;      // integration points
  int rule_kind = 0;  // 0 Gauss, 1 closed Newton-Cotes, 2 equal layers
};
BeamPoints BPOINT(int code);

// The section integer and real tables, the point pairs, the section flags and the two section
// limits, by section number 1 to 50; words and pairs counted from 1. A word outside its table is a
// fault of the program (std::out_of_range).
struct BeamSectionTables {
  std::array<std::array<std::int32_t, section_integer_words>, section_capacity> integer_table{};
  std::array<std::array<float, section_real_words>, section_capacity> real_table{};
  std::array<std::array<std::array<float, 2>, curve_pair_capacity>, section_capacity> CURV{};
  std::array<float, section_capacity> flags{};
  std::array<float, section_capacity> first_limits{};
  std::array<float, section_capacity> second_limits{};
  std::array<bool, section_capacity> given{};  // a section card of chapter 6 gave the section
  int count = 0;                               // number of sections
  BeamPoints points;                           // of card 6.2

  std::int32_t& integer(int S, int word) { return integer_table[at(S)][word_index(word, section_integer_words)]; }
  std::int32_t integer(int S, int word) const { return integer_table[at(S)][word_index(word, section_integer_words)]; }
  float& real(int S, int word) { return real_table[at(S)][word_index(word, section_real_words)]; }
  float real(int S, int word) const { return real_table[at(S)][word_index(word, section_real_words)]; }
  std::array<float, 2>& pair(int S, int k) { return CURV[at(S)][word_index(k, curve_pair_capacity)]; }
  const std::array<float, 2>& pair(int S, int k) const { return CURV[at(S)][word_index(k, curve_pair_capacity)]; }
  float& flag(int S) { return flags[at(S)]; }
  float flag(int S) const { return flags[at(S)]; }
  float& first_limit(int S) { return first_limits[at(S)]; }
  float first_limit(int S) const { return first_limits[at(S)]; }
  float& second_limit(int S) { return second_limits[at(S)]; }
  float second_limit(int S) const { return second_limits[at(S)]; }
  bool is_given(int S) const { return S >= 1 && S <= section_capacity && given[at(S)]; }

  // Clears the tables (flags and limits included) and the sections given.
  void clear();

 private:
  static std::size_t at(int S) {
    if (S < 1 || S > section_capacity) throw std::out_of_range("beam section " + std::to_string(S));
    return static_cast<std::size_t>(S - 1);
  }
  static std::size_t word_index(int word, int words) {
    if (word < 1 || word > words) throw std::out_of_range("beam section word " + std::to_string(word));
    return static_cast<std::size_t>(word - 1);
  }
};

// CLAYR: N layers split over two depths A and B in proportion (at least 2 for each part); none when
// the proportion is not a finite number.
struct LayerSplit {
  int m1 = 0;
  int m2 = 0;
};
std::optional<LayerSplit> CLAYR(float A, float B, int N);

// EQSECT: the web thickness t over the depth H = V + W and two equal bar layers of area Ab at the
// depths d1 and d2 that give the area and moment of inertia per unit width U. SA21 below 0 has no
// such bar layers.
struct EquivalentWeb {
  float t = 0.0F;
  float Ab = 0.0F;
  float d1 = 0.0F;
  float d2 = 0.0F;
  float SA21 = 0.0F;
};
EquivalentWeb EQSECT(float V, float W, float U, float area, float inertia);

// EQSECT2: the widths of three zones of depths 0.2 H, 0.6 H and 0.2 H that give the area and moment
// of inertia per unit width U. A denominator below 1.0E-15 in absolute value leaves the widths 0 and
// its absolute value in small_denominator.
struct EquivalentZones {
  float w1 = 0.0F;
  float w2 = 0.0F;
  float w3 = 0.0F;
  std::optional<float> small_denominator;
};
EquivalentZones EQSECT2(float V, float W, float U, float area, float inertia);

struct Preprocessor;

// The beam materials and sections of chapter 6, read from the checked deck after card 6.2; each
// sets the beam material-row count of the material tables and the section count.
void BMAT1(Preprocessor& p);  // beam type 0: the three material lists
void BSEC1(Preprocessor& p);  // beam type 0: layered sections by shape code
void BSEC2(Preprocessor& p);  // beam type 1: sections of three zones with a point curve
void BSEC3(Preprocessor& p);  // beam type 2: equivalent sections with a material each
void BMAT4(Preprocessor& p);  // beam type 3: main and bar material
void BSEC4(Preprocessor& p);  // beam type 3: shell-like sections

}  // namespace kolv
