#pragma once
// The solver KolvQ7: its context (the shared blocks, the run values, the work arrays and the open
// files of one run) and the routines of its start-up, control data, node input, error stop and
// debug trace. The element input, the loads, the element records, the element packages, the step
// loop and the memory check have headers of their own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kolv/clock.hpp"
#include "kolv/console.hpp"
#include "kolv/file_store.hpp"
#include "kolv/free_format.hpp"
#include "kolv/record_file.hpp"
#include "kolv/text_reader.hpp"
#include "kolv/text_writer.hpp"
#include "solver/band_solver.hpp"
#include "solver/codes.hpp"
#include "solver/element_input.hpp"
#include "solver/element_packages.hpp"
#include "solver/element_records.hpp"
#include "solver/loads.hpp"
#include "solver/logical_array.hpp"
#include "solver/material_constants.hpp"
#include "solver/material_tables.hpp"
#include "solver/mechanism_check.hpp"
#include "solver/memory_check.hpp"
#include "solver/step_loop.hpp"
#include "solver/step_start.hpp"
#include "solver/temperature_loads.hpp"
#include "solver/work_arrays.hpp"

namespace kolv {

// Model sizes and channel numbers.
struct SIZES {
  int NEQ = 0;
  int MBAND = 0;
  int NUMNP = 0;
  int NUMEL = 0;
  int NTRUSS = 0;
  int NBEAM = 0;
  int NCONT = 0;
  int NMATB = 0;
  int NMATR = 0;
  int NMATC = 0;
  int NCURV = 0;
  int NLOAD = 0;
  int IBMPT = 0;
  int IU9 = 0;
  int IU15 = 0;
  int IU10 = 0;
  int IU11 = 0;
  int NUMLH = 0;
  int NUMSP = 0;
  int read11_first = 0;  // first value of control read 11, kept and not used
  int LDTOFF = 0;        // index of LDTAB in RB
  int TIMOFF = 0;        // index of TIMES in RB
  int NUMLH2 = 0;
  int NUMSP2 = 0;
  int IRUN = 0;  // run code: -11 total-time trace line, negative values beep at the end
};

// Analysis controls.
struct CONTROL {
  int KTYPE = 0;  // 0 axisymmetric, 1 plane strain, 2 plane stress
  int KTYPEB = 0;
  int KBEAM = 0;
  int NLOPT = 0;
  int NSTEP = 0;
  int NOUTI = 0;
  int NFORMI = 0;
  int ISCHEME = 0;
  int NITER = 0;
  float TOL = 0.0F;
  float RELAX = 0.0F;
  int ISTAGE = 0;
  int NREMIT = 0;
  float GX0 = 0.0F;
  float GY0 = 0.0F;
  int NKOTYP = 0;
  int ICX = 0;
  float FXT = 0.0F;
  std::array<float, 6> XPROF{};  // V1, V2, V3, V4, X1, X2
  int ICY = 0;
  float FYT = 0.0F;
  std::array<float, 6> YPROF{};
  int IRANGE = 0;
  int NRANGE = 0;
  // RANGES[k-1] = (first step, last step) of range k.
  std::array<std::array<float, 2>, range_capacity> RANGES{};
};

// Sub-increments, incompatible modes and history output.
struct SUBINC {
  float DEMAX = 0.0F;
  int NSUBMAX = 0;
  int read9_third = 0;  // third value of control read 9, kept and not used
  int INCOMP = 0;
  int NHS = 0;
  int NHD = 0;
  std::vector<int> IHS;  // stress-history element numbers
  std::vector<int> IHD;  // displacement-history user node numbers
  int read12_fourth = 0;  // fourth value of control read 12, kept and not used
  int NPRT = 0;
  std::vector<int> IPRT;  // print steps
};

// Integration rules and node classes.
struct INTRULE {
  int IQUAD = 0;  // 1 when mid-side nodes exist
  int NCORN = 0;  // nodes numbered above it are mid-side nodes
  // XG4[n-1][i-1] is the abscissa on [-1, 1] of point i of the n-point rule, WG4 its weight;
  // entries with i > n are 0. XG5 and WG5 alike for rules of 1 to 5 points.
  std::array<std::array<float, 4>, 4> XG4{};
  std::array<std::array<float, 4>, 4> WG4{};
  std::array<std::array<float, 5>, 5> XG5{};
  std::array<std::array<float, 5>, 5> WG5{};
};

struct TITLES {
  std::string TITLE49 = std::string(49, ' ');
  std::string TITLE80 = std::string(80, ' ');
  std::string SOLLAB = std::string(80, ' ');
};

// The trace line buffer: ten lines of 126 columns, line 0 for a single line.
struct MSGLIN {
  static constexpr std::size_t width = 126;
  std::array<std::string, 10> lines;
  MSGLIN() { lines.fill(std::string(width, ' ')); }
  // Puts the text into line i, cut or blank-padded to 126 columns.
  void set(std::size_t i, std::string_view text);
  const std::string& operator[](std::size_t i) const { return lines.at(i); }
};

// The debug switches of "DEBUG\Kolv_Q7.dat" and the ring of numbered trace files.
struct DebugSwitches {
  int DBGLEV = 0;   // 0 none, 1 trace file or console, 2 numbered trace files
  int DBGSTEP = 0;  // step limit of level 1
  int DBGFILE = 0;  // 1 trace file "Kolv_Q7.deb", 0 console
  int DBGCONV = 0;  // convergence ratios to the trace
  int DBGEL = 0;    // element position traced around its package call
  int DBGTIME = 0;  // timing trace of the equation solution
  // Numbered trace files: the number written last and the lowest and highest of the ring. Nothing
  // widens the ring, so it is the single file DBG_0000.OUT.
  int IDBGF = 0;
  int IDBGLO = 0;
  int IDBGHI = 0;
};

// Hour, minute and second of the last time measurement.
struct ClockStamp {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct Solver {
  explicit Solver(Console& program_console);

