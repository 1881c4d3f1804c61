#pragma once
// The stress output of a print step (SPRINT): the headings of the element result files by the
// model's counts, then one block per element, written by the block writer of the element's kind
// (element_packages.hpp). Also the plotting coordinates of beam points and truss ends.

#include <cstdint>
#include <functional>
#include <span>

#include "solver/element_packages.hpp"
#include "solver/logical_array.hpp"

namespace kolv {

struct Solver;

// Writes the results of step KSTEP-1 from "T9.TMP" and the states on the new-state channel IU11,
// both read from their start; nothing while KOUT is not 0. ITYPE holds the element kinds (negative
// for a dummy element), NAC and NDAC the activation and removal steps, ISTAGE nonzero when staging
// is on, X and Y the current node coordinates.
void SPRINT(Solver& s, std::span<const std::int32_t> ITYPE, int NUMEL, std::span<const std::int32_t> NAC,
            std::span<const std::int32_t> NDAC, int ISTAGE, std::span<const float> X, std::span<const float> Y);

// The element pass of the output: from the start of "T9.TMP" and of the new-state channel IU11,
// element by element in element order, reads the element's fixed record into the ELREC buffer of
// its kind and its state record, decides whether it is inactive at step KSTEP-1 (a dummy, or with
// staging on outside NAC <= step < NDAC) and hands the call to visit with the element's kind (1 to
// 3); visit returns false to end the pass.
using ElementResultVisitor = std::function<bool(int kind, const StressBlockCall& call)>;
void visit_element_results(Solver& s, LogicalArray<const std::int32_t> ITYPE, int NUMEL,
                           LogicalArray<const std::int32_t> NAC, LogicalArray<const std::int32_t> NDAC, int ISTAGE,
                           std::span<const float> X, std::span<const float> Y, const ElementResultVisitor& visit);

// The stress histories of an output step to "..\THSTR.DAT": the step printed (KSTEP-1) as a real
// number, then for each history element (IHS, ascending) its position "(I10)" and the block of its
// history writer, from the states just written to IU11.
void PTHSTR(Solver& s, std::span<const std::int32_t> ITYPE, int NUMEL, std::span<const std::int32_t> NAC,
            std::span<const std::int32_t> NDAC, int ISTAGE);

// The point at distance S from end I along an element and T across it, with the direction cosines
// C and SN of the element and end I at (X0, Y0): X = S C - T SN + X0, Y = S SN + T C + Y0.
void COORD(float S, float T, float C, float SN, float X0, float Y0, float& X, float& Y);
// COORD, and the plot point (PX, PY): when either is 1e30 or more, the point at offset -1 across the
// element, PX = S C + SN + X0, PY = S SN - C + Y0.
void BCORD(float S, float T, float C, float SN, float X0, float Y0, float& X, float& Y, float& PX, float& PY);
// The two ends of a truss (NODES: node I, node J) and their offset points, one length unit to the
// right of the axis seen from I towards J. Ends that coincide have no direction: their offset
// points are the ends themselves.
void TRCORD(LogicalArray<const float> X, LogicalArray<const float> Y, const std::int32_t (&NODES)[2], float& XI,
            float& YI, float& XIO, float& YIO, float& XJ, float& YJ, float& XJO, float& YJO);

}  // namespace kolv
