#pragma once
// Processor floating-point mode: denormal results flushed to zero, denormal inputs read as zero.

namespace kolv {

void set_flush_to_zero();
// True when both modes are in force on this thread (false on processors where they are not known).
bool flush_to_zero_is_set();

}  // namespace kolv
