// The memory report and check, the solution label and the run-status files of the front end:
// "Memory.Dat", "TITLE.DAT" and "KOLVTIME.DAT" in the configuration folder.

#include "solver/memory_check.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

constexpr std::size_t label_columns = 80;
constexpr float probe_step = 0.05F;  // units of 10^9 bytes
// Decimal, 10^9 bytes, while GV_DWW counts in units of 2^30 bytes. GET_MEMORY_INFO uses the probe
// sizes only as a ratio to each other, so the two units never meet in one comparison.
constexpr float giga = 1.0E9F;

// The order is a contract: entry 0 goes with the load percentage and entry k + 1 with figures[k]
// in memory_file_lines. GET_MEMORY_INFO later picks the figures by these same positions.
const char* const memory_labels[7] = {
    " Memory In Use (%) ",
    " Total Physical Memory (GB) ",
    " Available Physical Memory (GB) ",
    " Total Pageable Memory (GB) ",
    " Available Pageable Memory (GB) ",
    " Total Virtual Memory (GB) ",
    " Available Virtual Memory (GB) ",
};

// Writes the records to a new file beside the target and renames it over the target, so that the
// front end, which reads these files while the solver runs, never meets a half-written one.
void replace_text_file(Solver& s, const std::filesystem::path& path, const std::vector<std::string>& records) {
  // With a file set given, the records go straight to the target through it, without the rename
  // step.
  if (s.files != nullptr) {
    TextWriter out(s.files, path);
    for (const std::string& r : records) out.record(r);
    out.close();
    return;
  }
  std::filesystem::path fresh = path;
  fresh += ".new";
  {
    // The writer lives in its own block so that it is closed and destroyed before the rename
    // below.
    TextWriter out(fresh);
    for (const std::string& r : records) out.record(r);
    out.close();
  }
  std::error_code error;
  std::filesystem::rename(fresh, path, error);
  if (error) {
    // The remove takes the error code form so that a failed clean-up cannot throw in place of the
    // FileError.
    std::filesystem::remove(fresh, error);
    throw FileError(path, "cannot write the file");
  }
}

