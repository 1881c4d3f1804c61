#pragma once
// The beam results of a print step: section forces at the print points ("..\BEAMSF.DAT"), the
// results for the plotting program ("..\T6.DAT"), the main-body fibre stresses ("..\BEAMSS.DAT")
// and the reinforcing-bar stresses ("..\RBARSS.DAT"), with the coordinates of beam points.

#include "solver/beam_state.hpp"
#include "solver/element_records.hpp"
#include "solver/solver.hpp"

namespace kolv {

// The point at distance s along a beam from end I at (x0, y0) and offset t across it, the axis
// having the direction cosines c and sn: x = s c - t sn + x0, y = s sn + t c + y0.
void COORD(float s, float t, float c, float sn, float x0, float y0, float& x, float& y);
// COORD, and the plot point (px, py): when either is 1e30 or more (not given), the point at offset
// -1 from the axis point.
void BCORD(float s, float t, float c, float sn, float x0, float y0, float& x, float& y, float& px, float& py);

// The headings of print step n in the beam result files ("..\BEAMSS.DAT" only with main-body
// materials, "..\RBARSS.DAT" only with bar materials).
void write_beam_headings(Solver& s, int n);

// The block of beam element l (its position in the element list) with its record and the state
// written by the element pass; inactive for a beam that is not active at the printed step or a
// dummy (whose record carries only its number).
void write_beam_block(Solver& s, int l, bool inactive, bool dummy, const BeamRecord& record, const BSTATE& state);

}  // namespace kolv
