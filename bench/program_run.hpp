#pragma once
// One run of a program of the chain as a child process for the benchmarks: in its working folder,
// with its installation root, its standard output read through a pipe line by line, each line
// stamped with the time it arrived; the exit status, the time and the peak resident memory.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kolv::bench {

struct Line {
  double seconds;  // since the program was started
  std::string text;
};

struct Run {
  int exit_status = -1;
  double seconds = 0.0;      // wall time
  double cpu_seconds = 0.0;  // user and system time of the process and its threads
  double system_seconds = 0.0;   // of it, the time in the kernel
  long long minor_faults = 0;    // page faults served without reading a file (pages made or found)
  long long peak_kilobytes = 0;  // largest resident set of the process
  std::vector<Line> lines;       // standard output, line by line as it came
};

// Runs the program in the working folder with KOLV_ROOT set; standard error goes to
// "bench_stderr.txt" in the working folder.
Run run_program(const std::filesystem::path& program, const std::filesystem::path& work,
                const std::filesystem::path& kolv_root);

// Sets KOLV_THREADS for the programs run from now on when threads is positive, and returns the
// thread count they take.
int program_threads(int threads);

// The time of the first line (from the line `from` on) that begins with the text.
std::optional<std::size_t> find_line(const Run& run, const std::string& prefix, std::size_t from = 0);

// The solver's timing trace (debug level -1) summed: an element pass from "  B CALL ELPAC" to
// "  A CALL ELPAC", a band solution from "  B CALL TRIA" (or "  B CALL BACKS" when the factors are
// reused) to "  A CALL BACKS", each line stamped as it arrived.
struct TraceSplit {
  double passes = 0.0;  // seconds in the element passes
  int pass_count = 0;
  double solutions = 0.0;  // seconds in the band solutions
  int factorisations = 0;
  int solution_count = 0;
};
TraceSplit trace_split(const Run& run);

void write_file(const std::filesystem::path& path, const std::string& text);

// The unit file "UNIT.DAT" that the preprocessor reads in every run (KN, m, sec), in the
// configuration folder.
void write_unit_file(const std::filesystem::path& config);

}  // namespace kolv::bench
