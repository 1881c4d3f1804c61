// Chapters 6 to 8 in deck order: the beams, the trusses with the generation of embedded trusses and
// springs, and the element activity rows.

#include "reader/reader.hpp"

namespace kolv {

void read_count_cards_6_to_8(Reader& r) {
  read_chapter_6(r);
  read_truss_chapter(r);
  read_element_activity(r);
}

bool deck_generates(const Reader& r) { return r.trusses.generation_flag || r.trusses.spring_count >= 1; }

}  // namespace kolv
