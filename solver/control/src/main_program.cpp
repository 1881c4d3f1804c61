// The main program of the solver: start-up, the reading of the model with its timing trace, the
// work arrays, and the end of the run.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "kolv/beep.hpp"
#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/fp_mode.hpp"
#include "kolv/status_files.hpp"
#include "solver/solver.hpp"

namespace kolv {

void read_setting(Solver& s, std::string_view name, std::initializer_list<ValueTarget> targets) {
  TextReader in(s.files, config_file(name));
  const ReadResult result = read_free(in, targets);
  if (!result) {
    error_stop(s, {" ERROR IN THE SETTING FILE " + std::string(name),
                   result.status == ReadStatus::end_of_file ? std::string(" THE FILE ENDS BEFORE ITS VALUES")
                                                            : " VALUE IS NOT AN INTEGER: " + result.token});
  }
}

namespace {

// Raw record length of the state files until the model's element counts are known: the largest
// state, a beam's of 4097 words. The element record files take the longest element record, a
// truss's.
constexpr std::size_t largest_state_bytes = 4097 * 4;

// The state files anew, with records of the largest state among the element kinds of the model:
// every element pass writes and reads one record per element, so a model without beams does not
// carry a beam's record length.
void size_state_files(Solver& s) {
  std::size_t length = 4;
  const std::pair<int, int> counts[] = {{1, s.SIZES.NCONT}, {2, s.SIZES.NBEAM}, {3, s.SIZES.NTRUSS}};
  for (const auto& [kind, count] : counts) {
    if (count > 0) length = std::max(length, state_record_bytes(kind));
  }
  s.T10.open(s.files, map_file_name("T10.TMP"), length, true);
  s.T11.open(s.files, map_file_name("T11.TMP"), length, true);
  s.step_start.file.open(s.files, map_file_name("T16.TMP"), length, true);
}

void read_debug_switches(Solver& s) {
  DebugSwitches& d = s.debug;
  read_setting(s, "DEBUG\\Kolv_Q7.dat", {&d.DBGLEV, &d.DBGSTEP, &d.DBGFILE, &d.DBGCONV, &d.DBGEL});
  d.DBGTIME = d.DBGLEV < 0 ? 1 : 0;
  d.DBGLEV = d.DBGLEV < 0 ? -d.DBGLEV : d.DBGLEV;
  if (d.DBGLEV == 0) d.DBGFILE = 0;
  // Any nonzero file switch asks for the trace file.
  if (d.DBGFILE != 0) d.DBGFILE = 1;
  if (d.DBGLEV == 1 && d.DBGFILE == 1) s.trace.open(s.files, map_file_name("Kolv_Q7.deb"));
}

// min(-IRUN, 100) beeps at the end of a run with a negative run code.
void sound_beeps(Solver& s) {
  if (s.SIZES.IRUN >= 0) return;
  const std::int64_t beeps = std::min<std::int64_t>(-std::int64_t{s.SIZES.IRUN}, 100);
  for (std::int64_t i = 0; i < beeps; ++i) beep(s.console.out(), 100, 500);
}

// The files of CLOSE_FILES and the trace file.
void close_run_files(Solver& s) {
  CLOSE_FILES(s);
  if (s.debug.DBGFILE == 1) s.trace.close();
}

// Every file the run wrote, closed with its checks before the status can say 0: a file that could
// not be written whole is an error stop naming it.
void close_written_files(Solver& s) {
  close_run_files(s);
  s.trace.close();
  s.THSTR.close();
  s.THDIS.close();
  s.ERROR_TMP.close();
}

// The end of a normal run: the total-time line, the beeps, the files closed, the success line
// in the log and status 0.
void end_of_run(Solver& s) {
  if (s.SIZES.IRUN == -11) {
    ADDTIME(s);
    static const Format total_time("(1X,'*****  TOTAL ELAPSED TIME = ',F8.2,' (MIN) *****')");
    s.MSGLIN.set(0, format_records(total_time, std::initializer_list<FormatItem>{s.ELTIME}).front());
    DEB_GL(s, 1);
  }
  sound_beeps(s);
  close_run_files(s);
  s.ERROR_TMP.write_free({"Program is finished successfully"});
  close_written_files(s);
  PROGRAMEND(s, IUMS, IUERR, 0);
}

// The model counts that size the work arrays, from the shared blocks and DREAD's arguments.
ModelCounts model_counts(const Solver& s, int JRENUM, int IHTAB, int NHTAB, int JMAX) {
  ModelCounts c;
  c.NUMNP = s.SIZES.NUMNP;
  c.NUMEL = s.SIZES.NUMEL;
  c.NLOAD = s.SIZES.NLOAD;
  c.NHTAB = NHTAB;
  c.JMAX = JMAX;
  c.NUMLH = s.SIZES.NUMLH;
  c.NUMSP = s.SIZES.NUMSP;
  c.NEQ = s.SIZES.NEQ;
  c.MBAND = s.SIZES.MBAND;
  c.JRENUM = JRENUM;
  c.IHTAB = IHTAB;
  return c;
}

// Memory that cannot be had for a work array: the memory message and the error stop.
[[noreturn]] void not_enough_memory(Solver& s, std::string_view name, std::int64_t words) {
  error_stop(s, {" NOT ENOUGH RAM / VIRTUAL MEMORY ",
                 " WORK ARRAY " + std::string(name) + " OF " + std::to_string(words) + " WORDS",
                 " PROGRAM IS STOPED "});
}

template <class T>
void allocate(Solver& s, std::vector<T>& array, std::int64_t words, std::string_view name) {
  if (words > s.memory_limit_bytes / static_cast<std::int64_t>(sizeof(T))) not_enough_memory(s, name, words);
  try {
    array.assign(static_cast<std::size_t>(words), T{});
  } catch (const std::bad_alloc&) {
    not_enough_memory(s, name, words);
  } catch (const std::length_error&) {
    not_enough_memory(s, name, words);
  }
}

// The layout of the work arrays for the counts, or the error stop when it cannot be had.
LayoutResult sized_layout(Solver& s, const ModelCounts& counts, BandPlacement placement) {
  LayoutResult sized = layout_work_arrays(counts, fixed_capacity_build, placement);
  if (!sized.failure.empty()) {
    error_stop(s, {" ERROR IN THE SIZES OF THE WORK ARRAYS", " " + sized.failure});
  }
  return sized;
}

// The layout of the work arrays for the counts; the fixed-capacity build refuses a model whose
// arrays exceed its capacities.
WorkArrayLayout checked_layout(Solver& s, const ModelCounts& counts, BandPlacement placement) {
  const LayoutResult sized = sized_layout(s, counts, placement);
  if constexpr (fixed_capacity_build) check_fixed_capacity(s, sized.layout, s.capacity);
  return sized.layout;
}

// A message as records of at most 60 columns, broken between words, each after one blank.
std::vector<std::string> message_records(std::string_view text) {
  std::vector<std::string> records;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > message_columns) {
      records.push_back(line);
      line.clear();
    }
    line += ' ';
    line += word.substr(0, message_columns - 1);
  }
  if (!line.empty()) records.push_back(line);
  return records;
}

