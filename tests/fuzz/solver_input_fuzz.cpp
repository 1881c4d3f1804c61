// Fuzzes the solver KolvQ7 in process on its input file "KVQ7DT.DAT": the control data with its
// mixed value lists, the node input, the element and material input, the work arrays they size, the
// load-step loop and the continuum, beam and truss element packages with their stress output. Every
// run must end as a normal end or an error stop with its status and message, and never ask for more
// memory than its limit.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.hpp"
#include "solver/beam_package.hpp"
#include "solver/continuum_package.hpp"
#include "solver/solver.hpp"
#include "solver/truss_package.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolv;
  FileStore store;
  store.put(config_file("PROGRAM.DAT"), " 1\n");
  store.put(config_file("DEBUG\\Kolv_Q7.dat"), " 0 0 0 0 0\n");
  store.put("KVQ7DT.DAT", std::string_view(reinterpret_cast<const char*>(data), size));

  fuzz::RunConsole run;
  Solver s(run.console);
  s.files = &store;
  register_continuum_package(s.packages);
  register_beam_package(s.packages);
  register_truss_package(s.packages);
  s.memory_limit_bytes = std::int64_t{1} << 24;
  const int exit_status = run_solver_program(s, run.err);
  fuzz::check_end(store, "KOLVMS.DAT", exit_status);
  return 0;
}
