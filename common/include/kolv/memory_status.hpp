#pragma once
// The memory status of the machine and the process, in bytes, and the trial allocation of the
// solver's memory probe. On Linux the figures come from /proc/meminfo (sysinfo when it cannot be
// read), the address-space limit of the process (getrlimit) and its mapped size (/proc/self/status).

#include <cstdint>
#include <optional>
#include <string_view>

namespace kolv {

struct MemoryStatus {
  std::uint32_t load_percent = 0;          // share of physical memory in use
  std::uint64_t total_physical = 0;
  std::uint64_t available_physical = 0;    // what can be had without swapping
  std::uint64_t total_pageable = 0;        // physical memory and swap
  std::uint64_t available_pageable = 0;
  std::uint64_t total_virtual = 0;         // the address space the process may use
  std::uint64_t available_virtual = 0;     // of it, what the process has not mapped yet
};

// The outcome of a query: the status, or the system's error code.
struct MemoryStatusResult {
  std::optional<MemoryStatus> status;
  int error_code = 0;
};

// The address space of a process without a limit of its own: 47 bits of user addresses.
inline constexpr std::uint64_t user_address_space = std::uint64_t{1} << 47;

// The status from the text of /proc/meminfo (values in kB), the process's address-space limit (0 for
// none) and its mapped size in bytes. Nothing when the text lacks MemTotal.
std::optional<MemoryStatus> memory_status_from(std::string_view meminfo, std::uint64_t address_space_limit,
                                               std::uint64_t mapped_bytes);

// The status of this machine and process.
MemoryStatusResult query_memory_status();

// Obtains and releases a block of the given size; true when it could be had. A block above limit is
// refused without asking the system, so that a probe never reaches for memory the machine does not
// have (Linux grants address space freely and takes it back later by ending processes).
bool trial_allocation(std::uint64_t bytes, std::uint64_t limit);

}  // namespace kolv
