/*
 * Runs a program as a child process and records each line of its standard output with the time it
 * arrived, plus exit status, CPU time and memory use. find_line and trace_split then work on the
 * recorded lines alone, turning pairs of before and after lines into durations. The file writers
 * prepare the small input files such programs read.
 */
#include "program_run.hpp"

#include "kolv/thread_count.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kolv::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Run run_program(const fs::path& program, const fs::path& work, const fs::path& kolv_root) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
  // Taken before the fork, so the times include starting the process.
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(pipe_ends[0]);
    // From here on relative paths are resolved from the work folder. A set-up step that fails ends
    // the child with 127, which the parent sees as its exit status.
    if (chdir(work.c_str()) != 0) _exit(127);
    setenv("KOLV_ROOT", kolv_root.c_str(), 1);
    const int null_in = open("/dev/null", O_RDONLY);
    const int err = open((work / "bench_stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null_in < 0 || err < 0 || dup2(null_in, 0) < 0 || dup2(pipe_ends[1], 1) < 0 || dup2(err, 2) < 0) _exit(127);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent held this write end open, the read loop would never reach the end of the
  // output.
  close(pipe_ends[1]);
  Run run;
  FILE* out = fdopen(pipe_ends[0], "r");
  std::string current;
  for (int c; (c = std::fgetc(out)) != EOF;) {
    if (c != '\n') {
      current.push_back(static_cast<char>(c));
      continue;
    }
    // The stamp is the moment the line break is read here, so lines the child holds in a buffer
    // appear late.
    run.lines.push_back({std::chrono::duration<double>(Clock::now() - start).count(), current});
    current.clear();
  }
  std::fclose(out);
  int status = 0;
  rusage usage{};
  // Waiting comes after the output is drained, as a child blocked on a full pipe would never exit.
  // wait4 reports the usage of this child, not a sum over earlier runs.
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // -1 stands for a child ended by a signal.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peak_kilobytes = usage.ru_maxrss;
  const auto seconds_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  run.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  run.system_seconds = seconds_of(usage.ru_stime);
  run.minor_faults = usage.ru_minflt;
  return run;
}

int program_threads(int threads) {
  // Set in this process, so that programs started later inherit it; zero or less leaves the
  // environment as it is.
  if (threads > 0) setenv("KOLV_THREADS", std::to_string(threads).c_str(), 1);
  return kolv::thread_count();
}

std::optional<std::size_t> find_line(const Run& run, const std::string& prefix, std::size_t from) {
  for (std::size_t k = from; k < run.lines.size(); ++k) {
    if (run.lines[k].text.rfind(prefix, 0) == 0) return k;
  }
  return std::nullopt;
}

TraceSplit trace_split(const Run& run) {
  TraceSplit s;
  const auto stamp = [&](std::size_t line) { return run.lines[line].seconds; };
  for (std::size_t k = 0; k < run.lines.size(); ++k) {
    const std::string& t = run.lines[k].text;
    if (t.rfind("  B CALL ELPAC", 0) == 0) {
      // k stays where it is, so solutions traced inside a pass are still counted. A pass without
      // its closing line adds nothing.
      if (const auto end = find_line(run, "  A CALL ELPAC", k + 1)) {
        s.passes += stamp(*end) - stamp(k);
        ++s.pass_count;
      }
    } else if (t.rfind("  B CALL TRIA", 0) == 0 || t.rfind("  B CALL BACKS", 0) == 0) {
      const bool factorised = t.rfind("  B CALL TRIA", 0) == 0;
      // A solution starts at TRIA when the matrix is factorised first, otherwise at BACKS, and
      // ends after BACKS either way. With TRIA at 1.0 s, BACKS at 1.4 s and its end at 1.5 s,
      // solutions grows by 0.5 s.
      if (const auto end = find_line(run, "  A CALL BACKS", k + 1)) {
        s.solutions += stamp(*end) - stamp(k);
        s.factorisations += factorised ? 1 : 0;
        ++s.solution_count;
        // Skips the BACKS line that follows a TRIA, which would otherwise count the same solution
        // twice.
        k = *end;
      }
    }
  }
  return s;
}

void write_file(const fs::path& path, const std::string& text) {
  // Opening a stream does not create missing folders.
  fs::create_directories(path.parent_path());
  std::ofstream out(path);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_unit_file(const std::filesystem::path& config) {
  write_file(config / "UNIT.DAT", "\n\n\n\nUnits: KN, m, sec\n\n\n\n\n\n\n\n\n\n\n2 2 1 1 1\n");
}

}  // namespace kolv::bench
