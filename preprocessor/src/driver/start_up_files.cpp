// The files the preprocessor reads at start-up: its set-up file, the edition code and the model
// dimensions that the reader left.

#include <string>
#include <utility>
#include <vector>

#include "kolv/dialog.hpp"
#include "kolv/file_names.hpp"
#include "kolv/free_format.hpp"
#include "kolv/text_reader.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv {

namespace {

constexpr int setting_error_code = 1;
constexpr int dimension_error_code = 100;

// One free-format read of a start-up file; a record that does not hold the integers asked for ends
// the run with a message naming the file.
void read_integers(Preprocessor& p, TextReader& in, std::string_view what, std::initializer_list<ValueTarget> targets) {
  const ReadResult result = read_free(in, targets);
  if (result) return;
  const std::vector<std::string> lines = {
      std::string(header_52), " ERROR IN THE " + std::string(what),
      result.status == ReadStatus::end_of_file ? std::string(" The file ends before its last value")
                                               : " Value is not an integer: " + result.token,
      " File: " + in.path().string()};
  input_error_lines(p.frame, lines, lines.size(), setting_error_code);
}

}  // namespace

int read_setup_file(Preprocessor& p) {
  TextReader in(p.frame.files, config_file("Merva\\Merva_Q7.dat"));
  int first = 0;
  int second = 0;
  int IDMAL = 0;
  read_integers(p, in, "SET-UP FILE", {&first, &second, &IDMAL});
  return IDMAL;
}

int read_edition_code(Preprocessor& p) {
  TextReader in(p.frame.files, config_file("PROGRAM.DAT"));
  int edition = 0;
  read_integers(p, in, "SETTING FILE PROGRAM.DAT", {&edition});
  if (edition != 1 && edition != 7 && edition != 8) {
    const std::vector<std::string> lines = {std::string(header_52), " ERROR IN THE SETTING FILE PROGRAM.DAT",
                                            " Edition code " + std::to_string(edition) + " is not 1, 7 or 8"};
    input_error_lines(p.frame, lines, lines.size(), setting_error_code);
  }
  return edition;
}

ModelDimensions read_model_dimensions(Preprocessor& p) {
  TextReader in(p.frame.files, map_file_name("KEYDIM.TMP"));
  ModelDimensions d;
  constexpr std::string_view what = "MODEL DIMENSIONS";
  read_integers(p, in, what, {&d.quadratic});
  read_integers(p, in, what, {&d.NUMNP, &d.NCONT, &d.NBEAM, &d.NTRUSS});
  read_integers(p, in, what, {&d.NUMEST, &d.activity_rows, &d.largest_history, &d.largest_NSTMCH});
  read_integers(p, in, what, {&d.NLOAD, &d.NUMLH, &d.NUMSP});
  read_integers(p, in, what, {&d.history_elements, &d.history_nodes, &d.print_steps});

  // The tables are sized by these counts: each is checked before anything is allocated. NUMEST
  // and the three list counts are not among them: 0 or below means no edge-load row and no list
  // (the partitions they size then have no room).
  const std::pair<const char*, int> counts[] = {
      {"NUMNP", d.NUMNP},           {"NCONT", d.NCONT},
      {"NBEAM", d.NBEAM},           {"NTRUSS", d.NTRUSS},
      {"Activity rows", d.activity_rows},
      {"Largest history", d.largest_history}, {"Largest NSTMCH", d.largest_NSTMCH},
      {"NLOAD", d.NLOAD},           {"NUMLH", d.NUMLH},
      {"NUMSP", d.NUMSP}};
  const auto dimension_error = [&p, &in](const std::string& detail) {
    const std::vector<std::string> lines = {std::string(header_52), " ERROR IN THE MODEL DIMENSIONS", detail,
                                            " File: " + in.path().string()};
    input_error_lines(p.frame, lines, lines.size(), dimension_error_code);
  };
  if (d.quadratic != 0 && d.quadratic != 1) {
    dimension_error(" Quadratic-element flag " + std::to_string(d.quadratic) + " is not 0 or 1");
  }
  for (const auto& [name, value] : counts) {
    if (value < 0) dimension_error(" " + std::string(name) + " = " + std::to_string(value) + " is less than 0");
  }
  return d;
}

}  // namespace kolv
