#pragma once
// The material values that the laws of the solver cannot take, checked where the preprocessor reads
// their cards: each check names the card group and the material, and through the record the errors
// come from (deck::errors_from_record) the user's file and line.

#include <string>
#include <string_view>

#include "preprocessor/preprocessor.hpp"

namespace kolv::material_values {

// How far Poisson's ratio may go: the soil and rock law, the von Mises bars and the layered beam
// sections divide by 1 - 2 nu (the bulk modulus), every law by 1 + nu (the shear modulus); the
// elastic sections of beam type 2 only by 1 + nu and 1 - nu^2, so they take the incompressible 0.5.
enum class PoissonLimit { below_half, up_to_half };

// A modulus or a stiffness must not be negative: a negative one makes the solver's small-diagonal
// rule drop the loads at its nodes, or turns a law round. 0 is a material without stiffness.
void require_not_negative(Preprocessor& p, std::string_view group, const std::string& owner, std::string_view name,
                          float value);

// E not negative and -1 < nu < 0.5 (or nu <= 0.5).
void require_elastic_constants(Preprocessor& p, std::string_view group, const std::string& owner, float E, float nu,
                               PoissonLimit limit = PoissonLimit::below_half);

// The straight meridian of the soil and rock law: a friction angle from 0 to below 90 degrees (its
// tangent and the Mohr-Coulomb strengths divide by cos phi and by 1 - sin phi) and a cohesion not
// below 0.
void require_friction_and_cohesion(Preprocessor& p, std::string_view group, const std::string& owner, float phi,
                                   float c);

}  // namespace kolv::material_values
