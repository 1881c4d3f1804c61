#pragma once
// Whether this is the fixed-capacity build of the solver: fixed array capacities and a band
// solution that may lie out of core.

namespace kolv {

#if defined(KOLV_FIXED_CAPACITY) && KOLV_FIXED_CAPACITY
inline constexpr bool fixed_capacity_build = true;
#else
inline constexpr bool fixed_capacity_build = false;
#endif

}  // namespace kolv
