// Times the whole chain (DkolvQ7, MervaQ7, KolvQ7) on generated structured meshes of four-node
// quadrilaterals: an elastic case of one load step with its results printed, and a nonlinear case
// of a few steps (soil under a strip load) printed at every step. Per size it prints each
// program's time and peak memory and the solver's split: the element passes, the band solution
// (factorisation and substitution) and the output, beside the band's own size 8 NEQ MBAND.
//
// The solver runs with its timing trace on the console (debug level -1): the lines " B CALL ELPAC"
// and " A CALL ELPAC" enclose an element pass, " B CALL TRIA" (or " B CALL BACKS" when the factors
// are reused) and " A CALL BACKS" a band solution, each stamped as it arrives. The output is the
// difference to a second run of the same solver input with the output interval set to 0 (no
// displacement or stress output); the passes and solutions are taken from that second run.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mesh_generator.hpp"
#include "options.hpp"
#include "program_run.hpp"

namespace {

namespace fs = std::filesystem;
using kolv::bench::OptionValue;
using kolv::bench::Run;

struct Options {
  fs::path reader = KOLV_READER_EXE;
  fs::path preprocessor = KOLV_PREPROCESSOR_EXE;
  fs::path solver = KOLV_SOLVER_EXE;
  fs::path compare_solver;  // when set, run in turns with the solver on the same solver input
  int rounds = 1;
  std::vector<long long> sizes = {10000, 20000, 50000, 100000};
  bool nonlinear = true;
  bool elastic = true;
  fs::path keep;
};

// The number after '=' on the first console line that holds the text.
long long reported(const Run& run, const std::string& text) {
  for (const auto& line : run.lines) {
    if (line.text.find(text) != std::string::npos) return std::atoll(line.text.c_str() + line.text.find('=') + 1);
  }
  return 0;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return text.str();
}

// The solver input with its output interval (read 3, value 5) set to 0.
void without_output(const fs::path& input) {
  std::ifstream in(input);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  if (lines.size() < 3) throw std::runtime_error("short solver input");
  std::istringstream read3(lines[2]);
  std::vector<std::string> values;
  for (std::string v; read3 >> v;) values.push_back(v);
  if (values.size() != 8) throw std::runtime_error("unexpected control record 3: " + lines[2]);
  values[4] = "0";
  lines[2].clear();
  for (const std::string& v : values) lines[2] += " " + v;
  std::ofstream out(input);
  for (const std::string& line : lines) out << line << '\n';
}

double megabytes(long long kilobytes) { return static_cast<double>(kilobytes) / 1024.0; }

void print_header(bool two_solvers) {
  std::printf("%-9s %7s %7s %6s %5s | %7s %7s %7s | %7s %7s %7s %7s | %7s %7s %7s %7s | %8s %7s%s\n", "case", "nodes",
              "NEQ", "MBAND", "steps", "reader", "prepro", "solver", "passes", "band", "output", "other", "band MB",
              "rd MB", "pre MB", "sol MB", "sol flt", "sol sys", two_solvers ? "  solver" : "");
}

// One run of a solver on the case's solver input as the preprocessor wrote it, then one on the
// same input without output.
struct SolverRuns {
  Run solver;
  Run quiet;
};

SolverRuns run_solver(const fs::path& program, const fs::path& work, const fs::path& kolv_root,
                      const std::string& solver_input) {
  SolverRuns r;
  kolv::bench::write_file(work / "KVQ7DT.DAT", solver_input);
  r.solver = kolv::bench::run_program(program, work, kolv_root);
  if (r.solver.exit_status == 0) {
    without_output(work / "KVQ7DT.DAT");
    r.quiet = kolv::bench::run_program(program, work, kolv_root);
  }
  return r;
}

void run_case(const Options& options, const kolv::bench::StructuredMesh& mesh, bool nonlinear, const fs::path& root) {
  kolv::bench::DeckSettings deck;
  deck.print_every_step = true;
  if (nonlinear) {
    deck.NSTEP = 3;
    deck.NITER = 5;
    deck.soil_under_strip_load = true;
  } else {
    deck.NITER = 1;
  }
  const int edition = kolv::bench::fits_standard_edition(mesh) ? 1 : 7;
  const fs::path project = root / "project";
  const fs::path work = project / "work";
  const fs::path kolv_root = root / "KOLV";
  const fs::path config = kolv_root / "ZQ" / "ZQDATA";
  fs::create_directories(work);
  kolv::bench::write_file(config / "PROGRAM.DAT", " " + std::to_string(edition) + "\n");
  kolv::bench::write_file(config / "MANUAL.DAT", " 0\n");
  kolv::bench::write_file(config / "Merva" / "Merva_Q7.dat", " 0 0 0\n");
  kolv::bench::write_file(config / "DEBUG" / "Kolv_Q7.dat", " -1 100000 0 0 0\n");
  kolv::bench::write_unit_file(config);  // the decks ask for no plot
  const std::string project_file = edition == 1 ? "mesh.prj" : "VESK.INP";
  kolv::bench::write_file(work / "TFNAME.TMP", "..\\" + project_file + "\n");
  kolv::bench::write_user_deck(mesh, project, "mesh", project_file, deck);

  const Run reader = kolv::bench::run_program(options.reader, work, kolv_root);
  const Run preprocessor =
      reader.exit_status == 0 ? kolv::bench::run_program(options.preprocessor, work, kolv_root) : Run{};
  const std::string solver_input = preprocessor.exit_status == 0 ? file_text(work / "KVQ7DT.DAT") : std::string();
  // Every corner node free in x and y but the left column (x), the bottom row (y) and, for the
  // soil, the right column (x).
  const long long NEQ = 2 * mesh.corner_nodes() - (mesh.nx + 1) - (nonlinear ? 2 : 1) * (mesh.ny + 1);
  const bool two_solvers = !options.compare_solver.empty();
  // The solvers take turns, round by round, so that a change of the machine's load falls on both.
  for (int round = 0; round < options.rounds; ++round) {
    for (const bool second : {false, true}) {
      if (second && !two_solvers) continue;
      SolverRuns runs;
      if (preprocessor.exit_status == 0) {
        runs = run_solver(second ? options.compare_solver : options.solver, work, kolv_root, solver_input);
      }
      const Run& solver = runs.solver;
      const long long MBAND = reported(solver, " MBAND        =");
      const kolv::bench::TraceSplit split = kolv::bench::trace_split(runs.quiet);
      const double output = solver.seconds - runs.quiet.seconds;
      const double other = runs.quiet.seconds - split.passes - split.solutions;
      std::printf(
          "%-9s %7lld %7lld %6lld %5d | %7.2f %7.2f %7.2f | %7.2f %7.2f %7.2f %7.2f | %7.1f %7.1f %7.1f %7.1f | %8lld "
          "%7.2f%s",
          nonlinear ? "nonlinear" : "elastic", static_cast<long long>(mesh.total_nodes()), NEQ, MBAND, deck.NSTEP,
          reader.seconds, preprocessor.seconds, solver.seconds, split.passes, split.solutions, output, other,
          8.0 * static_cast<double>(NEQ) * static_cast<double>(MBAND) / (1024.0 * 1024.0),
          megabytes(reader.peak_kilobytes), megabytes(preprocessor.peak_kilobytes), megabytes(solver.peak_kilobytes),
          solver.minor_faults, solver.system_seconds, two_solvers ? (second ? "  B" : "  A") : "");
      if (reader.exit_status != 0) std::printf("  (reader stopped with %d)", reader.exit_status);
      if (reader.exit_status == 0 && preprocessor.exit_status != 0) {
        std::printf("  (preprocessor stopped with %d)", preprocessor.exit_status);
      }
      if (preprocessor.exit_status == 0 && solver.exit_status != 0) {
        std::printf("  (solver stopped with %d)", solver.exit_status);
      }
      std::printf("\n    %d passes, %d solutions (%d factorisations)\n", split.pass_count, split.solution_count,
                  split.factorisations);
      std::fflush(stdout);
    }
  }
}

Options parse(int argc, char** argv) {
  Options o;
  kolv::bench::OptionParser(
      "usage: chain_bench [--quick] [--sizes N,...] [--elastic-only] [--nonlinear-only] [--keep DIR]\n"
      "                   [--reader FILE] [--preprocessor FILE] [--solver FILE] [--compare-solver FILE]\n"
      "                   [--rounds N]\n")
      .flag("--quick", [&] { o.sizes = {2000, 5000, 10000}; })
      .option("--sizes", [&](const OptionValue& v) { o.sizes = v.whole_numbers(); })
      .flag("--elastic-only", [&] { o.nonlinear = false; })
      .flag("--nonlinear-only", [&] { o.elastic = false; })
      .option("--keep", [&](const OptionValue& v) { o.keep = v.text(); })
      .option("--reader", [&](const OptionValue& v) { o.reader = v.text(); })
      .option("--preprocessor", [&](const OptionValue& v) { o.preprocessor = v.text(); })
      .option("--solver", [&](const OptionValue& v) { o.solver = v.text(); })
      .option("--compare-solver", [&](const OptionValue& v) { o.compare_solver = v.text(); })
      .option("--rounds", [&](const OptionValue& v) { o.rounds = std::max(1, v.integer()); })
      .parse(argc, argv);
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse(argc, argv);
    const fs::path scratch =
        options.keep.empty() ? fs::temp_directory_path() / ("chain_bench." + std::to_string(getpid())) : options.keep;
    std::printf("Seconds per program; the solver's element passes, band solution, output and the rest; band size\n"
                "8 NEQ MBAND and peak resident memory of each program in MB; the solver's minor page faults and\n"
                "system seconds (the run with output).\n");
    if (!options.compare_solver.empty()) {
      std::printf("Solver A: %s\nSolver B: %s\n", options.solver.c_str(), options.compare_solver.c_str());
    }
    print_header(!options.compare_solver.empty());
    int case_number = 0;
    for (const long long size : options.sizes) {
      const auto mesh = kolv::bench::square_mesh(kolv::bench::CellShape::quadrilateral, false, size, false);
      for (const bool nonlinear : {false, true}) {
        if ((nonlinear && !options.nonlinear) || (!nonlinear && !options.elastic)) continue;
        const fs::path root = scratch / ("case" + std::to_string(++case_number));
        run_case(options, mesh, nonlinear, root);
        if (options.keep.empty()) fs::remove_all(root);
      }
    }
    if (options.keep.empty()) fs::remove_all(scratch);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chain_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
