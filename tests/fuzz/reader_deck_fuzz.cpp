// Fuzzes the reader DkolvQ7 in process on a whole deck: the input holds the project, mesh, data and
// post file, cut by form feeds. Every card group, the list reading, the echo into the checked deck
// and the model dimensions are reached; every run must end as a normal end or an input error with
// its status and message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "kolv/free_format.hpp"
#include "reader/reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolv;
  const auto files = fuzz::parts(data, size, 4);
  FileStore store;
  store.put(config_file("PROGRAM.DAT"), " 1\n");
  store.put(config_file("MANUAL.DAT"), " 0\n");
  store.put(config_file("UNIT.DAT"), fuzz::unit_file);
  store.put("TFNAME.TMP", "..\\deck.prj\n");
  store.put("../deck.prj", files[0]);
  store.put("../deck.msh", files[1]);
  store.put("../deck.dat", files[2]);
  store.put("../deck.pos", files[3]);

  fuzz::RunConsole run;
  Reader r(run.console);
  r.frame.files = &store;
  const int exit_status = run_reader_program(r, run.err);
  fuzz::check_end(store, "DKOLV.DAT", exit_status);
  if (exit_status == 0) {
    fuzz::check(store.exists("MESSAGE.TMP") && store.exists("KEYDIM.TMP") && !store.exists(message_file_name));
    // The model dimensions size the preprocessor's tables: every count (behind the first record,
    // the quadratic-element flag) is a whole number of 0 or more.
    std::string keydim = store.text("KEYDIM.TMP");
    keydim.erase(0, keydim.find('\n'));
    for (char& c : keydim) {
      if (c == '\n') c = ' ';
    }
    for (std::string_view value : split_values(keydim)) {
      int count = 0;
      fuzz::check(parse_int(value, count) && count >= 0);
    }
  }
  return 0;
}
