#pragma once
// The solver's named codes: the channel numbers of its files, the element codes that the input,
// the element packages and the output compare, and the fixed capacities that they share.

namespace kolv {

// Channel numbers of the files; the numbers are part of the routines' interfaces.
namespace unit {
// Result files in the parent folder.
inline constexpr int BEAMSF = 1;    // "..\BEAMSF.DAT", beam section forces
inline constexpr int BEAMSS = 2;    // "..\BEAMSS.DAT", beam fibre stresses
inline constexpr int RBARSS = 3;    // "..\RBARSS.DAT", bar stresses
inline constexpr int CONTSS = 4;    // "..\CONTSS.DAT", continuum stresses
inline constexpr int T6 = 6;        // "..\T6.DAT", beam results for plotting
inline constexpr int DISPLT = 7;    // "..\DISPLT.DAT", displacements
inline constexpr int TRUSS = 12;    // "..\TRUSS.DAT", truss results
inline constexpr int THSTR = 13;    // "..\THSTR.DAT", stress histories
inline constexpr int THDIS = 14;    // "..\THDIS.DAT", displacement histories
inline constexpr int CONTSSN = 40;  // "..\CONTSSN.DAT", continuum corner stresses
inline constexpr int T66 = 66;      // "..\T66.DAT", truss results for plotting
// Scratch files of raw records in the working folder.
inline constexpr int T9 = 9;    // "T9.TMP", element records
inline constexpr int T10 = 10;  // "T10.TMP", element states, old
inline constexpr int T11 = 11;  // "T11.TMP", element states, new
inline constexpr int T15 = 15;  // "T15.TMP", rewrite of the element records
inline constexpr int T16 = 16;  // "T16.TMP", element states at the start of the step
}  // namespace unit

// Channel numbers that the error stop receives.
inline constexpr int IUMS = 991;   // "KOLVMS.DAT", the status file
inline constexpr int IUERR = 992;  // "ERROR.TMP", the message log

// Beam codes.
inline constexpr int link_type = 3;            // ITYPB of a link
inline constexpr int elastic_beam_kernel = 2;  // KBEAM of the linear elastic beam
inline constexpr int shell_strip_kernel = 3;   // KBEAM of the axisymmetric shell strip

// Table capacities of the control data.
inline constexpr int range_capacity = 100;           // step ranges
inline constexpr int history_list_capacity = 99990;  // stress-history elements, history nodes
inline constexpr int print_step_capacity = 1000;     // print steps

// Sizes that the element input checks and the element packages hold.
inline constexpr int freedoms_per_node = 5;      // boundary codes (ID columns) of a node
inline constexpr int edge_rows_per_element = 4;  // edge-load rows of one continuum element
inline constexpr int point_grid = 3;             // at most 3 x 3 integration point states
inline constexpr int beam_rows = 5;              // integration stations along a beam axis
inline constexpr int beam_layer_capacity = 24;   // layers of a beam section
inline constexpr int truss_max_freedoms = 36;
inline constexpr int plain_truss_freedoms = 4;
inline constexpr int embedded_truss_freedoms = 32;
inline constexpr int slip_truss_freedoms = 36;

}  // namespace kolv
