#pragma once
// An audible signal on the console.

#include <iosfwd>

namespace kolv {

// Sounds one beep: a console has no tone of its own pitch and length, so the frequency and the
// duration are not heard; the terminal bell rings once, and the program does not wait.
void beep(std::ostream& console, int frequency_hz, int duration_ms);

}  // namespace kolv
