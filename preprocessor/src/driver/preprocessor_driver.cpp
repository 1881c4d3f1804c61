// The main program of the preprocessor: start-up, the work arrays and the two passes of MERVA.

#include <ostream>
#include <string>

#include "deck/deck_records.hpp"
#include "kolv/debug_trace.hpp"
#include "kolv/dialog.hpp"
#include "kolv/format.hpp"
#include "kolv/fp_mode.hpp"
#include "kolv/program_run.hpp"
#include "kolv/file_names.hpp"
#include "kolv/status_files.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv {

namespace {

constexpr int file_error_code = 1;

void announce(Preprocessor& p) {
  Console& console = p.frame.console;
  console.line(std::string(24, ' '));
  console.line(" Program is running ... ");
  console.line(" Please wait ... ....");
  console.line(" ");
  console.line(" ");
}

void tell_IDMAL(Preprocessor& p) {
  static const Format line("(' IDMAL = ',I3)");
  p.frame.console.line(format_records(line, std::initializer_list<FormatItem>{p.IDMAL}).front());
  DebugSettings& d = p.frame.debug;
  if (d.level != 0 && d.trace.is_open()) d.trace.write(line, {p.IDMAL});
}

void take_model_dimensions(Preprocessor& p) {
  p.dims = read_model_dimensions(p);
  const ModelDimensions& d = p.dims;
  p.q = d.quadratic;
  p.NUMEST = d.NUMEST;
  p.main = PassValues{};
  p.main.NUMNP = d.NUMNP;
  p.main.NCONT = d.NCONT;
  p.main.NUMEL = static_cast<std::int64_t>(d.NCONT) + d.NBEAM + d.NTRUSS;
  p.main.H = d.largest_history;
  p.main.P = d.largest_NSTMCH;
  p.main.NUMLH = d.NUMLH;
  p.main.NUMSP = d.NUMSP;
}

}  // namespace

void start_preprocessor(Preprocessor& p) {
  // The solver input of an earlier run, its message and its warnings must not be taken for this
  // run's when it stops early or has none.
  remove_stale_outputs(p.frame.files, {"KVQ7DT.DAT", message_file_name, warning_listing_name});
  // Status 1 until a successful end overwrites it, so that no way of ending leaves a stale success;
  // the solver has not run on this model yet either.
  END_PROG(p.frame, 1);
  write_single_integer(config_file("KOLVMS.DAT"), 1, p.frame.files);
  set_flush_to_zero();
  p.IDMAL = read_setup_file(p);
  p.MTOTL = MTOTL_words;
  announce(p);
  p.edition = read_edition_code(p);
  OPEN_DEBUG_FILE(p.frame);
  deck::checkpoint(p, 0.0F);
  deck::checkpoint(p, 0.1F);
  tell_IDMAL(p);

  take_model_dimensions(p);
  deck::checkpoint(p, 0.2F);
  allocate_work_arrays(p);
}

void first_pass(Preprocessor& p) {
  MERVA(p);
  p.main.pass = 1;
  deck::checkpoint(p, 0.3F);
}

void second_pass(Preprocessor& p) {
  if (p.IDMAL != 1) recreate_work_arrays(p);
  deck::checkpoint(p, 0.4F);
  MERVA(p);
}

void run_preprocessor(Preprocessor& p) {
  start_preprocessor(p);
  first_pass(p);
  second_pass(p);
}

int run_preprocessor_program(Preprocessor& p, std::ostream& err) {
  return run_deck_program(p.frame, file_error_code, [&p] { run_preprocessor(p); }, err);
}

int preprocessor_main(Console& console, std::ostream& err) {
  console.set_error_stream(err);
  Preprocessor p(console);
  return run_preprocessor_program(p, err);
}

}  // namespace kolv
