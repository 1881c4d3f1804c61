#pragma once
// The optional step-by-step trace of the reader and the preprocessor.

#include "kolv/deck_frame.hpp"

namespace kolv {

// Reads the debug switch file ("DEBUG\Dkolv_Q7.dat" or "DEBUG\Merva_Q7.dat" in the configuration
// folder) when it exists and opens the trace file in the working folder.
void OPEN_DEBUG_FILE(DeckFrame& frame);

// Writes the checkpoint line " Pass " and the step (F4.0 for level 1, F6.2 otherwise) when the trace
// is on for this level and step; the trace ends at its step limit.
void WDEBUG(DeckFrame& frame, float step, int level);

// At a successful end: "Pass  End " and close, when tracing and not ended at the limit.
void end_debug_trace(DeckFrame& frame);

}  // namespace kolv
