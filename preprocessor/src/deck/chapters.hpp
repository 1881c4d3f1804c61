#pragma once
// The steps of one pass of MERVA over chapters 1 to 7 of the checked deck.

#include "preprocessor/preprocessor.hpp"

namespace kolv {

// Chapters 1 to 3: run kind, title, analysis controls and step ranges.
void read_control_chapters(Preprocessor& p);
// RRANGE: the count of step ranges and its pairs.
void RRANGE(Preprocessor& p);
// Chapter 4: the node cards into node codes, coordinates and node flags.
void read_nodes(Preprocessor& p);
// Chapter 5: continuum elements with their materials and edge-traction records.
void read_continuum_elements(Preprocessor& p);
// Chapter 6: beam type, beam sections and beam elements.
void read_beams(Preprocessor& p);
// Chapter 7: truss materials and truss elements.
void read_trusses(Preprocessor& p);
// The element ranges, the inactive elements they hold and the element total.
void settle_element_ranges(Preprocessor& p);

}  // namespace kolv
