#pragma once
// The material tables of the solver (MATTAB: continuum and joint materials, beam main-body and bar
// materials, point curves, joint normal-closure curves) and the edge-load table EDGELD. Both are
// filled by the element input and only read afterwards.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace kolv {

// Rows of every material table and point curves; material and curve numbers run from 1 to 50.
inline constexpr int material_capacity = 50;
inline constexpr int material_values = 11;
inline constexpr int joint_curve_values = 8;  // four points of a joint normal-closure curve
inline constexpr int curve_point_capacity = 5;
inline constexpr int edge_load_capacity = 3000;
inline constexpr int edge_load_values = 8;

// A table with one row per material (or curve) number 1 to 50.
template <class Row>
struct NumberedTable {
  std::array<Row, material_capacity> rows{};

  // The row of number m (1 to 50).
  Row& operator[](int m) { return rows.at(index(m)); }
  const Row& operator[](int m) const { return rows.at(index(m)); }

 private:
  static std::size_t index(int m) {
    if (m < 1 || m > material_capacity) throw std::out_of_range("material number " + std::to_string(m));
    return static_cast<std::size_t>(m - 1);
  }
};

using MaterialRow = std::array<float, material_values>;
// Up to five points (x, y) of a point curve.
using PointCurve = std::array<std::array<float, 2>, curve_point_capacity>;

struct MATTAB {
  // Continuum and joint materials by material number; values 1 to 7 from the first input record of
  // the material, 8 to 11 from the second (value 1 is the joint model code of a joint element).
  NumberedTable<MaterialRow> CMAT;
  NumberedTable<MaterialRow> BMAT;  // beam main-body materials
  NumberedTable<MaterialRow> RMAT;  // beam second-zone (bar) materials
  // Point curves by curve number: for a beam section x is the position of a bar layer across the
  // section and y its bar area.
  NumberedTable<PointCurve> CURV;
  // The joint normal-closure curve of each continuum material, by material number.
  NumberedTable<std::array<float, joint_curve_values>> JCUR;
};

// The edge-load table: NUMEST rows in input order, each element number, edge number, load-time
// curve (0 = constant), load kind, the load values a0, a1, a2 and a value not used; the integers
// among them are used after truncation. The rows of one element stand together, from the row its
// record names.
struct EDGELD {
  int NUMEST = 0;
  std::vector<std::array<float, edge_load_values>> rows;

  // Row r (1 to NUMEST).
  const std::array<float, edge_load_values>& row(int r) const { return rows.at(static_cast<std::size_t>(r - 1)); }
};

}  // namespace kolv
