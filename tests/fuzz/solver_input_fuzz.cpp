// Fuzzes the solver KolvQ7 in process on its input file "KVQ7DT.DAT": the control data with its
// mixed value lists, the node input and the work arrays they size. Every run must end as a normal
// end or an error stop with its status and message, and never ask for more memory than its limit.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "fuzz_support.hpp"
#include "kolv/console.hpp"
#include "solver/solver.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kolv::fuzz::use_memory_root();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolv;
  FileStore store;
  store.put(config_file("PROGRAM.DAT"), " 1\n");
  store.put(config_file("DEBUG\\Kolv_Q7.dat"), " 0 0 0 0 0\n");
  store.put("KVQ7DT.DAT", std::string_view(reinterpret_cast<const char*>(data), size));

  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  Console console(in, out, err);
  Solver s(console);
  s.files = &store;
  s.memory_limit_bytes = std::int64_t{1} << 24;
  const int exit_status = run_solver_program(s, err);
  fuzz::check_end(store, "KOLVMS.DAT", exit_status);
  return 0;
}
