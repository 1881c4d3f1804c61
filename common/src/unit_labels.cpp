/*
 * Reads the unit codes from the setting file and turns them into fixed-width labels for the
 * listings. read_unit_file() takes the title and five codes, and stops the run through
 * setting_file_error() when the file is missing, short or not numeric. The two label builders then
 * use the codes as indexes into the tables below, one building the reader's set and one the
 * preprocessor's. The READ_UNIT overloads join both steps, chosen by the type of the labels passed
 * in.
 */
#include "kolv/unit_labels.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kolv/dialog.hpp"
#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/free_format.hpp"
#include "kolv/text_reader.hpp"

namespace kolv {

namespace {

constexpr const char* unit_file = "UNIT.DAT";
constexpr int title_line = 5;
constexpr int first_code_line = 16;
constexpr int reader_setting_stop = 1111;
constexpr int preprocessor_setting_stop = 1;

// The tables share one order: entry k belongs to code k + 1, in the force tables as in the rows of
// stress_units. A unit added to one must be added at the same position in the others.
constexpr std::array<std::string_view, 7> plain_force_words = {"  N", " KN", " MN", " Kg", "ton", " lb", "Kip"};
constexpr std::array<std::string_view, 7> force_labels = {"(N)  ", "(KN) ", "(MN) ", "(Kg) ", "(ton)", "(lb) ", "(Kip)"};
constexpr std::array<std::string_view, 4> length_words = {"cm", " m", "in", "ft"};
constexpr std::array<std::string_view, 4> time_labels = {"(sec)", "(min)", "(hr) ", "(day)"};

// The stress units by force code (rows) and length code (columns): bracketed (9) and plain (7).
struct StressUnit {
  std::string_view bracketed;
  std::string_view plain;
};
constexpr std::array<std::array<StressUnit, 4>, 7> stress_units = {{
    {{{"(N/cm2)  ", "  N/cm2"}, {"(Pa)     ", "Pa     "}, {"(N/in2)  ", "  N/in2"}, {"(N/ft2)  ", "  N/ft2"}}},
    {{{"(KN/cm2) ", " KN/cm2"}, {"(KPa)    ", "KPa    "}, {"(KN/in2) ", " KN/in2"}, {"(KN/ft2) ", " KN/ft2"}}},
    {{{"(MN/cm2) ", " MN/cm2"}, {"(MPa)    ", "MPa    "}, {"(MN/in2) ", " MN/in2"}, {"(MN/ft2) ", " MN/ft2"}}},
    {{{"(Kg/cm2) ", " Kg/cm2"}, {"(Kg/m2)  ", " Kg/m2 "}, {"(Kg/in2) ", " Kg/in2"}, {"(Kg/ft2) ", " Kg/ft2"}}},
    {{{"(ton/cm2)", "ton/cm2"}, {"(ton/m2) ", "ton/m2 "}, {"(ton/in2)", "ton/in2"}, {"(ton/ft2)", "ton/ft2"}}},
    {{{"(lb/cm2) ", " lb/cm2"}, {"(lb/m2)  ", " lb/m2 "}, {"(psi)    ", "psi    "}, {"(psf)    ", "psf    "}}},
    {{{"(Kip/cm2)", "Kip/cm2"}, {"(Kip/m2) ", "Kip/m2 "}, {"(Ksi)    ", "Ksi    "}, {"(Ksf)    ", "Ksf    "}}},
}};

// The index (from 0) of a code that equals one of the whole numbers 1 to n exactly.
std::optional<std::size_t> code_index(float code, std::size_t n) {
  // The codes are read as floats and must match exactly: 2 gives index 1, while 0, 2.5 or a code
  // above n gives none. Whole numbers this small are exact in a float, so the comparison is
  // reliable.
  for (std::size_t k = 1; k <= n; ++k) {
    if (code == static_cast<float>(k)) return k - 1;
  }
  return std::nullopt;
}

std::string_view without_leading_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string padded(std::string text, std::size_t width) {
  // Also cuts a text that is longer than width, so the result has exactly that many columns.
  text.resize(width, ' ');
  return text;
}

// Does not return, so callers need no path for a failed read. The stop code depends on which
// program is running.
[[noreturn]] void setting_file_error(DeckFrame& frame, const std::string& detail, const std::string& path) {
  const std::vector<std::string> lines = {std::string(header_52), std::string(" ERROR IN THE SETTING FILE ") + unit_file,
                                          detail, " File: " + path};
  input_error_lines(frame, lines, lines.size(),
                    frame.program == DeckProgram::reader ? reader_setting_stop : preprocessor_setting_stop);
}

}  // namespace

UnitSystem read_unit_file(DeckFrame& frame) {
  const std::filesystem::path path = config_file(unit_file);
  TextReader in;
  try {
    in.open(frame.files, path);
  } catch (const FileError& e) {
    setting_file_error(frame, " " + e.action(), path.string());
  }
  UnitSystem units;
  std::string line;
  for (int n = 1; n < first_code_line; ++n) {
    if (!in.read_line(line)) {
      setting_file_error(frame, " The file ends in line " + std::to_string(n) + ", before its five codes",
                         path.string());
    }
    // A short title is filled with blanks and a long one cut, so it always has unit_title_columns
    // columns.
    if (n == title_line) units.title = padded(line.substr(0, std::min(line.size(), unit_title_columns)), unit_title_columns);
  }
  // The order of the targets is the order of the codes in the file.
  const ReadResult result =
      read_free(in, {&units.force, &units.length, &units.time, &units.energy, &units.temperature});
  if (!result) {
    setting_file_error(frame,
                       result.status == ReadStatus::not_a_number
                           ? " Code is not a number: " + result.token
                           : " The file ends after " + std::to_string(result.values_read) + " of its five codes",
                       path.string());
  }
  return units;
}

ReaderUnitLabels reader_unit_labels(const UnitSystem& units) {
  ReaderUnitLabels labels;
  labels.title = units.title;
  // A code outside its table is no error: the label that needs it keeps the value it was
  // constructed with, and the others are still set.
  const auto force = code_index(units.force, force_labels.size());
  const auto length = code_index(units.length, length_words.size());
  const auto time = code_index(units.time, time_labels.size());
  if (force) labels.force = force_labels[*force];
  if (length) labels.length = padded(std::string(length_words[*length]), 4);
  if (time) labels.time = time_labels[*time];
  // Stress and moment combine two units, so one unknown code leaves both unset. Force 2 with
  // length 2 picks row 1, column 1, "(KPa)    ".
  if (force && length) {
    labels.stress = stress_units[*force][*length].bracketed;
    // The leading blanks of the words are dropped so that none stand inside the brackets: "  N"
    // and " m" give "(N-m)", filled to 8 columns.
    labels.moment = padded("(" + std::string(without_leading_blanks(plain_force_words[*force])) + "-" +
                               std::string(without_leading_blanks(length_words[*length])) + ")",
                           8);
  }
  return labels;
}

PreprocessorUnitLabels preprocessor_unit_labels(const UnitSystem& units) {
  PreprocessorUnitLabels labels;
  labels.title = units.title;
  const auto force = code_index(units.force, plain_force_words.size());
  const auto length = code_index(units.length, length_words.size());
  if (force) labels.plain_force = plain_force_words[*force];
  if (length) labels.plain_length = length_words[*length];
  if (force && length) {
    labels.plain_stress = stress_units[*force][*length].plain;
    labels.stress = stress_units[*force][*length].bracketed;
    // Here the force word keeps its leading blanks, so the hyphen stands in the fourth column for
    // every force unit: "  N-m " beside "Kip-cm".
    labels.plain_moment = padded(std::string(plain_force_words[*force]) + "-" +
                                     std::string(without_leading_blanks(length_words[*length])),
                                 6);
  }
  return labels;
}

void READ_UNIT(DeckFrame& frame, ReaderUnitLabels& labels) { labels = reader_unit_labels(read_unit_file(frame)); }

void READ_UNIT(DeckFrame& frame, PreprocessorUnitLabels& labels) {
  labels = preprocessor_unit_labels(read_unit_file(frame));
}

}  // namespace kolv
