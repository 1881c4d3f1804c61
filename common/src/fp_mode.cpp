#include "kolv/fp_mode.hpp"

#include <cstdint>

namespace kolv {

namespace {

#if defined(__x86_64__)
// MXCSR: bit 15 flushes denormal results to zero (FTZ), bit 6 reads denormal inputs as zero (DAZ).
constexpr std::uint32_t mxcsr_ftz_daz = (std::uint32_t{1} << 15) | (std::uint32_t{1} << 6);

std::uint32_t read_mxcsr() {
  std::uint32_t csr = 0;
  __asm__ __volatile__("stmxcsr %0" : "=m"(csr) : : "memory");
  return csr;
}
#elif defined(__aarch64__)
// FPCR.FZ (bit 24) flushes denormal inputs and results to zero.
constexpr std::uint64_t fpcr_fz = std::uint64_t{1} << 24;

std::uint64_t read_fpcr() {
  std::uint64_t fpcr = 0;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr) : : "memory");
  return fpcr;
}
#endif

}  // namespace

void set_flush_to_zero() {
#if defined(__x86_64__)
  std::uint32_t csr = read_mxcsr() | mxcsr_ftz_daz;
  __asm__ __volatile__("ldmxcsr %0" : : "m"(csr) : "memory");
#elif defined(__aarch64__)
  const std::uint64_t fpcr = read_fpcr() | fpcr_fz;
  __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr) : "memory");
#endif
}

bool flush_to_zero_is_set() {
#if defined(__x86_64__)
  return (read_mxcsr() & mxcsr_ftz_daz) == mxcsr_ftz_daz;
#elif defined(__aarch64__)
  return (read_fpcr() & fpcr_fz) != 0;
#else
  return false;
#endif
}

}  // namespace kolv
