// Times the reader DkolvQ7 and the preprocessor MervaQ7 on generated structured meshes, and the
// share of the node renumbering in the preprocessor's run. Each mesh is written as a user deck in a
// temporary project; both programs run as child processes. The preprocessor runs with the debug
// switch level -2, which shows every checkpoint on the console as it is passed: the time between
// " Pass 9.10" (before "INDEX.DAT") and " Pass 9.70" (after the numbering) is the renumbering step,
// the time between " Pass 9.62" and " Pass 9.63" its search alone. The largest node-number
// differences before and after are the ones the preprocessor reports. Each program runs the same
// number of times on each mesh; the best wall time and the best CPU time (user and system, all
// threads) of the runs are shown, and the renumbering times come from the run with the best wall
// time.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mesh_generator.hpp"
#include "options.hpp"
#include "program_run.hpp"

namespace {

namespace fs = std::filesystem;
using kolv::bench::CellShape;
using kolv::bench::Line;
using kolv::bench::OptionValue;
using kolv::bench::Run;
using kolv::bench::run_program;
using kolv::bench::write_file;
using kolv::bench::StructuredMesh;

// The time a checkpoint line " Pass  <step>" was shown.
std::optional<double> checkpoint_time(const Run& run, double step) {
  for (const Line& line : run.lines) {
    if (line.text.rfind(" Pass ", 0) != 0) continue;
    if (std::abs(std::strtod(line.text.c_str() + 6, nullptr) - step) < 1e-6) return line.seconds;
  }
  return std::nullopt;
}

// The number at the end of the console line that starts with the text.
std::optional<long long> reported(const Run& run, const std::string& text) {
  for (const Line& line : run.lines) {
    if (line.text.find(text) != std::string::npos) return std::atoll(line.text.c_str() + line.text.find('=') + 1);
  }
  return std::nullopt;
}

struct Options {
  fs::path reader = KOLV_READER_EXE;
  fs::path preprocessor = KOLV_PREPROCESSOR_EXE;
  std::vector<long long> sizes = {1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000};
  std::vector<std::string> meshes = {"quad4", "quad8", "tri3", "tri6"};
  bool ordered_too = false;  // also the meshes numbered row by row
  int IDMAL = 0;             // allocation switch of the preprocessor's set-up file
  int runs = 3;              // runs of each program per mesh
  int threads = 0;           // KOLV_THREADS for the programs (0: as set, or every core)
  fs::path keep;             // keep the projects below this folder
};

struct Result {
  StructuredMesh mesh;
  int edition = 1;
  Run reader;                 // the run with the best wall time
  Run preprocessor;
  double reader_cpu = 0.0;    // the best CPU time of the runs
  double preprocessor_cpu = 0.0;
};

// The program run `runs` times: the run with the best wall time, and the best CPU time. A run that
// fails ends the series.
Run best_run(const fs::path& program, const fs::path& work, const fs::path& kolv_root, int runs, double& best_cpu) {
  Run best;
  for (int k = 0; k < runs; ++k) {
    Run run = run_program(program, work, kolv_root);
    if (k == 0 || run.cpu_seconds < best_cpu) best_cpu = run.cpu_seconds;
    const bool failed = run.exit_status != 0;
    if (k == 0 || failed || run.seconds < best.seconds) best = std::move(run);
    if (failed) break;
  }
  return best;
}

Result run_mesh(const Options& options, const StructuredMesh& mesh, const fs::path& root) {
  Result r;
  r.mesh = mesh;
  r.edition = kolv::bench::fits_standard_edition(mesh) ? 1 : 7;
  const fs::path project = root / "project";
  const fs::path work = project / "work";
  const fs::path config = root / "KOLV" / "ZQ" / "ZQDATA";
  fs::create_directories(work);
  write_file(config / "PROGRAM.DAT", " " + std::to_string(r.edition) + "\n");
  write_file(config / "MANUAL.DAT", " 0\n");
  write_file(config / "Merva" / "Merva_Q7.dat", " 0 0 " + std::to_string(options.IDMAL) + "\n");
  write_file(config / "DEBUG" / "Merva_Q7.dat", "-2 0.0 0\n");
  kolv::bench::write_unit_file(config);  // the decks ask for no plot
  const std::string project_file = r.edition == 1 ? "mesh.prj" : "VESK.INP";
  write_file(work / "TFNAME.TMP", "..\\" + project_file + "\n");
  kolv::bench::write_user_deck(mesh, project, "mesh", project_file);

  r.reader = best_run(options.reader, work, root / "KOLV", options.runs, r.reader_cpu);
  if (r.reader.exit_status == 0) {
    r.preprocessor = best_run(options.preprocessor, work, root / "KOLV", options.runs, r.preprocessor_cpu);
  }
  return r;
}

std::string seconds(std::optional<double> s) {
  if (!s) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", *s);
  return text;
}

void print_header(const Options& options, int threads) {
  std::printf("threads %d, best of %d runs of each program; wall and CPU seconds\n", threads, options.runs);
  std::printf("%-16s %8s %8s %3s %9s %9s %9s %9s %9s %6s %9s %9s %7s\n", "mesh", "nodes", "elements", "ed",
              "reader s", "rd cpu s", "prepro s", "pp cpu s", "renumb s", "share", "search s", "before", "after");
}

void print_result(const Result& r) {
  const Run& p = r.preprocessor;
  const auto at = [&p](double step) { return checkpoint_time(p, step); };
  std::optional<double> renumbering, search;
  if (at(9.1) && at(9.7)) renumbering = *at(9.7) - *at(9.1);
  if (at(9.62) && at(9.63)) search = *at(9.63) - *at(9.62);
  std::string share = "-";
  if (renumbering && p.seconds > 0)
    share = std::to_string(static_cast<int>(100.0 * *renumbering / p.seconds + 0.5)) + "%";
  const auto before = reported(p, "(BEFORE)");
  const auto after = reported(p, "(AFTER)");
  const bool done = p.exit_status == 0;
  std::printf("%-16s %8lld %8lld %3d %9s %9s %9s %9s %9s %6s %9s %9s %7s", r.mesh.name().c_str(),
              static_cast<long long>(r.mesh.total_nodes()), static_cast<long long>(r.mesh.elements()), r.edition,
              seconds(r.reader.seconds).c_str(), seconds(r.reader_cpu).c_str(), done ? seconds(p.seconds).c_str() : "-",
              done ? seconds(r.preprocessor_cpu).c_str() : "-", seconds(renumbering).c_str(), share.c_str(),
              seconds(search).c_str(),
              before ? std::to_string(*before).c_str() : "-", after ? std::to_string(*after).c_str() : "-");
  if (r.reader.exit_status != 0) std::printf("  (reader stopped with %d)", r.reader.exit_status);
  if (r.reader.exit_status == 0 && p.exit_status != 0) std::printf("  (preprocessor stopped with %d)", p.exit_status);
  std::printf("\n");
  std::fflush(stdout);
}

Options parse(int argc, char** argv) {
  Options o;
  kolv::bench::OptionParser(
      "usage: preprocessor_bench [--quick] [--sizes N,...] [--meshes quad4,quad8,tri3,tri6] [--ordered-too]\n"
      "                          [--idmal N] [--runs N] [--threads N] [--keep DIR] [--reader FILE]\n"
      "                          [--preprocessor FILE]\n")
      .flag("--quick", [&] { o.sizes = {1000, 2000, 5000, 10000}; })
      .option("--sizes", [&](const OptionValue& v) { o.sizes = v.whole_numbers(); })
      .option("--meshes", [&](const OptionValue& v) { o.meshes = v.list(); })
      .flag("--ordered-too", [&] { o.ordered_too = true; })
      .option("--idmal", [&](const OptionValue& v) { o.IDMAL = v.integer(); })
      .option("--runs", [&](const OptionValue& v) { o.runs = std::max(1, v.integer()); })
      .option("--threads", [&](const OptionValue& v) { o.threads = v.integer(); })
      .option("--keep", [&](const OptionValue& v) { o.keep = v.text(); })
      .option("--reader", [&](const OptionValue& v) { o.reader = v.text(); })
      .option("--preprocessor", [&](const OptionValue& v) { o.preprocessor = v.text(); })
      .parse(argc, argv);
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse(argc, argv);
    const std::map<std::string, std::pair<CellShape, bool>> kinds = {{"quad4", {CellShape::quadrilateral, false}},
                                                                     {"quad8", {CellShape::quadrilateral, true}},
                                                                     {"tri3", {CellShape::triangle, false}},
                                                                     {"tri6", {CellShape::triangle, true}}};
    const fs::path scratch = options.keep.empty()
                                 ? fs::temp_directory_path() / ("preprocessor_bench." + std::to_string(getpid()))
                                 : options.keep;
    print_header(options, kolv::bench::program_threads(options.threads));
    int case_number = 0;
    for (const std::string& name : options.meshes) {
      const auto kind = kinds.find(name);
      if (kind == kinds.end()) throw std::invalid_argument("unknown mesh " + name);
      for (const bool scrambled : {true, false}) {
        if (!scrambled && !options.ordered_too) continue;
        for (const long long size : options.sizes) {
          const StructuredMesh mesh =
              kolv::bench::square_mesh(kind->second.first, kind->second.second, size, scrambled);
          if (!kolv::bench::fits_any_edition(mesh)) {
            std::printf("%-16s %8lld %8lld  more than 99990 elements: not run\n", mesh.name().c_str(),
                        static_cast<long long>(mesh.total_nodes()), static_cast<long long>(mesh.elements()));
            continue;
          }
          const fs::path root = scratch / ("case" + std::to_string(++case_number));
          print_result(run_mesh(options, mesh, root));
          if (options.keep.empty()) fs::remove_all(root);
        }
      }
    }
    if (options.keep.empty()) fs::remove_all(scratch);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "preprocessor_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
