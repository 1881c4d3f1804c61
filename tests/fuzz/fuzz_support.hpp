#pragma once
// What the in-process fuzz targets of the programs share: an input cut into files, an installation
// root that lives in a file store only, and the checks that every run must pass.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kolv/console.hpp"
#include "kolv/file_names.hpp"
#include "kolv/file_store.hpp"
#include "kolv/status_files.hpp"

namespace kolv::fuzz {

// The console of a run: no input, its output and error lines kept in memory.
struct RunConsole {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  Console console{in, out, err};
};

// The parts of the input between form feeds; missing parts are empty.
inline std::vector<std::string_view> parts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> result;
  while (result.size() + 1 < count) {
    const auto cut = rest.find('\f');
    if (cut == std::string_view::npos) break;
    result.push_back(rest.substr(0, cut));
    rest.remove_prefix(cut + 1);
  }
  result.push_back(rest);
  result.resize(count);
  return result;
}

// The unit file "UNIT.DAT" of the runs: KN, m, sec.
inline constexpr const char* unit_file = "Unit system\n\n\n\nUnits: KN, m, sec\n\n\n\n\n\n\n\n\n\n\n2 2 1 1 1\n";

inline void check(bool condition) {
  if (!condition) std::abort();
}

// Every run ends with its status recorded: 0 (or the given other success value) only after a
// normal end (exit status 0), else 1 and a message for the front end.
inline void check_end(const FileStore& store, const char* status_file, int exit_status, int other_success = 0) {
  const auto status = read_single_integer(config_file(status_file), &store);
  check(status.has_value());
  if (exit_status == 0) {
    check(*status == 0 || *status == other_success);
  } else {
    check(*status == 1);
    check(store.exists(message_file_name));
  }
}

}  // namespace kolv::fuzz

// The installation root of the runs: no such folder exists, every file of it is in the store.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("KOLV_ROOT", "/kolv-in-memory", 1);
  return 0;
}