  Console& console;
  std::function<TimeOfDay()> clock = time_of_day;
  // The files of an in-process run (the fuzz target); null for the file system.
  FileStore* files = nullptr;
  // The largest work array, in bytes, that the run asks for; a larger one is not enough memory.
  std::int64_t memory_limit_bytes = std::numeric_limits<std::int64_t>::max();
  // The element packages and the stress output of the run.
  ElementPackages packages;
  // The machine's memory figures and the probe's trial blocks.
  MemoryProbe memory_probe;
  // The capacities of the fixed-capacity build.
  FixedCapacities capacity = fixed_capacities;

  // Run values of the main program.
  int edition = 0;  // code of "PROGRAM.DAT": 1, 7 or 8
  float ELTIME = 0.0F;  // minutes since the clock was started
  ClockStamp stamp;
  DebugSwitches debug;

  // Shared blocks.
  kolv::SIZES SIZES;
  kolv::CONTROL CONTROL;
  kolv::SUBINC SUBINC;
  kolv::INTRULE INTRULE;
  kolv::TITLES TITLES;
  kolv::MSGLIN MSGLIN;
  kolv::EDGELD EDGELD;
  kolv::TEMPDAT TEMPDAT;
  // WTAB[0] the water-table level; WTAB[m] the pore-water factor of continuum material m.
  std::array<float, material_capacity + 1> WTAB{};
  kolv::ELREC ELREC;
  kolv::MATTAB MATTAB;
  kolv::MATCUR MATCUR;
  kolv::STEPVAR STEPVAR;
  kolv::MEMSTAT MEMSTAT;
  SolveState loop;
  Progress progress;

  // Work arrays, carved by the layout.
  WorkArrayLayout layout;
  std::vector<std::int32_t> IA;
  std::vector<float> RA;
  std::vector<float> RB;
  // RC: the band matrix BANDK and the load and solution vector RLOAD.
  BandSystem band;

  // The logical arrays of IA and RA (ID column by column: ID(n, k) at ID()((k-1)*NUMNP + n)).
  LogicalArray<std::int32_t> ID();
  LogicalArray<std::int32_t> JNT();
  LogicalArray<std::int32_t> ITYPE();
  LogicalArray<std::int32_t> NAC();
  LogicalArray<std::int32_t> NDAC();
  LogicalArray<std::int32_t> IHIS();
  LogicalArray<std::int32_t> LOADI();
  LogicalArray<std::int32_t> NREC();
  LogicalArray<float> X();
  LogicalArray<float> Y();
  LogicalArray<float> LOADV();
  // The logical arrays of RB; HTAB is empty when no history tables are read.
  LogicalArray<float> TU();
  LogicalArray<float> DU();
  LogicalArray<float> LDTAB();
  LogicalArray<float> TIMES();
  LogicalArray<float> HTAB();

  // Files on their channels.
  TextWriter ERROR_TMP;  // 992: the message log
  TextReader KVQ7DT;     // 5: the solver input
  TextWriter trace;      // 878: "Kolv_Q7.deb"
  TextWriter THSTR;      // 13: stress histories
  TextWriter THDIS;      // 14: displacement histories
  RecordFile T9, T10, T11, T15;
  // The element states at the start of the current step, the start file "T16.TMP" among them.
  StepStart step_start;
  struct ResultFile {
    int channel;
    std::string_view name;
    TextWriter file;
  };
  std::array<ResultFile, 9> results;
  // Message lines that found no open log; the error stop passes them on in its place.
  std::vector<std::string> unlogged_messages;