// What an exception that escaped the run says, as message records of at most 60 columns.
std::vector<std::string> describe_failure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const FileError& e) {
    std::vector<std::string> lines = {" ERROR IN FILE ACCESS", " " + e.action() + ":"};
    // The path broken between folder names, so that each 60-column message line keeps them whole.
    for (std::string& line : path_lines(e.path().string(), "  ", message_columns)) {
      if (lines.size() == 10) break;
      lines.push_back(std::move(line));
    }
    return lines;
  } catch (const BandError& e) {
    // An element whose equations do not fit the band matrix.
    std::vector<std::string> lines = {" ERROR IN THE BAND MATRIX"};
    for (std::string& line : message_records(e.what())) {
      if (lines.size() == 10) break;
      lines.push_back(std::move(line));
    }
    return lines;
  } catch (const std::bad_alloc&) {
    return {" NOT ENOUGH RAM / VIRTUAL MEMORY ", " PROGRAM IS STOPED "};
  } catch (const std::exception& e) {
    return {" INTERNAL ERROR: " + std::string(e.what())};
  } catch (...) {
    return {" INTERNAL ERROR"};
  }
}

}  // namespace

void start_up(Solver& s) {
  set_flush_to_zero();
  // A message file of an earlier run is not this run's.
  if (s.files != nullptr) {
    s.files->remove(message_file_name);
  } else {
    std::error_code ignored;
    std::filesystem::remove(message_file_name, ignored);
  }
  // The status says 1 until a successful end writes 0, so that no way of ending leaves a stale 0.
  write_single_integer(config_file("KOLVMS.DAT"), 1, s.files);
  s.ERROR_TMP.open(s.files, map_file_name("ERROR.TMP"));
  read_debug_switches(s);
  read_setting(s, "PROGRAM.DAT", {&s.edition});

  s.ELTIME = 0.0F;
  const TimeOfDay now = s.clock();
  s.stamp = ClockStamp{now.hour, now.minute, now.second};

  s.T9.open(s.files, map_file_name("T9.TMP"), element_record_bytes, true);
  s.T10.open(s.files, map_file_name("T10.TMP"), largest_state_bytes, true);
  s.T11.open(s.files, map_file_name("T11.TMP"), largest_state_bytes, true);
  s.step_start.file.open(s.files, map_file_name("T16.TMP"), largest_state_bytes, true);
  s.T15.open(s.files, map_file_name("T15.TMP"), element_record_bytes, true);
  s.KVQ7DT.open(s.files, map_file_name("KVQ7DT.DAT"));
  for (Solver::ResultFile& r : s.results) r.file.open(s.files, map_file_name(r.name));
}

