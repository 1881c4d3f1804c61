#pragma once
// The current material constants MATCUR: the constants of the one material that a material
// routine works on, in double precision. The routine that needs them loads them from an 11-value
// row of a material table before it calls the stress-point update or evaluates the yield function.

#include <span>
#include <stdexcept>

namespace kolv {

// Values in one row of a material table.
inline constexpr int material_row_values = 11;

struct MATCUR {
  double E = 0.0;      // Young's modulus
  double NU = 0.0;     // Poisson's ratio
  double YTYPE = 0.0;  // yield-function type: -1 elastic; 0, 0.5, 1 the meridian shapes; else q = g K
  double C = 0.0;      // yield parameter C of the meridian function h(p)
  double M = 0.0;      // pressure coefficient of h(p)
  double K = 0.0;      // constant part of the deviatoric strength
  double ECC = 0.0;    // eccentricity of the deviatoric section (1 a circle)
  double CUTN = 0.0;   // divisor of the normal stiffness of a direction cut off in tension
  double CUTS = 0.0;   // divisor of the shear stiffness at a tension cut-off
  double TSTR = 0.0;   // value 10 of the row, copied with the others
  double D11 = 0.0;    // elastic normal stiffness B + 4G/3, written by the stress-point update
  double D12 = 0.0;    // elastic off-diagonal normal stiffness B - 2G/3
  double DSH = 0.0;    // elastic shear stiffness
  double DNMEAN = 0.0; // mean of the nine normal entries of the last tangent (plane stress and uniaxial)

  // Members E to TSTR from values 1 to 10 of a material row.
  void load(std::span<const float> row) {
    if (row.size() < 10) throw std::out_of_range("MATCUR: a material row holds 11 values");
    double* members[] = {&E, &NU, &YTYPE, &C, &M, &K, &ECC, &CUTN, &CUTS, &TSTR};
    for (std::size_t i = 0; i < 10; ++i) *members[i] = static_cast<double>(row[i]);
  }
};

}  // namespace kolv