  // The open file of a result channel (1 to 4, 6, 7, 12, 13, 14, 40, 66) and of a scratch channel
  // (9, 10, 11, 15, 16).
  TextWriter& result_unit(int channel);
  RecordFile& scratch_unit(int channel);
};

// The program: runs the solver with the element packages given and returns the process exit status
// (0 after a normal end, 1 after an error stop, with "STOP 1" on err).
int solver_main(Console& console, std::ostream& err, const ElementPackages& packages);
// The same for a context built by the caller.
int run_solver_program(Solver& s, std::ostream& err);

// The run of the main program, start-up to normal end. An error stop leaves it with StopError(1),
// after "MESSAGE.INP" and the status file are written; any other exception that escapes is turned
// into an error stop by run_solver_program.
void KOLVQ7(Solver& s);

// Start-up: status 1, floating-point mode, message log, debug switches, edition code, clock,
// scratch, input and result files.
void start_up(Solver& s);

// Control data: the control records of "KVQ7DT.DAT" into the shared blocks; the edition line and the
// title on the console; the history files when histories are requested.
void DREAD(Solver& s, int& JRENUM, int& IHTAB, int& NHTAB, int& JMAX);
// Fills the rule tables of families IRULEC (1 to 4 points) and IRULEB (1 to 5 points): 0
// Gauss-Legendre, 1 closed Newton-Cotes, 2 equal layers; any other selector leaves a table as it is.
void SELINT(INTRULE& rules, int IRULEC, int IRULEB);
// The console line of an edition code; empty for a code without one.
std::string_view edition_line(int edition);

// Sizes IA and RA from the control data and allocates them.
void allocate_model_arrays(Solver& s, const ModelCounts& counts);

// Node input: the NUMNP node records into ID, X, Y, and the equation numbers, giving NEQ.
void RNODE(Solver& s, std::span<std::int32_t> ID, std::span<float> X, std::span<float> Y, int NUMNP,
           int& NEQ);
// Turns node codes into equation numbers, node by node and within a node x, y, rotation, fourth,
// fifth degree of freedom; returns NEQ.
int number_equations(std::span<std::int32_t> ID, int NUMNP);
// The renumbering list: the internal node number of user node 1, 2, ...
void RDJNT(Solver& s, std::span<std::int32_t> JNT, int NUMNP);

// Error stop and normal end. With IERR nonzero it passes the first lines of the log on to
// "MESSAGE.INP", writes the status and ends the run with StopError(1); with 0 it writes status 0
// and returns.
void PROGRAMEND(Solver& s, int iums, int iuerr, int IERR);
// PROGRAMEND with a nonzero code.
[[noreturn]] void error_end(Solver& s, int iums, int iuerr, int IERR);
void ERRORLIST(Solver& s, int iuerr);
void CLOSE_FILES(Solver& s);
// One message record to the console and the log.
void error_record(Solver& s, std::string_view record);
// The message records, then the error stop.
[[noreturn]] void error_stop(Solver& s, std::span<const std::string> records);
[[noreturn]] void error_stop(Solver& s, std::initializer_list<std::string> records);
// An input record of "KVQ7DT.DAT" that could not be read: the error stop with its message.
[[noreturn]] void input_error(Solver& s, std::string_view what, const ReadResult& result,
                              std::span<const ValueTarget> targets = {});
// One free-format read of a configuration file that must exist and hold its values (name in Windows
// form inside the configuration folder).
void read_setting(Solver& s, std::string_view name, std::initializer_list<ValueTarget> targets);
// One free-format read of "KVQ7DT.DAT" that must succeed; what names the record in a message.
void read_input(Solver& s, std::string_view what, std::initializer_list<ValueTarget> targets);

// Debug trace.
void DEB_GL(Solver& s, int N);
void DBG_STATUS(Solver& s);
void DBG_DELETE(Solver& s);
void DEB_EL(Solver& s, std::string_view text, float value, int length, int kind, int element);
void ADDTIME(Solver& s, int dummy = 0);
// The name of numbered trace file k, in Windows form.
std::string numbered_trace_name(int k);
// A timing line: ELTIME brought up to date, the label and ELTIME in free format, DEB_GL(1).
void timing_line(Solver& s, std::string_view label);

// Fixed-capacity build: the dimension report when the required dimensions exceed the capacities,
// followed by the end of a refused run (beeps, files closed, the error stop). Returns when they fit.
void check_fixed_capacity(Solver& s, const WorkArrayLayout& fixed_layout,
                          const FixedCapacities& capacity = fixed_capacities);
// Sizes the work arrays again with NEQ and MBAND known, RB and RC included. The fixed-capacity build
// places the band in memory or on disk, labels the solution ("TITLE.DAT", the console, "STIFF.TMP"
// for a band on disk) and refuses a model that exceeds its capacities.
void size_vector_and_band_arrays(Solver& s, const ModelCounts& counts);
// Allocates RB and the band system of the layout; memory that cannot be had is an error stop.
void allocate_vector_and_band_arrays(Solver& s);
// A control record whose corner-node count exceeds NUMNP stops the run before its first load step.
void check_corner_count(Solver& s);
// The trace block of the work-array sizes, written to the trace file when it is open.
void write_size_block(Solver& s);
// Stores the offsets of the load-time table in RB and the copies of NUMLH and NUMSP in SIZES.
void store_load_table_offsets(Solver& s);

}  // namespace kolv
