#pragma once
// The integration of an axisymmetric shell strip that the nonlinear and the elastic strip share.

#include "solver/shell_strip.hpp"

namespace kolv::shell_steps {

// One strip: the main body with the point law of the kernel (elastic: MODLB_AE without the history
// factor in the weights, and the closed-form stiffness when the shear factor is not above 0;
// otherwise MODLB_A), the meridional and the hoop bars, the nine-freedom transformation and the end
// conditions. Every station of the beam rule keeps its own state.
void integrate_strip(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, int IDC, bool elastic);

}  // namespace kolv::shell_steps