void allocate_model_arrays(Solver& s, const ModelCounts& counts) {
  // The fixed-capacity build refuses a model whose arrays cannot fit before anything is read into
  // them; the counts known so far give the least it needs.
  s.layout = checked_layout(s, counts, BandPlacement::in_memory);
  // IA ends where LASTNZ would begin: N_IA4 words in the main build; the fixed-capacity build
  // counts LASTNZ in its integer requirement, but the band system holds it.
  allocate(s, s.IA, s.layout.LASTNZ, "IA");
  allocate(s, s.RA, s.layout.N_RA4, "RA");
}

void check_fixed_capacity(Solver& s, const WorkArrayLayout& fixed_layout, const FixedCapacities& capacity) {
  const RequiredDimensions need = required_dimensions(fixed_layout);
  if (need.fit(capacity)) return;
  static const Format heading("('Information on array dimensions',/)");
  static const Format single_and_integer(
      "(' Maximum real dimension set in program --------- = ',I10,/,"
      "' Required real dimension ----------------------- = ',I10,/,"
      "' Maximum integer dimension set in program ------ = ',I10,/,"
      "' Required integer dimension -------------------- = ',I10,/)");
  static const Format double_precision(
      "(' Max. double pr. dimension set in program ------ = ',I10,/,"
      "' Required double precision dimension ----------- = ',I10,/)");
  const auto to_trace = [&s](const std::vector<std::string>& records) {
    if (!s.trace.is_open()) return;
    for (const std::string& r : records) s.trace.record(r);
  };
  const std::vector<std::string> head = format_records(heading, {});
  for (const std::string& r : head) s.console.line(r);
  to_trace(head);
  std::vector<std::string> report =
      format_records(single_and_integer, std::initializer_list<FormatItem>{capacity.MAXR, need.real,
                                                                            capacity.MAXI, need.integer});
  const std::vector<std::string> second = format_records(
      double_precision, std::initializer_list<FormatItem>{capacity.MAXD, need.double_precision});
  report.insert(report.end(), second.begin(), second.end());
  for (const std::string& r : report) error_record(s, r);
  to_trace(report);
  sound_beeps(s);
  try {
    close_run_files(s);
  } catch (const std::exception&) {
    // The run is refused already; the error stop below reports it.
  }
  error_end(s, IUMS, IUERR, 1);
}

void size_vector_and_band_arrays(Solver& s, const ModelCounts& counts) {
  const BandPlacement placement =
      fixed_capacity_build ? place_band(counts, s.capacity.MAXD) : BandPlacement::in_memory;
  s.layout = sized_layout(s, counts, placement).layout;
  if constexpr (fixed_capacity_build) {
    const bool on_disk = placement == BandPlacement::on_disk;
    label_fixed_capacity_solution(s, on_disk);
    // The form of the band is chosen here, once: a band on disk has its file from now on.
    if (on_disk) {
      auto on_file = std::make_unique<OutOfCoreBand>();
      on_file->open(s.SIZES.MBAND);
      s.band.keep_in(std::move(on_file));
    }
    check_fixed_capacity(s, s.layout, s.capacity);
  }
}

void allocate_vector_and_band_arrays(Solver& s) {
  allocate(s, s.RB, s.layout.N_RB4, "RB");
  if (s.layout.N_RC8 > s.memory_limit_bytes / static_cast<std::int64_t>(sizeof(double))) {
    not_enough_memory(s, "RC", s.layout.N_RC8);
  }
  try {
    s.band.allocate(s.SIZES.NEQ, s.SIZES.MBAND);
  } catch (const std::bad_alloc&) {
    not_enough_memory(s, "RC", s.layout.N_RC8);
  } catch (const std::length_error&) {
    not_enough_memory(s, "RC", s.layout.N_RC8);
  }
}

