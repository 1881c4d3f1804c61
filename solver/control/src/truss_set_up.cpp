// The set-up of a truss record at input: its equation numbers and the post-buckling values of
// struts.

#include <stdexcept>
#include <string>

#include "solver/elastica_table.hpp"
#include "solver/solver.hpp"

namespace kolv {

void TRUSS_NDAT(TrussRecord& truss, LogicalArray<const std::int32_t> ID, int NUMNP,
                const std::array<std::int32_t, 8>& host_nodes_I, const std::array<std::int32_t, 8>& host_nodes_J) {
  const auto N = static_cast<std::size_t>(NUMNP);
  // ID(n, k): equation number of freedom k of node n.
  const auto id = [&ID, N](std::int32_t n, std::size_t k) {
    if (n < 1 || static_cast<std::size_t>(n) > N || k * N > ID.size()) {
      throw std::out_of_range("TRUSS_NDAT: node " + std::to_string(n) + " outside ID");
    }
    return ID((k - 1) * N + n);
  };
  std::array<std::int32_t, 36>& LM = truss.LM;
  if (truss.ME == 0 && truss.MS == 0) {
    LM[0] = id(truss.NODEI, 1);
    LM[1] = id(truss.NODEI, 2);
    LM[2] = id(truss.NODEJ, 1);
    LM[3] = id(truss.NODEJ, 2);
    return;
  }
  // Each end fills two groups of eight: the x numbers, then the y numbers.
  const auto end = [&](std::int32_t host, const std::array<std::int32_t, 8>& hosts, std::int32_t node,
                       std::size_t first) {
    if (host == 0) {
      LM[first] = id(node, 1);
      LM[first + 8] = id(node, 2);
      return;
    }
    for (std::size_t k = 0; k < 8; ++k) {
      if (hosts[k] <= 0) continue;
      LM[first + k] = id(hosts[k], 1);
      LM[first + 8 + k] = id(hosts[k], 2);
    }
  };
  end(truss.IHOST1, host_nodes_I, truss.NODEI, 0);
  end(truss.IHOST2, host_nodes_J, truss.NODEJ, 16);
  if (truss.MS != 0) {
    LM[32] = id(truss.NODEI, 4);
    LM[33] = id(truss.NODEI, 5);
    LM[34] = id(truss.NODEJ, 4);
    LM[35] = id(truss.NODEJ, 5);
  }
}

void LPOST(Solver& s) {
  TrussRecord& r = s.ELREC.truss;
  const auto& X = elastica_X;
  const auto& Y = elastica_Y;
  const auto& Z = elastica_Z;
  // Compressive stress of the extreme fibre at table row i: its bending part e Z(i) and its axial
  // part f Y(i).
  const double L = r.XL0;
  const double e = static_cast<double>(r.YMAX) * r.E / L;
  const double f = static_cast<double>(r.I) * r.E / (r.A * L * L);
  const auto fibre = [&](std::size_t i) { return Z[i] * e + Y[i] * f; };
  std::size_t i = 1;
  while (i < elastica_rows && !(r.SIGYC < fibre(i))) ++i;
  double h = 0.0;
  if (i < elastica_rows) {
    h = (r.SIGYC - fibre(i - 1)) / (fibre(i) - fibre(i - 1));
  } else {
    // The fibre never yields on the table: the values of its last but one row.
    i = elastica_rows - 1;
  }
  r.XPB = static_cast<float>(X[i - 1] + (X[i] - X[i - 1]) * h);
  r.SIGPB = static_cast<float>(f * (Y[i - 1] + (Y[i] - Y[i - 1]) * h));
}

}  // namespace kolv
