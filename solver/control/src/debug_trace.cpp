// The debug trace of the solver: the trace line buffer sent to the trace file, the console or the
// numbered trace files, the element trace and the elapsed-time clock.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// A line in the layout (A126): all 126 columns, trailing blanks included.
std::string a126(std::string_view text) {
  std::string line(text.substr(0, std::min(text.size(), MSGLIN::width)));
  line.resize(MSGLIN::width, ' ');
  return line;
}

}  // namespace

std::string numbered_trace_name(int k) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", k);
  return std::string("C:\\KOLV\\KOLV3D\\DEBUG\\DBG_") + digits + ".OUT";
}

void DEB_GL(Solver& s, int N) {
  const int level = s.debug.DBGLEV;
  if (level == 0) return;
  const int last = std::min(N, 9);
  if (N == 1) s.MSGLIN.set(1, s.MSGLIN[0]);
  if (level == 1) {
    for (int i = 1; i <= last; ++i) {
      const std::string& line = s.MSGLIN[static_cast<std::size_t>(i)];
      if (s.debug.DBGFILE != 0 && s.trace.is_open()) {
        s.trace.record(line);
      } else if (s.debug.DBGFILE == 0) {
        s.console.line(line);
      }
    }
  } else if (level == 2) {
    for (int i = 1; i <= last; ++i) {
      s.MSGLIN.set(0, s.MSGLIN[static_cast<std::size_t>(i)]);
      DBG_STATUS(s);
    }
  }
}

void DBG_STATUS(Solver& s) {
  DebugSwitches& d = s.debug;
  d.IDBGF += 1;
  if (d.IDBGF > d.IDBGHI) {
    d.IDBGF = d.IDBGLO;
    DBG_DELETE(s);
  }
  const std::filesystem::path path = map_file_name(numbered_trace_name(d.IDBGF));
  std::error_code ignored;
  if (s.files == nullptr) std::filesystem::create_directories(path.parent_path(), ignored);
  TextWriter file(s.files, path);
  file.record(a126(s.MSGLIN[0]));
  file.close();
}

void DBG_DELETE(Solver& s) {
  for (int k = s.debug.IDBGLO; k <= s.debug.IDBGHI; ++k) {
    const std::filesystem::path path = map_file_name(numbered_trace_name(k));
    std::error_code ignored;
    if (s.files != nullptr) {
      s.files->remove(path);
    } else {
      std::filesystem::remove(path, ignored);
    }
  }
}

void DEB_EL(Solver& s, std::string_view text, float /*value*/, int length, int /*kind*/, int element) {
  // The value would be written for another kind than 0; the element pass uses kind 0 only.
  if (s.debug.DBGLEV == 0 || element != s.debug.DBGEL) return;
  std::string shown(text.substr(0, std::min(text.size(), static_cast<std::size_t>(std::max(length, 0)))));
  shown.resize(static_cast<std::size_t>(std::max(length, 0)), ' ');
  const std::string line = " NEL = " + edit_integer(element, 5) + "  " + shown;
  if (s.debug.DBGFILE == 1) {
    if (s.trace.is_open()) s.trace.record(line);
  } else {
    s.console.line(line);
  }
}

void ADDTIME(Solver& s, int /*dummy*/) {
  const TimeOfDay now = s.clock();
  const ClockStamp& t0 = s.stamp;
  int seconds = 0;
  if (now.hour < t0.hour) {
    // Midnight passed: the rest of the old day, then the new one.
    seconds = (23 - t0.hour) * 3600 + (59 - t0.minute) * 60 + (60 - t0.second) + now.hour * 3600 +
              now.minute * 60 + now.second;
  } else {
    seconds = (now.hour - t0.hour) * 3600 + (now.minute - t0.minute) * 60 + (now.second - t0.second);
  }
  s.ELTIME = s.ELTIME + static_cast<float>(seconds) / 60.0F;
  s.stamp = ClockStamp{now.hour, now.minute, now.second};
}

void timing_line(Solver& s, std::string_view label) {
  ADDTIME(s);
  const FormatItem items[] = {label, s.ELTIME};
  s.MSGLIN.set(0, free_format_record(items));
  DEB_GL(s, 1);
}

}  // namespace kolv
