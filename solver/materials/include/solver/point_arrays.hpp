#pragma once
// The small fixed-size arrays that the shape-function and material routines exchange: matrices
// stored column by column and addressed from 1, as the element kernels index them, and the
// four-component stress and strain vectors (x, y, xy, z; engineering shear strain).

#include <array>
#include <cstddef>

namespace kolv {

template <int Rows, int Cols>
struct ColumnMatrix {
  static_assert(Rows > 0 && Cols > 0);
  std::array<double, static_cast<std::size_t>(Rows * Cols)> v{};

  double& operator()(int i, int j) { return v[index(i, j)]; }
  double operator()(int i, int j) const { return v[index(i, j)]; }
  void fill(double value) { v.fill(value); }

 private:
  static std::size_t index(int i, int j) { return static_cast<std::size_t>((j - 1) * Rows + (i - 1)); }
};

// A tangent matrix D(i, j): the change of stress component i per unit of strain component j.
using Matrix4 = ColumnMatrix<4, 4>;
// A stress or strain vector (x, y, xy, z), index 0 to 3.
using Vec4 = std::array<double, 4>;

}  // namespace kolv
