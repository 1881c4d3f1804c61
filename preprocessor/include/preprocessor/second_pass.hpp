#pragma once
// The second pass of MERVA from chapter 8 on: element activity, body force, material-change
// histories, nodal loads with their load-time table and the three output lists; the edge-traction
// rows of card group 5.5; the solver input file "KVQ7DT.DAT", the listings and the end of the run.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kolv {

struct Preprocessor;
class TextWriter;

inline constexpr int history_identifier_capacity = 1000;  // histories of card 9.2
inline constexpr int list_value_limit = 300000;           // values of the lists of chapter 10
inline constexpr int load_curve_capacity = 100;           // load-time curves a load may name
inline constexpr int edge_traction_row_limit = 3000;      // rows of card group 5.5 after expansion
inline constexpr int edge_traction_row_room = 5000;       // rows each edge-traction partition holds
inline constexpr int edge_traction_row_values = 8;        // NEL, KP, KH, KD, a0, a1, a2, 0
inline constexpr int edge_rows_per_element = 4;
inline constexpr int copied_plot_line_limit = 30000;  // lines of chapter 12 copied into "PLTXYI.DAT"
inline constexpr int degrees_of_freedom = 5;          // IDX, IDY, IDT, IEX, IEY

// Record 5.5.2.1: value 1 (a material or an element number, negative to end a range), then KP, KH,
// KD, a0, a1, a2.
using EdgeTractionRecord = std::array<float, 7>;

// Card 9.1 with its two profiles.
struct BodyForce {
  int value_1 = 0;
  float GX0 = 0.0F;
  float GY0 = 0.0F;
  int ICX = 0;  // load-time curve of the x term; 1 or more: the x profile is given
  int ICY = 0;
  std::array<float, 6> x_profile{};  // V1, V2, V3, V4, X1, X2
  std::array<float, 6> y_profile{};
};

// What the second pass reads from chapter 8 on. The long tables live in the work-array partitions:
// the four activity columns, the history point counts and points, the load records and magnitudes,
// the time points and the load-time table, the three lists.
struct StagesAndLoads {
  int activity_row_count = 0;  // first value of card 8.1
  int ISTAGE = 0;              // entries of the expanded activity list
  int removal_iterations = 1;  // card 8.2
  BodyForce body_force;
  int IHTAB = 0;  // histories of card 9.2 (0 when none are read)
  std::array<int, history_identifier_capacity> history_identifiers{};
  int NLOAD = 0;
  int NUMLH = 0;  // card 10.3, or the counts of "KEYDIM.TMP" without nodal loads
  int NUMSP = 0;
  int NHS = 0;  // lengths of the history-element, history-node and print-step lists
  int NHD = 0;
  int NPRT = 0;
};

// Sorts an integer list ascending.
void SORTI(std::span<std::int32_t> list);

// Expands the records of card group 5.5 (the first by_material of them by material, the others by
// element) into the edge-traction table, sorts it by element number, sets the first-row index of
// every element with rows, writes "ELSUR.DAT" and sets NUMEST to the number of rows. The record of
// the checked deck that each record ends on (from 1; none given: the records have no place) is the
// one an input error of its rows names.
void build_edge_tractions(Preprocessor& p, const std::vector<EdgeTractionRecord>& records, int by_material,
                          std::span<const std::size_t> deck_records = {});

// The second pass from chapter 8 to the end of the run.
void continue_second_pass(Preprocessor& p);

// The two records of the step ranges: the count, then one pair a record.
void WRANGE(TextWriter& out, int count, std::span<const std::array<float, 2>> pairs);
// The material tables of the solver input file.
void WRMAT(Preprocessor& p);

}  // namespace kolv
