#pragma once
// FACSAF: the factor of safety of a continuum point for the stress output: the deviatoric strength
// available at the point's mean stress and Lode angle over the deviatoric stress acting there,
// limited to 1 to 10.

#include <span>

#include "solver/material_constants.hpp"
#include "solver/material_point.hpp"
#include "solver/point_arrays.hpp"

namespace kolv {

// NLOPT the nonlinear option; PROPS the material's row (values 1 to 10 are loaded into mc);
// SIG the effective stress, compression positive; PTENS the mean-stress limit of tension failure
// (the point's negated tension limit). A stress or factor that is not finite throws NonFinitePoint,
// naming the point.
void FACSAF(MATCUR& mc, int NLOPT, std::span<const float> PROPS, const Vec4& SIG, float& FS, double PTENS,
            const MaterialPointName& point);

}  // namespace kolv
