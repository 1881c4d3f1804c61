#include "test_packages.hpp"

#include <array>
#include <cmath>
#include <stdexcept>

#include "solver/solver.hpp"

namespace kolv::solver_test {

void inert_continuum_package(Solver& s, const ElementCall& call) {
  ContinuumRecord& r = s.ELREC.continuum;
  if (!read_element_record(s.scratch_unit(call.IU9), r)) throw std::runtime_error("continuum record missing");
  std::array<std::int32_t, 1> state{r.NEL};
  if (call.IFLAG != 0 && !s.scratch_unit(call.IU10).read_values(std::span<std::int32_t>(state))) {
    throw std::runtime_error("continuum state missing");
  }
  s.scratch_unit(call.IU11).write_values(std::span<const std::int32_t>(state));
}

void spring_package(Solver& s, const ElementCall& call) {
  TrussRecord& r = s.ELREC.truss;
  if (!read_element_record(s.scratch_unit(call.IU9), r)) throw std::runtime_error("truss record missing");
  std::array<float, 4> u{};
  if (call.IFLAG != 0 && !s.scratch_unit(call.IU10).read_values(std::span<float>(u))) {
    throw std::runtime_error("truss state missing");
  }
  if (r.NEL >= 1 && (call.IACT == 0 || call.IACT == 2)) {
    for (std::size_t k = 0; k < 4; ++k) {
      if (r.LM[k] > 0) u[k] = u[k] + call.DU[static_cast<std::size_t>(r.LM[k] - 1)];
    }
    const auto i = static_cast<std::size_t>(r.NODEI - 1);
    const auto j = static_cast<std::size_t>(r.NODEJ - 1);
    const double dx = static_cast<double>(call.X[j]) - call.X[i];
    const double dy = static_cast<double>(call.Y[j]) - call.Y[i];
    const double length = std::sqrt(dx * dx + dy * dy);
    const double c[4] = {-dx / length, -dy / length, dx / length, dy / length};
    const double k = static_cast<double>(r.E) * r.A / r.XL0;
    std::array<double, 16> K{};
    std::array<double, 4> F{};
    for (std::size_t a = 0; a < 4; ++a) {
      for (std::size_t b = 0; b < 4; ++b) {
        K[b * 4 + a] = k * c[a] * c[b];
        F[a] -= K[b * 4 + a] * u[b];
      }
    }
    const std::array<int, 4> LM{r.LM[0], r.LM[1], r.LM[2], r.LM[3]};
    ASMBL(call.band, K, F, LM, s.STEPVAR.KFORM == 0 ? 1 : 3, 4, 4);
  }
  s.scratch_unit(call.IU11).write_values(std::span<const float>(u));
}

ElementPackages spring_packages() {
  ElementPackages p;
  p.TELPC = spring_package;
  return p;
}

}  // namespace kolv::solver_test
