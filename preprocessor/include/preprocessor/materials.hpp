#pragma once
// Material rows of the preprocessor: the continuum and beam material tables of 11 values per
// material number, the joint closure rows, and the truss material table.

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>

#include "kolv/material_cards.hpp"

namespace kolv {

inline constexpr int material_rows = 50;
inline constexpr int material_slots = 11;
inline constexpr int JCUR_slots = 8;
inline constexpr int joint_value_count = 1000;
inline constexpr int truss_material_slots = 18;

// A table of single-precision rows, rows and columns counted from 1.
template <int Rows, int Columns>
struct RowTable {
  std::array<float, static_cast<std::size_t>(Rows) * Columns> values{};

  static constexpr bool holds_row(long long row) { return row >= 1 && row <= Rows; }
  std::span<float, Columns> row(int r) {
    return std::span<float, Columns>(values.data() + index(r, 1), Columns);
  }
  float& at(int r, int column) { return values[index(r, column)]; }
  float at(int r, int column) const { return values[index(r, column)]; }
  void clear() { values.fill(0.0F); }

 private:
  static std::size_t index(int r, int column) {
    if (!holds_row(r) || column < 1 || column > Columns) {
      throw std::out_of_range("material table: row " + std::to_string(r) + ", value " + std::to_string(column));
    }
    return static_cast<std::size_t>(r - 1) * Columns + static_cast<std::size_t>(column - 1);
  }
};

using MaterialTable = RowTable<material_rows, material_slots>;

struct MaterialTables {
  MaterialTable CMAT;  // continuum materials
  MaterialTable BMAT;  // beam materials of beam type 1
  MaterialTable RMAT;  // the copy of BMAT that the beam sections use
  RowTable<material_rows, JCUR_slots> JCUR;  // joint closure values of model 5
  std::array<float, material_rows> pore_water{};      // third value of card 5.3.2.1
  std::array<float, joint_value_count> joint_values{};  // fourth value of a model-5 card, signed
  // Continuum materials of model 5 (joint materials), copies of them included; set by each
  // continuum-mode MATDATA.
  std::array<bool, material_rows> joint_material{};
  int largest_material = 0;  // largest continuum material number read
  int continuum_count = 0;   // material count of card 5.3.1
  int beam_count = 0;        // beam material rows (of BMAT and RMAT) that the solver input holds
  // Truss materials by MATNO: A, WL, E, STRSI; SIGYC, SIGYT, EPSILONF, I, YMAX; ME; MS; Kslip, Cmax,
  // Cres, Umax, Ures, Dslip; one value not used. Zero at start, kept between the passes.
  RowTable<material_rows, truss_material_slots> truss;
};

struct Preprocessor;

// Reads the material cards of the checked deck, from the material count on (card 5.3.1 in continuum
// mode, 6.4.1.1 in beam mode), into the table: one row per material number built from its model
// 1 to 5; a linear analysis (NLOPT 0 or 2) takes every material of models 2 to 4 as model 1, while a
// joint material (model 5) keeps its row, its curve and its signed joint value in every analysis.
// In continuum mode also the pore-water factors, the JCUR rows, the signed joint values, the joint
// materials, the largest material number and the copies of other materials; a joint material
// without a joint thickness, or whose curve does not ascend in its strains, is an input error.
// Returns the material count.
int MATDATA(Preprocessor& p, int NLOPT, MaterialTable& table, MaterialMode mode);

// Values 3 to 10 of a material row with a Drucker-Prager yield surface, from the friction angle phi
// (degrees), the cohesion c and the four further values of the card in card order.
void drucker_prager_constants(std::span<float, material_slots> row, float phi_degrees, float c,
                              std::span<const float, 4> more);

}  // namespace kolv