std::string free_record(std::initializer_list<FormatItem> items) {
  return free_format_record(std::span<const FormatItem>(items.begin(), items.size()));
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Caps the value instead of casting it: 2^64 - 1 would otherwise turn into -1, which GV_DWW prints
// as "(unrepresentable)".
std::int64_t as_int64(std::uint64_t bytes) {
  return bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
             ? std::numeric_limits<std::int64_t>::max()
             : static_cast<std::int64_t>(bytes);
}

// "MemoryCheck.inp": the probe switch, 0 when the file is missing.
int probe_switch(Solver& s) {
  int MCHECK = 0;
  const std::filesystem::path path = config_file("MemoryCheck.inp");
  if (s.files != nullptr ? s.files->exists(path) : std::filesystem::exists(path)) {
    read_setting(s, "MemoryCheck.inp", {&MCHECK});
  }
  return MCHECK;
}

// The fourteen lines of "Memory.Dat".
std::vector<std::string> memory_file_lines(const MemoryStatus& m) {
  const std::uint64_t figures[6] = {m.total_physical,  m.available_physical, m.total_pageable,
                                    m.available_pageable, m.total_virtual,  m.available_virtual};
  std::vector<std::string> lines;
  lines.push_back(free_record({memory_labels[0]}));
  lines.push_back(std::to_string(m.load_percent));
  for (int k = 0; k < 6; ++k) {
    lines.push_back(free_record({memory_labels[k + 1]}));
    // The padding to 30 columns that GV_DWW adds is cut off again, so the value line holds only
    // the text.
    lines.push_back(trimmed(GV_DWW(as_int64(figures[k]))));
  }
  return lines;
}

// The seven figures read back from "Memory.Dat": a label line, then a value line, seven times. A
// value that is not a number (a figure below one megabyte, written in kilobytes or bytes) counts
// as 0.
void read_back_figures(Solver& s, const std::filesystem::path& path) {
  // The reading depends on the order in which memory_file_lines writes: figures[0] is the
  // percentage, [2] the available physical and [4] the available pageable memory. A figure is set
  // to 0 before its lines are read, so a failed read does not leave its former value.
  TextReader in(s.files, path);
  std::string label;
  for (float& figure : s.MEMSTAT.figures) {
    figure = 0.0F;
    if (!in.read_line(label)) break;
    float value = 0.0F;
    if (read_free(in, {&value})) figure = value;
  }
}

// The probe: the largest block the process can obtain, in steps of 0.05 (units of 10^9 bytes), up
// from the requirement when it can be had, else down from it. Blocks above the available physical
// memory are refused without asking the system.
struct ProbeResult {
  int IERRi = 0;
  int IERRt = 0;
  float R_ADM = 0.0F;
  std::int64_t N_ADM = 0;
};

std::int64_t probe_block(float R_ADM) {
  // Anything under one byte, including a negative size after a step below zero, becomes a block of
  // 0.
  const float words = giga * R_ADM;
  return words < 1.0F ? 0 : static_cast<std::int64_t>(words);
}

// First tries N_TOT itself, then walks in steps from R_TOTi. IERRi is the result of that first
// trial, IERRt of the last one, both 0 for success. Going up, R_ADM ends at the first size
// refused: from 1.00, with 1.05 granted and 1.10 refused, it is 1.10. Going down, it ends at the
// first size granted, or at zero or less when none was.
ProbeResult run_probe(Solver& s, std::int64_t N_TOT, float R_TOTi, std::uint64_t limit) {
  const auto trial = [&s, limit](std::int64_t bytes) {
    // Turns the boolean round: 0 means that the block was had, 1 that it was refused.
    return s.memory_probe.trial(static_cast<std::uint64_t>(std::max<std::int64_t>(bytes, 0)), limit) ? 0 : 1;
  };
  ProbeResult p;
  p.IERRi = trial(N_TOT);
  p.R_ADM = R_TOTi;
  if (p.IERRi == 0) {
    for (;;) {
      const float before = p.R_ADM;
      p.R_ADM = p.R_ADM + probe_step;
      p.N_ADM = probe_block(p.R_ADM);
      p.IERRt = trial(p.N_ADM);
      // A step too small to change the figure ends the probe as a failed one would.
      if (p.IERRt != 0 || p.R_ADM == before) break;
    }
  } else {
    // The steps that lie wholly above the limit are refused anyway: they are passed in one jump.
    const double above = (static_cast<double>(p.R_ADM) - static_cast<double>(limit) / 1.0E9) / probe_step;
    // One step is held back so that the walk resumes above the limit and skips no size that could
    // be granted. From 10.0 with a limit of 4.02E9 bytes, above is about 119.6, so 118 steps are
    // jumped to 4.10; the loop then tries 4.05 and 4.00.
    if (above > 1.0) p.R_ADM = static_cast<float>(p.R_ADM - std::floor(above - 1.0) * probe_step);
    for (;;) {
      const float before = p.R_ADM;
      p.R_ADM = p.R_ADM - probe_step;
      p.N_ADM = probe_block(p.R_ADM);
      p.IERRt = trial(p.N_ADM);
      // The test for zero or less ends the walk even when a block of 0 is refused.
      if (p.IERRt == 0 || p.R_ADM <= 0.0F || p.R_ADM == before) break;
    }
  }
  return p;
}

void console_lines(Solver& s, const char* format, std::initializer_list<FormatItem> items) {
  const Format f(format);
  for (const std::string& line : format_records(f, std::span<const FormatItem>(items.begin(), items.size()))) {
    s.console.line(line);
  }
}

// Fills the message slots from 1 upward and hands their number to DEB_GL; slots past that number
// are not set here.
void trace_lines(Solver& s, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) s.MSGLIN.set(i + 1, lines[i]);
  DEB_GL(s, static_cast<int>(lines.size()));
}

}  // namespace

std::string GV_DWW(std::int64_t value) {
  std::string text;
  // This test has to come before the next one, which would print -1 as "-1 bytes".
  if (value == -1) {
    text = "(unrepresentable)";
  } else if (value < 1024) {
    text = std::to_string(value) + " bytes";
  } else if (value < 1048576) {
    text = std::to_string(value / 1024) + "KB";
  } else {
    // The integer division drops the part below a whole megabyte before the change to gigabytes:
    // 1610612736 bytes give 1536, then 1.5, written with two decimals. From one megabyte up the
    // text has no unit, which is what lets read_back_figures read it as a number.
    const float gigabytes = static_cast<float>(value / 1048576) * (1.0F / 1024.0F);
    text = trimmed(edit_fixed(gigabytes, 20, 2));
  }
  text.resize(30, ' ');
  return text;
}

// Every value other than ISSM_in_core gets the out-of-core text, so a refused solution carries it
// too.
std::string solution_label(int ISSM) {
  return ISSM == ISSM_in_core ? "  IN-CORE SOLUTION " : "  OUT-OF-CORE SOLUTION ";
}

