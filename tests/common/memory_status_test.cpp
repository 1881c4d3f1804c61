// The memory status from the kernel's memory report and the trial blocks of the memory probe.
#include <gtest/gtest.h>

#include <cstdint>

#include "kolv/memory_status.hpp"

namespace {

// The report counts in kB and the results are bytes. The 64-bit type matters: 16000000 * 1024 is
// 16384000000, which does not fit in 32 bits.
constexpr std::uint64_t KiB = 1024;

const char* const meminfo =
    "MemTotal:       16000000 kB\n"
    "MemFree:         1000000 kB\n"
    "MemAvailable:    4000000 kB\n"
    "Buffers:          200000 kB\n"
    "Cached:          2000000 kB\n"
    "SwapCached:            0 kB\n"
    "SwapTotal:       8000000 kB\n"
    "SwapFree:        6000000 kB\n";

TEST(MemoryStatus, FiguresFromTheMemoryReportInBytes) {
  // The second argument is the address space limit, where 0 stands for no limit, and the third is
  // the address space already in use, in bytes.
  const auto m = kolv::memory_status_from(meminfo, 0, 3 * KiB * KiB);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->total_physical, 16000000 * KiB);
  EXPECT_EQ(m->available_physical, 4000000 * KiB);
  EXPECT_EQ(m->total_pageable, 24000000 * KiB);
  // Available memory plus free swap: 4000000 + 6000000 kB.
  EXPECT_EQ(m->available_pageable, 10000000 * KiB);
  // The share of physical memory not available: (16000000 - 4000000) / 16000000 is 75 percent.
  EXPECT_EQ(m->load_percent, 75U);
  EXPECT_EQ(m->total_virtual, kolv::user_address_space);
  EXPECT_EQ(m->available_virtual, kolv::user_address_space - 3 * KiB * KiB);
}

TEST(MemoryStatus, OlderKernelsCountFreeMemoryAndCaches) {
  const char* const old =
      "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nBuffers:          200000 kB\n"
      "Cached:          2000000 kB\n";
  const auto m = kolv::memory_status_from(old, 0, 0);
  ASSERT_TRUE(m.has_value());
  // Without a MemAvailable line the figure is the sum of free, buffers and cached: 1000000 +
  // 200000 + 2000000 kB.
  EXPECT_EQ(m->available_physical, 3200000 * KiB);
  // Without swap the pageable memory is the physical one.
  EXPECT_EQ(m->total_pageable, m->total_physical);
  EXPECT_EQ(m->available_pageable, m->available_physical);
}

TEST(MemoryStatus, AddressSpaceLimitOfTheProcessIsItsVirtualMemory) {
  const auto m = kolv::memory_status_from(meminfo, 8 * KiB * KiB * KiB, 10 * KiB * KiB * KiB);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->total_virtual, 8 * KiB * KiB * KiB);
  // 10 GiB in use exceeds the limit of 8 GiB. The unsigned difference would wrap to a huge number,
  // so the result has to stop at 0.
  EXPECT_EQ(m->available_virtual, 0U);
}

TEST(MemoryStatus, ReportWithoutTotalGivesNothing) {
  EXPECT_FALSE(kolv::memory_status_from("MemFree: 12 kB\n", 0, 0).has_value());
  EXPECT_FALSE(kolv::memory_status_from("MemTotal: many kB\n", 0, 0).has_value());
}

TEST(MemoryStatus, ThisMachineReportsItsMemory) {
  const kolv::MemoryStatusResult r = kolv::query_memory_status();
  ASSERT_TRUE(r.status.has_value()) << r.error_code;
  EXPECT_GT(r.status->total_physical, 0U);
  EXPECT_LE(r.status->available_physical, r.status->total_physical);
  EXPECT_GE(r.status->total_pageable, r.status->total_physical);
  EXPECT_LE(r.status->load_percent, 100U);
}

TEST(TrialAllocation, BlockAboveTheLimitIsRefusedWithoutAskingTheSystem) {
  // Far more than any machine has: it would be granted as address space and never be there.
  EXPECT_FALSE(kolv::trial_allocation(std::uint64_t{1} << 50, std::uint64_t{1} << 20));
  // A request within the limit is granted, and the next line shows that a size equal to the limit,
  // even 0 of 0, still counts as within it.
  EXPECT_TRUE(kolv::trial_allocation(4096, std::uint64_t{1} << 20));
  EXPECT_TRUE(kolv::trial_allocation(0, 0));
}

}  // namespace
