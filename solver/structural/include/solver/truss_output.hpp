#pragma once
// The truss block of the stress output of a print step: "..\TRUSS.DAT" (stress and strain, tension
// positive) and "..\T66.DAT" (ends, force, stress and strain for the plotting program). The
// headings of a print step belong to the frame of the stress output.

#include <array>
#include <cstdint>
#include <span>

#include "kolv/text_writer.hpp"
#include "solver/element_records.hpp"
#include "solver/truss_state.hpp"

namespace kolv {

// The two ends of a truss (nodes[0] = NODEI, nodes[1] = NODEJ) and their offset points, one length
// unit to the right of the axis seen from end I towards end J; in single precision. A truss whose
// ends coincide has no direction: its offset points are its ends.
void TRCORD(std::span<const float> X, std::span<const float> Y, const std::array<std::int32_t, 2>& nodes, float& XI,
            float& YI, float& XIO, float& YIO, float& XJ, float& YJ, float& XJO, float& YJO);

// The block of truss element l (its position in the element list) with its record and its state; an
// inactive truss prints zeros for force, stress and strain.
void write_truss_block(TextWriter& truss_file, TextWriter& plot_file, int l, bool inactive, const TrussRecord& r,
                       const TSTATE& t, std::span<const float> X, std::span<const float> Y);

}  // namespace kolv
