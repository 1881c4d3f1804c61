#include "kolv/beep.hpp"

#include <ostream>

namespace kolv {

void beep(std::ostream& console, int /*frequency_hz*/, int /*duration_ms*/) {
  console.put('\a');
  console.flush();
}

}  // namespace kolv
