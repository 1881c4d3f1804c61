#pragma once
// The plot definitions for the plotting program: "..\Plot2d.dat" holds one plot block per plot of
// the plot requests of chapter 11, and "PLT3DI.DAT" the model counts. Here the two routines of the
// plot blocks that need no run: the step check and the element records of an element range.

#include <cstddef>
#include <vector>

namespace kolv {

class TextWriter;

inline constexpr int plot_file_constant = 2;
// Plot blocks in all: the banner's plot number has three digits, and the tail banner takes the
// number after the last plot.
inline constexpr int plot_block_limit = 998;
// Columns of a title line, of a unit label and of an optional-plot line.
inline constexpr std::size_t plot_text_columns = 80;

// An element range of a plot request: the elements first, first + increment, ... (count of them),
// each written with the range code.
struct ElementRange {
  int first = 0;
  int code = 0;
  int increment = 0;
  int count = 0;
};

// CKSTEP: keeps, in their order, the steps at which the solver writes results, those within
// -0.1 % and +0.01 % of a multiple t of the output interval, where t runs from the interval up
// to the last step (the first multiple is tested whatever the last step). A single step of exactly
// 0.0 stays as it is; with an interval of 0 or less the solver writes no results and no step is
// kept.
void CKSTEP(std::vector<float>& steps, int interval, int last);

// WRNEL: one record (2(1X,I6)) per element of the range: the element and minus the range code.
void WRNEL(TextWriter& out, const ElementRange& range);

}  // namespace kolv
