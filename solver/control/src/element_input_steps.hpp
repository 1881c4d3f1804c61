#pragma once
// The steps of the element input shared by its files: the arrays it works on, the checks of element
// records that name the element, the band width and the element kinds.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "solver/logical_array.hpp"
#include "solver/solver.hpp"

namespace kolv::element_input {

// The arrays and sizes of one element input.
struct Model {
  Solver& s;
  int NUMNP;
  int NUMEL;
  LogicalArray<const std::int32_t> ID;
  LogicalArray<std::int32_t> ITYPE;
  LogicalArray<const float> X;
  LogicalArray<const float> Y;
  // The joint elements read: element and material number, for the checks after the materials.
  std::vector<std::pair<int, int>> joints{};

  // Equation number of freedom k (1 to 5) of node n (1 to NUMNP).
  std::int32_t id(std::int32_t n, int k) const {
    return ID(std::int64_t{k - 1} * NUMNP + n);
  }
  float x(std::int32_t n) const { return X(n); }
  float y(std::int32_t n) const { return Y(n); }
  // The kind of element e (1 to NUMEL).
  std::int32_t& kind(int e) { return ITYPE(e); }
};

// An element record that cannot be taken: the error stop with the detail under the element's number.
[[noreturn]] void element_error(Solver& s, int element, const std::string& detail);
// The record read as element e carries the number NEL: e, or -e for a dummy element.
void check_element_number(Solver& s, int e, int NEL);
// A node number of element e: 1 to NUMNP, or 0 where allowed.
void check_node(const Model& m, int e, std::int32_t node, bool zero_allowed);
// A material or curve number of element e: 1 to 50, or 0 where allowed.
void check_table_number(Solver& s, int e, const char* what, std::int32_t number, bool zero_allowed);
// The values computed for the record of element e are numbers.
void check_finite(Solver& s, int e, std::initializer_list<float> values);
// MBAND := max(MBAND, the largest difference of the nonzero equation numbers of LM).
void widen_band(Solver& s, std::span<const std::int32_t> LM);
// The body-force profile factors at the mean y.
void profile_factors(const Solver& s, float mean_y, float& YFRX, float& YFRY);

// The elements of each kind, in input order, each record to "T9.TMP".
void read_continuum_elements(Model& m);
void read_beams(Model& m);
void read_trusses(Model& m);
// The materials of the joint elements, once the tables are read: a joint thickness above 0 and,
// for a nonlinear joint law, a normal curve of ascending strains.
void check_joint_materials(const Model& m);

}  // namespace kolv::element_input
