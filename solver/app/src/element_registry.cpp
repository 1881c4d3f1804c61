#include "solver/element_registry.hpp"

#include "solver/beam_package.hpp"
#include "solver/continuum_package.hpp"
#include "solver/edge_tractions.hpp"
#include "solver/truss_package.hpp"

namespace kolv {

ElementPackages element_packages() {
  // The element packages register with the block writers of their stress output (continuum and
  // joint elements: CELPC, beams: BELPC, trusses: TELPC).
  ElementPackages packages;
  register_continuum_package(packages);
  register_beam_package(packages);
  register_truss_package(packages);
  // The edge loads, for the test of loads that fall on freedoms without stiffness.
  packages.edge_loads = ESTRS;
  return packages;
}

}  // namespace kolv
