// Chapters 1 to 3 of the checked deck: run kind, title, analysis controls and step ranges.

#include "deck/chapters.hpp"
#include "deck/deck_records.hpp"

namespace kolv {

void read_control_chapters(Preprocessor& p) {
  Controls& c = p.controls;
  c.run_kind = deck::read_integer(p, "1.1");
  c.title = deck::read_title(p);

  int quadratic = 0;
  deck::read(p, "3.1.1", {&c.NLOPT, &c.NSTEP, &c.output_interval, &quadratic, &c.DEMAX});
  // The node tables are sized for a flag of 0 or 1 and by the flag of "KEYDIM.TMP".
  deck::require_in_range(p, "3.1.1", "Quadratic-element flag", quadratic, 0, 1);
  deck::agree_with_dimensions(p, "3.1.1", "Quadratic-element flag", quadratic, p.dims.quadratic);
  p.q = quadratic;

  deck::read(p, "3.1.2", {&c.NSUBMAX, &c.control_value_2, &c.NITER, &c.iteration_scheme, &c.TOL, &c.RELAX});
  if (c.NITER < 2) c.NITER = 1;
  if (c.TOL <= 0.0F) c.TOL = 0.001F;
  deck::read(p, "3.1.2", {&c.IRANGE, &c.ITEMP});
  c.range_pairs = 0;
  if (c.IRANGE != 0) RRANGE(p);
}

void RRANGE(Preprocessor& p) {
  Controls& c = p.controls;
  const int n = deck::read_integer(p, "3.2.1");
  if (n <= 0) return;
  deck::require_in_range(p, "3.2.1", "Number of step ranges", n, 1, range_pair_capacity);
  c.range_pairs = n;
  for (int i = 0; i < n; ++i) {
    auto& pair = c.ranges[static_cast<std::size_t>(i)];
    deck::read(p, "3.2.2.1", {&pair[0], &pair[1]});
  }
}

}  // namespace kolv
