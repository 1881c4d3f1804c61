#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "kolv/debug_trace.hpp"
#include "kolv/dialog.hpp"
#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/free_format.hpp"
#include "kolv/program_run.hpp"
#include "kolv/status_files.hpp"
#include "reader/reader.hpp"

namespace kolv {

namespace {

// One integer of a configuration file ("PROGRAM.DAT", "MANUAL.DAT"), which must exist.
int read_setting(Reader& r, const char* name) {
  TextReader in(r.frame.files, config_file(name));
  int value = 0;
  const ReadResult result = read_free(in, {&value});
  if (!result) {
    input_error_lines(r.frame,
                      std::vector<std::string>{std::string(header_52),
                                               std::string(" ERROR IN THE SETTING FILE ") + name,
                                               result.status == ReadStatus::end_of_file
                                                   ? std::string(" The file holds no value")
                                                   : " Value is not an integer: " + result.token,
                                               " File: " + in.path().string()},
                      4, file_error_code);
  }
  return value;
}

void start_up(Reader& r) {
  OPEN_DEBUG_FILE(r.frame);
  r.default_post = false;
  Console& console = r.frame.console;
  console.line(std::string(24, ' '));
  console.line(" Program is running ... ");
  console.line(" Please wait ... ");
  console.line("  ");
  console.line("  ");

  r.edition = read_setting(r, "PROGRAM.DAT");
  if (r.edition != 1 && r.edition != 7 && r.edition != 8) {
    input_error_lines(r.frame,
                      std::vector<std::string>{std::string(header_52), " ERROR IN THE SETTING FILE PROGRAM.DAT",
                                               " Edition code " + std::to_string(r.edition) +
                                                   " is not 1, 7 or 8"},
                      3, file_error_code);
  }
  if (r.edition == 1) {
    if (read_setting(r, "MANUAL.DAT") == 1) {
      console.prompt(" Type input  file name : ");
      const auto answer = console.read_line(card_columns);
      if (!answer) {
        input_error_lines(r.frame,
                          std::vector<std::string>{std::string(header_52), " ERROR IN THE PROJECT FILE",
                                                   " No project file name was typed"},
                          3, file_error_code);
      }
      r.project_name = FILEPATH(*answer);
    } else {
      TextReader names(r.frame.files, map_file_name("TFNAME.TMP"));
      std::string line;
      if (!names.read_line(line)) {
        input_error_lines(r.frame,
                          std::vector<std::string>{std::string(header_52), " ERROR IN THE PROJECT FILE",
                                                   " TFNAME.TMP holds no project file name"},
                          3, file_error_code);
      }
      if (line.size() > card_columns) line.resize(card_columns);
      r.project_name = line;
    }
  }
  WDEBUG(r.frame, 1.0F, 1);
}

// One reading pass over the deck. Returns true when the user's files were rewritten with generated
// trusses and springs and the deck must be read again.
bool reading_pass(Reader& r) {
  ++r.passes;
  const std::string project = r.edition == 7   ? "..\\VESK.INP"
                              : r.edition == 8 ? "..\\VESKPLUS.INP"
                                               : r.project_name;
  TextReader project_file(r.frame.files, map_file_name(project));
  r.message.open(r.frame.files, map_file_name("MESSAGE.TMP"), WriteMode::read_back);
  r.frame.message_unit = &r.message;
  r.echo_places = RecordPlaces{};
  r.echo_places.track(r.message);

  FILETYPE(r, project_file);

  TextReader data(r.frame.files, map_file_name(r.data_name));
  WDEBUG(r.frame, 2.0F, 1);
  r.frame.node_mode = false;
  std::fill(r.element_kind.begin(), r.element_kind.end(), kind_continuum);
  std::fill(r.element_given.begin(), r.element_given.end(), false);
  r.mesh_block = {};
  std::vector<std::uint32_t> data_lines;
  std::vector<std::uint32_t> data_cut;
  CKCOMT(data, map_file_name("TT55.TMP"), r.frame.files, nullptr, &data_lines, &data_cut);
  open_copy(r.cards, map_file_name("TT55.TMP"), r.frame.files, r.data_name, "Data file", std::move(data_lines),
            std::move(data_cut));
  track_echoes(r, r.cards);

  WDEBUG(r.frame, 3.0F, 1);
  read_chapters_1_to_5(r);
  read_count_cards_6_to_8(r);
  if (deck_generates(r)) {
    // The generated nodes and trusses become ordinary cards of the user's files, and the deck is
    // read again from the project file.
    rewrite_user_files(r);
    r.cards.close();
    remove_file(r.frame.files, map_file_name("TT55.TMP"));
    r.mesh.close();
    r.frame.message_unit = nullptr;
    r.message.close();
    return true;
  }
  read_chapters_9_and_10(r);

  r.cards.close();  // "TT55.TMP" is kept
  open_copy(r.cards, map_file_name("TEMPPOST.TMP"), r.frame.files, r.post_name, "Post file", r.post_lines,
            r.post_cut);
  track_echoes(r, r.cards);
  // What is written before the post file's first card is read echoes no card of the user.
  r.echo_places.note_none();
  DEFAULT_XYPLOT(r, r.edition);
  write_model_dimensions(r);
  read_chapter_11(r);
  read_chapter_12(r);
  return false;
}

void end_of_run(Reader& r) {
  r.cards.close();
  r.frame.message_unit = nullptr;
  r.message.close();
  r.echo_places.write(r.frame.files, map_file_name("MESSAGE.LIN"));
  WDEBUG(r.frame, 28.0F, 1);

  static const Format plot_flags("(10(I5,1X))");
  TextWriter ploti(r.frame.files, map_file_name("PLOTI.DAT"));
  ploti.write(plot_flags, {r.plot_requests ? 1 : -1, r.plot_requests ? 1 : 0, r.xy_plots ? 1 : -1,
                           r.xy_plots ? 1 : 0, -1, 0, 1, 1});
  ploti.close();

  end_debug_trace(r.frame);
  END_PROG(r.frame, 0);
}

}  // namespace

void run_reader(Reader& r) {
  start_up(r);
  // A pass that generated embedded trusses or springs reads the rewritten deck once more; the
  // rewritten deck holds them as ordinary cards, so a second pass never generates again.
  constexpr int most_passes = 2;
  while (reading_pass(r)) {
    if (r.passes >= most_passes) {
      input_error_lines(r.frame,
                        std::vector<std::string>{std::string(header_52),
                                                 " ERROR IN THE GENERATION OF EMBEDDED TRUSSES",
                                                 " The rewritten deck still asks for generation"},
                        3, 100);
    }
  }
  end_of_run(r);
}

int run_reader_program(Reader& r, std::ostream& err) {
  return run_deck_program(r.frame, file_error_code, [&] {
    // What this run writes for the next program, and an earlier run's message, must not be taken
    // for this run's when it stops early.
    remove_stale_outputs(r.frame.files, {"MESSAGE.TMP", "MESSAGE.LIN", "KEYDIM.TMP", message_file_name});
    // The results of an earlier solver run are not this model's: they go, and the later programs'
    // status files stop saying that they ended well.
    remove_stale_outputs(r.frame.files, {"..\\DISPLT.DAT", "..\\CONTSS.DAT", "..\\CONTSSN.DAT", "..\\BEAMSF.DAT",
                                         "..\\BEAMSS.DAT", "..\\RBARSS.DAT", "..\\TRUSS.DAT", "..\\T6.DAT",
                                         "..\\T66.DAT", "..\\THSTR.DAT", "..\\THDIS.DAT"});
    // Status 1 until the run ends well: no way of ending leaves a stale success.
    write_single_integer(config_file("DKOLV.DAT"), 1, r.frame.files);
    write_single_integer(config_file("MERVA.DAT"), 1, r.frame.files);
    write_single_integer(config_file("KOLVMS.DAT"), 1, r.frame.files);
    run_reader(r);
  }, err);
}

int reader_main(Console& console, std::ostream& err) {
  console.set_error_stream(err);
  Reader r(console);
  return run_reader_program(r, err);
}

}  // namespace kolv
