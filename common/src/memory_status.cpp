/*
 * Measures the memory of the machine and of the calling process on Linux, in bytes. The main path
 * reads the text of /proc/meminfo and passes it, with the process's address space limit and mapped
 * size, to a parser that works on its arguments alone. If that yields no status, sysinfo supplies
 * the physical and swap figures instead. Both paths finish with the same two helpers, which derive
 * the load and the virtual figures. A separate check tries out whether a block of a given size can
 * be allocated.
 */
#include "kolv/memory_status.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/sysinfo.h>

namespace kolv {

namespace {

// The value in kB of a field "Name:   1234 kB" of a /proc file, as bytes.
std::optional<std::uint64_t> field_bytes(std::string_view text, std::string_view name) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // The name must start the line and be followed by the colon, so "Cached" does not match the
    // line "SwapCached: 12 kB".
    if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':') continue;
    std::string_view rest = line.substr(name.size() + 1);
    const std::size_t first = rest.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(first);
    std::uint64_t kilobytes = 0;
    const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
    if (ec != std::errc() || ptr == rest.data()) return std::nullopt;
    // A value too large for bytes saturates instead of wrapping round to a small one.
    if (kilobytes > UINT64_MAX / 1024) return UINT64_MAX;
    return kilobytes * 1024;
  }
  return std::nullopt;
}

std::optional<std::string> file_text(const char* path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// 0 stands for no limit, and is also the result when the query fails.
std::uint64_t address_space_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::uint64_t mapped_bytes() {
  const std::optional<std::string> status = file_text("/proc/self/status");
  if (!status) return 0;
  return field_bytes(*status, "VmSize").value_or(0);
}

// A limit of 0 leaves the whole user address space as the total. With a limit of 4 GiB and 1 GiB
// mapped, 3 GiB are available; a mapped size above the total gives 0, since the unsigned
// subtraction would wrap.
void fill_virtual(MemoryStatus& m, std::uint64_t limit, std::uint64_t mapped) {
  m.total_virtual = limit != 0 ? std::min(limit, user_address_space) : user_address_space;
  m.available_virtual = m.total_virtual > mapped ? m.total_virtual - mapped : 0;
}

// Needs both physical figures set beforehand. With 4 of 16 GiB available the share is 0.25 and the
// load 75; the cast drops any fraction.
void fill_load(MemoryStatus& m) {
  if (m.total_physical == 0) return;
  const double free_share = static_cast<double>(m.available_physical) / static_cast<double>(m.total_physical);
  m.load_percent = static_cast<std::uint32_t>(std::clamp(100.0 - 100.0 * free_share, 0.0, 100.0));
}

std::uint64_t saturating_sum(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

// Only a missing or unreadable MemTotal gives no status; the swap fields count as 0 when absent.
std::optional<MemoryStatus> memory_status_from(std::string_view meminfo, std::uint64_t limit, std::uint64_t mapped) {
  const std::optional<std::uint64_t> total = field_bytes(meminfo, "MemTotal");
  if (!total) return std::nullopt;
  MemoryStatus m;
  m.total_physical = *total;
  // Kernels before 3.14 give no estimate of available memory: free memory and the caches stand in.
  std::optional<std::uint64_t> available = field_bytes(meminfo, "MemAvailable");
  if (!available) {
    available = saturating_sum(field_bytes(meminfo, "MemFree").value_or(0),
                               saturating_sum(field_bytes(meminfo, "Buffers").value_or(0),
                                              field_bytes(meminfo, "Cached").value_or(0)));
  }
  m.available_physical = std::min(*available, m.total_physical);
  m.total_pageable = saturating_sum(m.total_physical, field_bytes(meminfo, "SwapTotal").value_or(0));
  m.available_pageable = saturating_sum(m.available_physical, field_bytes(meminfo, "SwapFree").value_or(0));
  fill_load(m);
  fill_virtual(m, limit, mapped);
  return m;
}

MemoryStatusResult query_memory_status() {
  MemoryStatusResult result;
  if (const std::optional<std::string> meminfo = file_text("/proc/meminfo")) {
    result.status = memory_status_from(*meminfo, address_space_limit(), mapped_bytes());
    if (result.status) return result;
  }
  struct sysinfo info {};
  errno = 0;
  if (sysinfo(&info) != 0) {
    result.error_code = errno;
    return result;
  }
  // sysinfo counts in blocks of mem_unit bytes: 1000 blocks of 4096 make 4096000 bytes. A unit of
  // 0 is taken as single bytes.
  const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
  MemoryStatus m;
  m.total_physical = static_cast<std::uint64_t>(info.totalram) * unit;
  m.available_physical = (static_cast<std::uint64_t>(info.freeram) + info.bufferram) * unit;
  m.total_pageable = m.total_physical + static_cast<std::uint64_t>(info.totalswap) * unit;
  m.available_pageable = m.available_physical + static_cast<std::uint64_t>(info.freeswap) * unit;
  fill_load(m);
  fill_virtual(m, address_space_limit(), mapped_bytes());
  result.status = m;
  return result;
}

// Here a limit of 0 refuses every request but one for 0 bytes, which succeeds without malloc
// because malloc(0) may return null.
bool trial_allocation(std::uint64_t bytes, std::uint64_t limit) {
  if (bytes > limit) return false;
  if (bytes == 0) return true;
  void* block = std::malloc(static_cast<std::size_t>(bytes));
  if (block == nullptr) return false;
  std::free(block);
  return true;
}

}  // namespace kolv
