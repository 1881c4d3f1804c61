#pragma once
// The memory report and check before the vector and band arrays are allocated, and the status files
// the front end reads while the solver runs: "Memory.Dat" (the machine's memory figures),
// "TITLE.DAT" (title, solution label, memory code and figures) and "KOLVTIME.DAT" (progress), all in
// the configuration folder.
//
// Every memory figure counts bytes: the requirement of the work arrays is the sum of their bytes
// (4 for each integer and single-precision word, 8 for each double-precision word), and the probe,
// switched on by "MemoryCheck.inp", obtains blocks of bytes. The required and obtainable amounts are
// carried in units of 10^9 bytes.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "kolv/memory_status.hpp"

namespace kolv {

struct Solver;

// Memory code and figures.
struct MEMSTAT {
  int MASP = 0;  // 1000 + 100 ISSM + 10 NSYM + IOPTDB, plus 5000 when the memory does not suffice
  float required = 0.0F;  // required memory: the requirement, or the probe's estimate G_TOT
  // Memory load (%), total and available physical, total and available pageable, total and
  // available virtual memory (GB), as read back from "Memory.Dat".
  std::array<float, 7> figures{};
};

// Where the memory check gets the machine's figures and its trial blocks; tests replace both.
struct MemoryProbe {
  std::function<MemoryStatusResult()> status = query_memory_status;
  // A trial block of the given bytes, refused above the limit (the available physical memory).
  std::function<bool(std::uint64_t bytes, std::uint64_t limit)> trial = trial_allocation;
};

// Solution mode of the memory check: 0 in core, 1 labelled out of core, 5 not enough memory; the
// fixed-capacity build uses 2 for a band on disk.
inline constexpr int ISSM_in_core = 0;
inline constexpr int ISSM_out_of_core = 1;
inline constexpr int ISSM_disk = 2;
inline constexpr int ISSM_refused = 5;

// The memory report, the solution label and "TITLE.DAT"; with the probe switched on, the estimate
// of the memory the run needs and the end of the run when it does not fit. N_TOT is the requirement
// in bytes.
void GET_MEMORY_INFO(Solver& s, std::int64_t N_TOT, int NSYM, int IOPTDB);

// Mode 1: "TITLE.DAT" and the label lines on the console (the fixed-capacity build writes its first
// three records only); mode 2: "KOLVTIME.DAT"; any other mode nothing.
void WRITE_LABEL(Solver& s, int channel, int mode);

// The text of a byte count, blank-padded to 30 characters: "(unrepresentable)" for -1, "512 bytes"
// below 1024, "640KB" below 1048576, otherwise gigabytes with two decimals ("16.00").
std::string GV_DWW(std::int64_t value);

// The fixed-capacity build's label of its solution, in place of the memory check: the memory code
// 1001 (band in memory) or 1201 (band on disk), "TITLE.DAT" and the console lines.
void label_fixed_capacity_solution(Solver& s, bool band_on_disk);

// The solution label of a mode: "  IN-CORE SOLUTION " for 0, "  OUT-OF-CORE SOLUTION " otherwise.
std::string solution_label(int ISSM);

}  // namespace kolv
