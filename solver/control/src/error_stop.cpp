// The error stop and the normal end of the solver: the message log "ERROR.TMP", the message file
// "MESSAGE.INP" for the front end and the status file "KOLVMS.DAT".

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/status_files.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

constexpr std::size_t message_lines = 10;

// Closes a file without letting a failure stop the closing of the others; the first failure is
// kept for the caller.
template <class File>
void close_keeping_failure(File& file, std::exception_ptr& failure) {
  try {
    file.close();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
}

}  // namespace

void error_record(Solver& s, std::string_view record) {
  s.console.line(record);
  if (s.ERROR_TMP.is_open()) {
    // A line counts as logged only once it has reached the file: a full device refuses it only
    // when it is written out.
    try {
      s.ERROR_TMP.record(record);
      s.ERROR_TMP.flush();
      return;
    } catch (const FileError&) {
      // A log that cannot be written keeps the line among the unlogged ones, which the error stop
      // shows on standard error.
    }
  }
  s.unlogged_messages.emplace_back(record);
}

void ERRORLIST(Solver& s, int /*iuerr*/) {
  std::vector<std::string> lines;
  // A log that this run never opened may be an earlier run's: only the lines that could not be
  // logged stand in for it then.
  if (s.ERROR_TMP.is_open()) {
    try {
      s.ERROR_TMP.close();
    } catch (const FileError&) {
      // What reached the file is still read below.
    }
    try {
      TextReader log(s.files, map_file_name("ERROR.TMP"));
      std::string line;
      while (lines.size() < message_lines && log.read_line(line)) lines.push_back(line);
    } catch (const FileError&) {
      // The log cannot be read back; the unlogged lines are all there is.
    }
  }
  for (const std::string& line : s.unlogged_messages) {
    if (lines.size() == message_lines) break;
    lines.push_back(line);
  }
  // The user sees the message on standard error as well, whether or not the front end can show it.
  for (const std::string& line : lines) s.console.error_line(line);
  try {
    write_message_file(lines, 0, s.files);
  } catch (const FileError&) {
    s.console.error_line(std::string(" cannot write the file: ") + message_file_name);
    throw;
  }
  std::error_code ignored;
  const std::filesystem::path shown = s.files != nullptr ? std::filesystem::path(message_file_name)
                                                         : std::filesystem::absolute(message_file_name, ignored);
  s.console.error_line(" The message is in " + shown.string());
}

void CLOSE_FILES(Solver& s) {
  std::exception_ptr failure;
  for (Solver::ResultFile& r : s.results) close_keeping_failure(r.file, failure);
  s.KVQ7DT.close();
  for (RecordFile* scratch : {&s.T9, &s.T10, &s.T11, &s.T15, &s.step_start.file}) close_keeping_failure(*scratch, failure);
  if (failure) std::rethrow_exception(failure);
}

void error_end(Solver& s, int /*iums*/, int iuerr, int IERR) {
  // Each step runs even when an earlier one fails: the status file must say 1 whatever happens.
  try {
    ERRORLIST(s, iuerr);
  } catch (const std::exception& e) {
    s.console.line(std::string(" MESSAGE.INP NOT WRITTEN: ") + e.what());
  }
  try {
    CLOSE_FILES(s);
  } catch (const std::exception&) {
    // The run is ending with an error already.
  }
  try {
    write_single_integer(config_file("KOLVMS.DAT"), IERR, s.files);
  } catch (const FileError& e) {
    s.console.error_line(" The status could not be recorded: " + e.path().string());
  } catch (const std::exception& e) {
    s.console.error_line(std::string(" The status could not be recorded: ") + e.what());
  }
  s.console.line(" PROGRAM IS TERMINATED DUE TO ERROR ");
  throw StopError(1);
}

void PROGRAMEND(Solver& s, int iums, int iuerr, int IERR) {
  if (IERR != 0) error_end(s, iums, iuerr, IERR);
  CLOSE_FILES(s);
  write_single_integer(config_file("KOLVMS.DAT"), IERR, s.files);
}

void error_stop(Solver& s, std::span<const std::string> records) {
  for (const std::string& record : records) error_record(s, record);
  error_end(s, IUMS, IUERR, 1);
}

void error_stop(Solver& s, std::initializer_list<std::string> records) {
  error_stop(s, std::span<const std::string>(records.begin(), records.size()));
}

}  // namespace kolv
