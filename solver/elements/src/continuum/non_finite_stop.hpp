#pragma once
// The continuum package's entries run the material laws of their points; a stress or factor of
// safety that is not finite there ends the run with the law's message through the error stop.

#include <utility>

#include "solver/material_point.hpp"
#include "solver/solver.hpp"

namespace kolv {

template <class Work>
void stopping_at_non_finite_points(Solver& s, Work&& work) {
  try {
    std::forward<Work>(work)();
  } catch (const NonFinitePoint& e) {
    error_stop(s, e.message_records());
  }
}

}  // namespace kolv
