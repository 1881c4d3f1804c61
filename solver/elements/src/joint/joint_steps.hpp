#pragma once
// What the joint kernel hands to the two-strut formulations: the joint's local geometry, its local
// displacement increments and the frame of side 1-2; and the stop on a side without length.

#include <array>

#include "solver/continuum_state.hpp"
#include "solver/joint_element.hpp"
#include "solver/solver.hpp"

namespace kolv {

struct JointGeometry {
  int noc = 1;
  std::array<double, 4> X{};  // local node coordinates
  std::array<double, 4> Y{};
  JointVector u{};            // local separated displacement increments
  double b = 0.0;             // joint thickness
  float THICK = 1.0F;         // thickness out of the plane (1.0 in plane strain)
  double L12 = 0.0;           // length of side 1-2
  JointFrame R;               // t and n of side 1-2
};

// The strut-and-shear (IJT 1) or the strut joint (IJT 2) of the record buffer: strains, the law at
// point (1, 1), the mean stresses in its words 7 and 8, forces and, while KFORM is 0, stiffness, in
// local order.
void two_strut_joint(Solver& s, const ElementStep& step, const ContinuumRecord& r, CSTATE& state, const JointGeometry& g, int IJT,
                     ElementMatrix& S, ElementVector& F);

// " ZERO JACOBIAN DETERMINANT FOR ELEMENT " NEL, " DETERMINANT = " DET, and the error stop.
[[noreturn]] void zero_jacobian(Solver& s, int NEL, double DET);

}  // namespace kolv
