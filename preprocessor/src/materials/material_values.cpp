/*
 * Each check compares a card value with its limits and hands the first one that fails to a shared
 * helper, which reports it through deck::error and does not return. A caller that gets control
 * back therefore knows that every comparison passed.
 */
#include "materials/material_values.hpp"

#include "deck/deck_records.hpp"
#include "kolv/format.hpp"

namespace kolv::material_values {

namespace {

[[noreturn]] void reject(Preprocessor& p, std::string_view group, const std::string& owner, const std::string& what) {
  deck::error(p, group, " " + owner + ": " + what);
}

}  // namespace

void require_not_negative(Preprocessor& p, std::string_view group, const std::string& owner, std::string_view name,
                          float value) {
  if (value < 0.0F) reject(p, group, owner, std::string(name) + " = " + short_real(value) + " must not be below 0");
}

void require_elastic_constants(Preprocessor& p, std::string_view group, const std::string& owner, float E, float nu,
                               PoissonLimit limit) {
  require_not_negative(p, group, owner, "E", E);
  const std::string ratio = "Poisson's ratio = " + short_real(nu);
  // With nu = 0.5 this test stops the run under below_half, while under up_to_half the value
  // passes both upper tests.
  if (limit == PoissonLimit::below_half && nu >= 0.5F) reject(p, group, owner, ratio + " must be below 0.5");
  if (limit == PoissonLimit::up_to_half && nu > 0.5F) reject(p, group, owner, ratio + " must be at most 0.5");
  // The lower bound applies under either limit; -1 itself is refused because 1 + nu would be 0.
  if (nu <= -1.0F) reject(p, group, owner, ratio + " must be above -1");
}

void require_friction_and_cohesion(Preprocessor& p, std::string_view group, const std::string& owner, float phi,
                                   float c) {
  // phi is compared in degrees, as the card gives it: 0 passes, 90 does not.
  if (phi < 0.0F || phi >= 90.0F) {
    reject(p, group, owner, "phi = " + short_real(phi) + " must be at least 0 and below 90");
  }
  if (c < 0.0F) reject(p, group, owner, "c = " + short_real(c) + " must not be below 0");
}

}  // namespace kolv::material_values
