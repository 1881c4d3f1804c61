#pragma once
// Unit labels for the texts of plots: "UNIT.DAT" in the configuration folder names by code the
// units of force, length, time, energy and temperature; the reader builds bracketed labels from
// them ("(KN) ") and the preprocessor plain ones (" KN") and one bracketed stress label. A code that
// matches none of its values sets nothing: the labels that depend on it stay blanks of their width.

#include <string>

#include "kolv/deck_frame.hpp"

namespace kolv {

inline constexpr std::size_t unit_title_columns = 80;

// What "UNIT.DAT" holds: the unit-system title (line 5, 80 columns) and the five codes (from line
// 16 on), as read.
struct UnitSystem {
  std::string title = std::string(unit_title_columns, ' ');
  float force = 0.0F;
  float length = 0.0F;
  float time = 0.0F;
  float energy = 0.0F;       // read and not used
  float temperature = 0.0F;  // read and not used
};

// The reader's labels, each of its fixed width.
struct ReaderUnitLabels {
  std::string title = std::string(unit_title_columns, ' ');
  std::string force = std::string(5, ' ');   // "(KN) "
  std::string length = std::string(4, ' ');  // " m  "
  std::string time = std::string(5, ' ');    // "(sec)"
  std::string stress = std::string(9, ' ');  // "(KPa)    "
  std::string moment = std::string(8, ' ');  // "(KN-m)  "
};

// The preprocessor's labels, each of its fixed width.
struct PreprocessorUnitLabels {
  std::string title = std::string(unit_title_columns, ' ');  // read and not used
  std::string plain_force = std::string(3, ' ');   // " KN"
  std::string plain_length = std::string(2, ' ');  // " m"
  std::string plain_stress = std::string(7, ' ');  // "KPa    "
  std::string plain_moment = std::string(6, ' ');  // " KN-m "
  std::string stress = std::string(9, ' ');        // "(KPa)    "
};

// Reads "UNIT.DAT": four lines skipped, the title, ten lines skipped, five codes free-format. A
// missing or unreadable file, one that ends before its codes, or a code that is not a number is an
// error of the setting file naming it (the reader's stop 1111, the preprocessor's error stop).
UnitSystem read_unit_file(DeckFrame& frame);

ReaderUnitLabels reader_unit_labels(const UnitSystem& units);
PreprocessorUnitLabels preprocessor_unit_labels(const UnitSystem& units);

// Reads "UNIT.DAT" and fills the program's labels.
void READ_UNIT(DeckFrame& frame, ReaderUnitLabels& labels);
void READ_UNIT(DeckFrame& frame, PreprocessorUnitLabels& labels);

}  // namespace kolv
