// Fuzzes the preprocessor MervaQ7 in process on a checked deck: the input holds the model
// dimensions "KEYDIM.TMP" and the checked deck "MESSAGE.TMP", cut by a form feed. Both passes, the
// numbering, the second-pass chapters, the solver input, the mesh files and the plot definitions
// are reached; every run must end as a normal end, the end of a mesh-plot-only run (status 2) or an
// input error with its status and message, and never ask for more memory than its limit.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "preprocessor/preprocessor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolv;
  const auto files = fuzz::parts(data, size, 2);
  FileStore store;
  store.put(config_file("PROGRAM.DAT"), " 1\n");
  store.put(config_file("MANUAL.DAT"), " 0\n");
  store.put(config_file("Merva\\Merva_Q7.dat"), " 0 0 1\n");
  store.put(config_file("UNIT.DAT"), fuzz::unit_file);
  store.put(config_file("PLTD1.TXT"), "2\n* plot settings\n*\n");
  store.put(config_file("PLTD2.TXT"), "1\n* end of the plot settings\n");
  store.put("KEYDIM.TMP", files[0]);
  store.put("MESSAGE.TMP", files[1]);

  fuzz::RunConsole run;
  Preprocessor p(run.console);
  p.frame.files = &store;
  // Large tables take long to clear and are no new path: a model beyond 16 MB is not enough memory.
  p.memory_limit_bytes = std::int64_t{1} << 24;
  const int exit_status = run_preprocessor_program(p, run.err);
  // A mesh-plot-only run ends well with status 2 and its mesh file.
  constexpr int mesh_plot_status = 2;
  fuzz::check_end(store, "MERVA.DAT", exit_status, mesh_plot_status);
  if (exit_status == 0) {
    fuzz::check(!store.exists(message_file_name));
    if (read_single_integer(config_file("MERVA.DAT"), &store) == mesh_plot_status) {
      fuzz::check(store.exists("PlotMesh.Mes"));
    } else {
      fuzz::check(store.exists("KVQ7DT.DAT") && store.exists("MeshFile.Mes") && store.exists("../Plot2d.dat") &&
                  store.exists("PLT3DI.DAT"));
    }
  }
  return 0;
}
