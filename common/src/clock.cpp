#include "kolv/clock.hpp"

#include <chrono>
#include <ctime>

namespace kolv {

TimeOfDay time_of_day() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto fraction = duration_cast<milliseconds>(now - system_clock::from_time_t(seconds)).count();
  TimeOfDay t;
  // The programs are single-threaded, so the shared result of localtime is safe to read here.
  if (const std::tm* local = std::localtime(&seconds); local != nullptr) {
    t.hour = local->tm_hour;
    t.minute = local->tm_min;
    t.second = local->tm_sec;
  }
  t.hundredths = static_cast<int>(fraction >= 0 && fraction < 1000 ? fraction / 10 : 0);
  return t;
}

}  // namespace kolv
