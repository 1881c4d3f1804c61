// Blocks and arrays on the system's pages: zeros when made, aligned to a large page and advised for
// huge pages when they span one, moved without copying, refused with bad_alloc when too large.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <utility>

#include "kolv/page_memory.hpp"

namespace kolv {
namespace {

bool all_zero(const unsigned char* data, std::size_t bytes) {
  return std::all_of(data, data + bytes, [](unsigned char c) { return c == 0; });
}

class PageBlockSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PageBlockSizes, ReadsAsZerosAndTakesWritesAtBothEnds) {
  const std::size_t bytes = GetParam();
  PageBlock block(bytes);
  ASSERT_NE(block.data(), nullptr);
  EXPECT_EQ(block.size(), bytes);
  auto* const data = static_cast<unsigned char*>(block.data());
  EXPECT_TRUE(all_zero(data, bytes));
  data[bytes - 1] = 2;
  data[0] = 1;
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(data[bytes - 1], bytes == 1 ? 1 : 2);
  const bool large = bytes >= large_page_bytes;
  EXPECT_EQ(block.page_mapped(), large);
  if (large) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % large_page_bytes, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, PageBlockSizes,
                         ::testing::Values(std::size_t{1}, std::size_t{4095}, large_page_bytes - 1, large_page_bytes,
                                           3 * large_page_bytes + 5));

TEST(PageBlock, EmptyBlockHasNoMemory) {
  PageBlock block(0);
  EXPECT_EQ(block.data(), nullptr);
  EXPECT_EQ(block.size(), 0u);
  EXPECT_FALSE(block.page_mapped());
}

TEST(PageBlock, MovesItsMemoryAlong) {
  PageBlock a(large_page_bytes + 1);
  static_cast<unsigned char*>(a.data())[7] = 9;
  void* const where = a.data();
  PageBlock b(std::move(a));
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(b.data(), where);
  PageBlock c(16);
  c = std::move(b);
  EXPECT_EQ(c.data(), where);
  EXPECT_EQ(c.size(), large_page_bytes + 1);
  EXPECT_EQ(static_cast<unsigned char*>(c.data())[7], 9);
}

TEST(PageBlock, SizeBeyondTheAddressSpaceIsRefused) {
  EXPECT_THROW(PageBlock(std::size_t{1} << 62), std::bad_alloc);
  EXPECT_THROW(PageBlock(std::numeric_limits<std::size_t>::max()), std::bad_alloc);
  EXPECT_THROW(PageArray<double>(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
}

// The kernel's advice flags of the mapping that holds the address ("hg": huge pages advised), from
// /proc/self/smaps; empty when the mapping is not found.
std::string advice_flags_at(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t first = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> first >> dash >> end && dash == '-') {
      inside = first <= at && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8);
    }
  }
  return {};
}

// Where the kernel has transparent huge pages, a block of large pages is advised for them, so
// that they back it in the madvise mode as in the always mode.
TEST(PageBlock, LargeBlockIsAdvisedForHugePages) {
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no transparent huge pages";
  PageBlock block(2 * large_page_bytes);
  const std::string flags = advice_flags_at(block.data());
  ASSERT_FALSE(flags.empty());
  EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

TEST(PageArray, HoldsZerosAndTouchingItsPagesKeepsThem) {
  PageArray<double> values(large_page_bytes / sizeof(double) + 3);
  ASSERT_EQ(values.size(), large_page_bytes / sizeof(double) + 3);
  touch_pages(values.data(), values.size() * sizeof(double));
  EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; }));
  values[values.size() - 1] = 4.5;
  const std::span<const double> view = std::as_const(values);
  EXPECT_EQ(view.back(), 4.5);
  values.assign_zeros(5);
  EXPECT_EQ(values.size(), 5u);
  EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; }));
  EXPECT_FALSE(values.page_mapped());
}

}  // namespace
}  // namespace kolv