void check_corner_count(Solver& s) {
  if (s.INTRULE.NCORN > s.SIZES.NUMNP) {
    error_stop(s, {" ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT",
                   " CONTROL DATA: NCORN = " + std::to_string(s.INTRULE.NCORN) + " IS ABOVE NUMNP = " +
                       std::to_string(s.SIZES.NUMNP)});
  }
}

void write_size_block(Solver& s) {
  if (s.debug.DBGLEV <= 0) return;
  ADDTIME(s);
  if (!s.trace.is_open()) return;
  static const Format block(
      "(/,' DPKOL:     ',/,' NSYM      =',I13,/,' IOPTDB    =',I13,/,' NEQ       =',I13,/,"
      "' MBAND     =',I13,/,' N_IA4     =',I13,/,' N_RA4     =',I13,/,' N_RB4     =',I13,/,"
      "' N_RC8     =',I13,/,' N_TOT     =',I13,/,' ELTIME    =',E13.6,/)");
  const WorkArrayLayout& w = s.layout;
  s.trace.write(block, {0, 1, s.SIZES.NEQ, s.SIZES.MBAND, static_cast<long long>(w.N_IA4),
                        static_cast<long long>(w.N_RA4), static_cast<long long>(w.N_RB4),
                        static_cast<long long>(w.N_RC8), static_cast<long long>(w.N_TOT), s.ELTIME});
}

void store_load_table_offsets(Solver& s) {
  s.SIZES.LDTOFF = static_cast<int>(s.layout.LDTAB);
  s.SIZES.TIMOFF = static_cast<int>(s.layout.TIMES);
  s.SIZES.NUMLH2 = s.SIZES.NUMLH;
  s.SIZES.NUMSP2 = s.SIZES.NUMSP;
}

void KOLVQ7(Solver& s) {
  start_up(s);
  timing_line(s, " B CALL DREAD IN KOLVQ7: ELTIME = ");
  int JRENUM = 0;
  int IHTAB = 0;
  int NHTAB = 0;
  int JMAX = 0;
  DREAD(s, JRENUM, IHTAB, NHTAB, JMAX);
  timing_line(s, " A CALL DREAD IN KOLVQ7: ELTIME = ");
  size_state_files(s);

  allocate_model_arrays(s, model_counts(s, JRENUM, IHTAB, NHTAB, JMAX));
  RNODE(s, s.ID(), s.X(), s.Y(), s.SIZES.NUMNP, s.SIZES.NEQ);
  timing_line(s, " A CALL RNODE IN KOLVQ7: ELTIME = ");
  if (JRENUM == 1) RDJNT(s, s.JNT(), s.SIZES.NUMNP);
  RELEM(s, s.SIZES.NUMNP, s.SIZES.NUMEL, s.ID(), s.ITYPE(), s.NAC(), s.NDAC(), s.IHIS(), s.X(), s.Y());
  timing_line(s, " A CALL RELEM IN KOLVQ7: ELTIME = ");

  check_corner_count(s);
  size_vector_and_band_arrays(s, model_counts(s, JRENUM, IHTAB, NHTAB, JMAX));
  store_load_table_offsets(s);
  if constexpr (!fixed_capacity_build) {
    write_size_block(s);
    GET_MEMORY_INFO(s, s.layout.N_TOT, 0, 1);
  }
  allocate_vector_and_band_arrays(s);

  SOLVE(s, JRENUM, IHTAB, JMAX);
  timing_line(s, " A CALL SOLVE IN KOLVQ7: ELTIME = ");
  end_of_run(s);
}

int run_solver_program(Solver& s, std::ostream& err) {
  // What the user must see whatever the front end shows (the message of an error stop) goes to err.
  s.console.set_error_stream(err);
  try {
    KOLVQ7(s);
    // The end of the program closes the message log.
    s.ERROR_TMP.close();
    return 0;
  } catch (const StopError& stop) {
    err << stop.what() << '\n';
    return exit_status_of(stop.code());
  } catch (...) {
    // A file, a read or an allocation that failed outside the routines' own checks: reported the
    // same way as their errors.
    const std::vector<std::string> lines = describe_failure(std::current_exception());
    try {
      error_stop(s, lines);
    } catch (const StopError& stop) {
      err << stop.what() << '\n';
      return exit_status_of(stop.code());
    } catch (...) {
      err << "STOP 1\n";
    }
    return 1;
  }
}

int solver_main(Console& console, std::ostream& err, const ElementPackages& packages) {
  Solver s(console);
  s.packages = packages;
  return run_solver_program(s, err);
}

}  // namespace kolv