// Mode 1 writes the label file and echoes it to the console, mode 2 writes the progress file, and
// another mode does nothing. Mode 1 takes all it writes from s.TITLES and s.MEMSTAT, so SOLLAB,
// MASP, required and the figures must be set before the call.
void WRITE_LABEL(Solver& s, int /*channel*/, int mode) {
  if (mode == 1) {
    const std::string title = s.TITLES.TITLE80.substr(0, label_columns);
    std::string label = s.TITLES.SOLLAB;
    label.resize(label_columns, ' ');
    // The title was cut to 80 columns above, so this unsigned subtraction cannot wrap round.
    std::vector<std::string> records = {title + std::string(label_columns - title.size(), ' '), label,
                                        free_record({s.MEMSTAT.MASP})};
    if constexpr (!fixed_capacity_build) {
      records.push_back(free_record({s.MEMSTAT.required}));
      for (const float figure : s.MEMSTAT.figures) records.push_back(free_record({figure}));
    }
    replace_text_file(s, config_file("TITLE.DAT"), records);
    static const Format console_label("(A70,/,A70,/,'  Masp = ',I4,/)");
    const std::string title70 = title.substr(0, 70);
    const std::string label70 = label.substr(0, 70);
    // Only the console shows the code raised by 2000; the file keeps MASP as it is, so 1011 in the
    // file appears as 3011 here.
    const FormatItem items[] = {title70, label70, s.MEMSTAT.MASP + 2000};
    for (const std::string& line : format_records(console_label, items)) {
      s.console.line(line);
    }
  } else if (mode == 2) {
    const Progress& p = s.progress;
    static const Format below("(1X,F10.2,10X,I6,10X,F10.2)");
    static const Format whole("(1X,F10.1,10X,I6,10X,F10.2)");
    const FormatItem items[] = {p.PCTDONE, p.KSTDONE, p.ELTDONE};
    const std::vector<std::string> records = format_records(p.PCTDONE < 100.0F ? below : whole, items);
    replace_text_file(s, config_file("KOLVTIME.DAT"), records);
  }
}

