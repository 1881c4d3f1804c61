/*
 * Limits a stop code to 1 through 255, so that a stop never reads as success.
 */
#include "kolv/errors.hpp"

namespace kolv {

int exit_status_of(int stop_code) noexcept {
  if (stop_code <= 0) return 1;
  return stop_code > 255 ? 255 : stop_code;
}

}  // namespace kolv
