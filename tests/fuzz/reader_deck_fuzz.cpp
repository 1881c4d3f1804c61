// Fuzzes the reader DkolvQ7 in process on a whole deck: the input holds the project, mesh, data and
// post file, cut by form feeds. Every card group, the list reading, the echo into the checked deck
// and the model dimensions are reached; every run must end as a normal end or an input error with
// its status and message.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // the quadratic-element flag) is a whole number of 0 or more, except the edge-load count (first
    // value of record 3) and the three list counts (record 5), where 0 or below means none.
    const std::string text = store.text("KEYDIM.TMP");
    std::vector<std::string> records;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      records.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    fuzz::check(records.size() == 5);
    for (std::size_t record = 1; record < records.size(); ++record) {
      std::size_t k = 0;
      for (std::string_view value : split_values(records[record])) {
        int count = 0;
        const bool may_be_negative = (record == 2 && k == 0) || record == 4;
        fuzz::check(parse_int(value, count) && (may_be_negative || count >= 0));
        ++k;
      }
    }
  }
  return 0;
}