// Writes the memory figures to "Memory.Dat", reads them back, and settles the solution mode for a
// requirement of N_TOT bytes. With the probe switch at 0 the mode is in-core without any test.
// Otherwise the probe's result is scaled to the available pageable memory and compared with the
// figures, and a requirement that does not fit stops the run after the label is written.
void GET_MEMORY_INFO(Solver& s, std::int64_t N_TOT, int NSYM, int IOPTDB) {
  const int MCHECK = probe_switch(s);

  const MemoryStatusResult query = s.memory_probe.status();
  if (!query.status) {
    error_record(s, free_record({"Memory status query failed, Error Code = ", query.error_code}));
    // The code below uses query.status without another test, so it relies on error_end not
    // returning.
    error_end(s, IUMS, IUERR, 1);
  }
  const std::filesystem::path memory_file = config_file("Memory.Dat");
  const std::vector<std::string> memory_lines = memory_file_lines(*query.status);
  replace_text_file(s, memory_file, memory_lines);

  if (s.debug.DBGLEV > 0) {
    ADDTIME(s);
    // The fourteen lines go out in two groups, eight and six; the first ends with the value of the
    // fourth figure.
    trace_lines(s, std::vector<std::string>(memory_lines.begin(), memory_lines.begin() + 8));
    trace_lines(s, std::vector<std::string>(memory_lines.begin() + 8, memory_lines.end()));
  }

  // Must follow the writing of the file. The comparisons below therefore work with the figures as
  // rounded to two decimals there, not with the byte counts of the query.
  read_back_figures(s, memory_file);
  const float R_TOTi = static_cast<float>(static_cast<double>(N_TOT) / 1.0E9);
  console_lines(s, "(/,' INI. N_TOT   =',I13,/,' INI. R_TOTi  =',E13.6,/)", {static_cast<long long>(N_TOT), R_TOTi});

  MEMSTAT& m = s.MEMSTAT;
  if (MCHECK == 0) {
    m.required = R_TOTi;
    // The code is built by decimal places: NSYM in the tens and IOPTDB in the units, so NSYM 1 and
    // IOPTDB 1 give 1011. The places stay apart only while both are single digits.
    m.MASP = 1000 + 10 * NSYM + IOPTDB;
    s.TITLES.SOLLAB = solution_label(ISSM_in_core);
    WRITE_LABEL(s, 678, 1);
    return;
  }

  const float G_ARAM = m.figures[2];
  const float G_ADM = m.figures[4];
  const ProbeResult p = run_probe(s, N_TOT, R_TOTi, query.status->available_physical);
  console_lines(s,
                "(' AFT. IERRi   =',I13,/,' AFT. G_ADM   =',E13.6,/,' AFT. N_TOT   =',I13,/,' AFT. R_TOT   =',E13.6,"
                "/,' AFT. G_ARAM  =',E13.6,/,' AFT. G_ADM   =',E13.6,/,' AFT. R_ADM   =',E13.6,/)",
                {p.IERRi, G_ADM, static_cast<long long>(N_TOT), R_TOTi, G_ARAM, G_ADM, R_TOTi});
  if (p.IERRi == 0) {
    console_lines(s, "(' WPM. IERRt   =',I13,/,' WPM. R_ADM   =',E13.6,/,' WPM. N_ADM   =',I13,/)",
                  {p.IERRt, p.R_ADM, static_cast<long long>(p.N_ADM)});
  } else {
    console_lines(s, "(' APM. IERRt   =',I13,/,' APM. R_ADM   =',E13.6,/,' APM. N_ADM   =',I13,/)",
                  {p.IERRt, p.R_ADM, static_cast<long long>(p.N_ADM)});
  }

  // Nothing at all could be had: the requirement is beyond any estimate.
  const float G_TOT = p.R_ADM > 0.0F ? R_TOTi / p.R_ADM * G_ADM : std::numeric_limits<float>::max();
  // The requirement as a share of what the probe reached, scaled to the available pageable memory:
  // 2 needed with 4 reached and G_ADM 8 gives 4. After a first trial that succeeded, the share is
  // at most 1, so G_TOT does not come out above G_ADM apart from rounding.
  m.required = G_TOT;
  console_lines(s,
                "(' END. IERRi   =',I13,/,' END. R_TOTi  =',E13.6,/,' END. R_ADM   =',E13.6,/,"
                "' END. G_ADM   =',E13.6,/,' END. G_TOT   =',E13.6,/)",
                {p.IERRi, R_TOTi, p.R_ADM, G_ADM, G_TOT});

  // With G_ARAM 6 and G_ADM 8, a G_TOT of 4 stays in-core, 7 goes out-of-core and 9 is refused.
  // Where G_ADM is not above G_ARAM, the out-of-core case cannot arise.
  int ISSM = ISSM_in_core;
  if (G_TOT > G_ADM) {
    ISSM = ISSM_refused;
  } else if (G_ADM > G_ARAM && G_TOT >= G_ARAM) {
    ISSM = ISSM_out_of_core;
  }
  const int MASP = 1000 + 100 * ISSM + 10 * NSYM + IOPTDB;
  // Only the stored code gets the 5000 that marks a refusal; the trace and the stop message below
  // print the plain MASP.
  m.MASP = ISSM == ISSM_refused ? MASP + 5000 : MASP;
  s.TITLES.SOLLAB = solution_label(ISSM);
  // Comes before the stop below, so that "TITLE.DAT" already holds the refused code when the run
  // ends.
  WRITE_LABEL(s, 678, 1);

  if (s.debug.DBGLEV > 0) {
    trace_lines(s, {free_record({" Currently Required  Memory (GB) "}), free_record({G_TOT}), free_record({"  "}),
                    free_record({" ISSM = ", ISSM}), free_record({" MASP = ", MASP}), free_record({"  "})});
  }
  if (ISSM == ISSM_refused) {
    if (s.debug.DBGLEV > 0) {
      trace_lines(s, {free_record({" NOT ENOUGH RAM / VIRTUAL MEMORY "}), free_record({" PROGRAM IS STOPED "})});
    }
    error_stop(s, {free_record({" Currently Required  Memory (GB) "}), free_record({G_TOT}),
                   free_record({" ISSM = ", ISSM}), free_record({" MASP = ", MASP}),
                   free_record({" NOT ENOUGH RAM / VIRTUAL MEMORY "}), free_record({" PROGRAM IS STOPED "})});
  }
}

// Sets the label from the caller's choice alone, with no memory query or probe. The code has the
// places used in GET_MEMORY_INFO, with 0 for NSYM and 1 for IOPTDB.
void label_fixed_capacity_solution(Solver& s, bool band_on_disk) {
  const int ISSM = band_on_disk ? ISSM_disk : ISSM_in_core;
  s.TITLES.SOLLAB = band_on_disk ? "  OUT-OF-CORE SOLUTION " : "  IN-CORE SOLUTION ";
  s.MEMSTAT.MASP = 1000 + 100 * ISSM + 1;
  WRITE_LABEL(s, 678, 1);
  s.console.line(band_on_disk ? " OUT-OF-CORE SOLUTION : USE RAM-DISK " : " IN-CORE SOLUTION ");
}

}  // namespace kolv
