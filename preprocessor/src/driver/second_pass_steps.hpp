#pragma once
// The steps of the second pass from chapter 8 on, and the entries of the work-array partitions
// they fill.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

#include "preprocessor/preprocessor.hpp"
#include "preprocessor/second_pass.hpp"

namespace kolv {

// Entry i (from 1) of a partition. An entry outside it is a fault of the program, never a write
// past it: every count read from the deck is checked against the partition first.
template <class T>
T& part_entry(std::span<T> part, std::int64_t i, const char* table) {
  if (i < 1 || i > static_cast<std::int64_t>(part.size())) {
    throw std::out_of_range(std::string(table) + ": entry " + std::to_string(i) + " lies outside the table");
  }
  return part[static_cast<std::size_t>(i - 1)];
}

// A real of the deck used as an integer: truncated toward zero, held within the range of int (a
// value beyond it is out of every range the callers test).
inline int whole_number(float v) {
  if (std::isnan(v)) return 0;
  constexpr auto lowest = static_cast<float>(std::numeric_limits<int>::min());
  constexpr float highest = 2147483520.0F;  // the largest float below 2^31
  return static_cast<int>(std::clamp(v, lowest, highest));
}

// Entries of the expanded activity list: column 1 the element, 2 NAC, 3 NDAC, 4 MCH.
std::int32_t& activity_entry(Preprocessor& p, int column, std::int64_t i);
// The point count of history h (in card order) and value k (1 step, 2 and 3 the two values) of
// its point j.
std::int32_t& history_point_count(Preprocessor& p, std::int64_t h);
float& history_point(Preprocessor& p, std::int64_t h, std::int64_t j, int k);
// Nodal load i: value k (1 node, 2 degree of freedom, 3 load-time curve) and its magnitude.
std::int32_t& load_value(Preprocessor& p, std::int64_t i, int k);
float& load_magnitude(Preprocessor& p, std::int64_t i);
// Time point j, and value c of its row of the load-time table (c = 0 the time, 1 to NUMLH the curves).
float& time_point(Preprocessor& p, std::int64_t j);
float& load_time_value(Preprocessor& p, std::int64_t j, int c);
// Value k (1 to 8) of row r of the sorted edge-traction table.
float& sorted_edge_traction(Preprocessor& p, std::int64_t r, int k);
// The three lists of chapter 10, as long as they are.
std::span<std::int32_t> history_element_list(Preprocessor& p);
std::span<std::int32_t> history_node_list(Preprocessor& p);
std::span<std::int32_t> print_step_list(Preprocessor& p);

// Chapter 8: the activity rows expanded into the activity list, and "ACDAC.DAT".
void read_element_activity(Preprocessor& p);
// Chapter 9: card 9.1 with its profiles and, with activity rows, the material-change histories.
void read_body_force_and_histories(Preprocessor& p);
// Chapter 10: the nodal loads with the load-time table, and the three lists, sorted.
void read_loads_and_lists(Preprocessor& p);
// Every load-time curve that the body force and the edge loads name must be one of the table.
void check_load_curves(Preprocessor& p);

// Whether the histories go to the solver input file, and the records of history h there (its
// points and, when its last step lies below NSTEP + 1, a closing record at NSTEP + 1).
bool histories_written(const Preprocessor& p);
int history_records(Preprocessor& p, int h);

// The listings.
void write_activity_listing(Preprocessor& p);                     // "ACDAC.DAT"
void write_time_list(Preprocessor& p);                            // "TimeList.Dat"
void write_element_types(Preprocessor& p);                        // "ELTYPE.DAT"
void LOAD_CNF(Preprocessor& p);                                   // "LCNF.dat"
void write_xy_plot_input(Preprocessor& p, int beam_point_count);  // "PLTXYI.DAT"

// "KVQ7DT.DAT" from record 1 to the closing record.
void write_solver_input(Preprocessor& p);

// The mesh file for the plotting program: 0 "PlotMesh.Mes", 1 "MeshFile.Mes".
void WMESH(Preprocessor& p, int file_choice);
// The plot definitions from the plot requests of chapter 11.
void WPLTFL(Preprocessor& p, int beam_point_count);

// Values that several records share.
int continuum_rule_order(const Preprocessor& p);  // points per direction of the continuum records
int IBMPT(const Preprocessor& p);                 // 1: beam results at the element middle
int beam_point_count(const Preprocessor& p);      // points through a beam section
int total_node_count(const Preprocessor& p);      // NUMNP and the mid-side nodes
int element_total(const Preprocessor& p);         // NCONT + NBEAM + NTRUSS

}  // namespace kolv
