/*
 * Picks the number of threads, capped at thread_limit: a positive request first, then a wholly
 * numeric, positive KOLV_THREADS, then the hardware's count.
 */
#include "kolv/thread_count.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace kolv {

int thread_count(int requested) {
  if (requested > 0) return std::min(requested, thread_limit);
  if (const char* text = std::getenv("KOLV_THREADS"); text != nullptr && *text != '\0') {
    char* end = nullptr;
    errno = 0;
    const long count = std::strtol(text, &end, 10);
    if (errno == 0 && end != text && *end == '\0' && count > 0) {
      return static_cast<int>(std::min<long>(count, thread_limit));
    }
  }
  // hardware_concurrency gives 0 when it cannot tell; the clamp makes that 1.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, static_cast<unsigned>(thread_limit)));
}

}  // namespace kolv
