#include "kolv/fp_mode.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kolv {
namespace {

// Zero tested on the bits: once denormal inputs read as zero, a floating-point comparison would call
// any denormal zero.
int is_zero(float x) { return (std::bit_cast<std::uint32_t>(x) & 0x7fffffffU) == 0 ? 1 : 0; }

// Reports, on standard error, whether denormal results and inputs survive before and after the
// mode is set. Runs in a child process so that the mode does not reach the other tests.
[[noreturn]] void probe_flush_to_zero() {
  volatile float tiny = 1e-30F;
  volatile float scale = 1e-10F;
  // The smallest denormal, 2^-149, times 2^100 is a normal number: zero only when the input is read
  // as zero.
  volatile float smallest = std::bit_cast<float>(std::uint32_t{1});
  volatile float large = 0x1p100F;

  const bool set_before = flush_to_zero_is_set();
  const float product_before = tiny * scale;
  const float denormal_before = smallest * large;
  set_flush_to_zero();
  const bool set_after = flush_to_zero_is_set();
  const float product_after = tiny * scale;
  const float denormal_after = smallest * large;

  std::fprintf(stderr, "before: set=%d product_zero=%d denormal_zero=%d; after: set=%d product_zero=%d denormal_zero=%d\n",
               set_before, is_zero(product_before), is_zero(denormal_before), set_after, is_zero(product_after),
               is_zero(denormal_after));
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(FpModeDeathTest, DenormalResultsAndInputsBecomeZero) {
#if defined(__x86_64__) || defined(__aarch64__)
  EXPECT_EXIT(probe_flush_to_zero(), ::testing::ExitedWithCode(0),
              "before: set=0 product_zero=0 denormal_zero=0; after: set=1 product_zero=1 denormal_zero=1");
#else
  GTEST_SKIP() << "no flush-to-zero control on this processor";
#endif
}

}  // namespace
}  // namespace kolv
