// The set-up of a truss record at input: its equation numbers, the host shape values of embedded
// ends and the post-buckling values of struts.

#include <stdexcept>
#include <string>

#include "solver/solver.hpp"

namespace kolv {

void TRUSS_NDAT(TrussRecord& truss, std::span<const std::int32_t> ID, int NUMNP,
                const std::array<std::int32_t, 8>& host_nodes_I, const std::array<std::int32_t, 8>& host_nodes_J) {
  const auto N = static_cast<std::size_t>(NUMNP);
  // ID(n, k): equation number of freedom k of node n.
  const auto id = [&ID, N](std::int32_t n, std::size_t k) {
    if (n < 1 || static_cast<std::size_t>(n) > N || k * N > ID.size()) {
      throw std::out_of_range("TRUSS_NDAT: node " + std::to_string(n) + " outside ID");
    }
    return ID[(k - 1) * N + static_cast<std::size_t>(n - 1)];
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

// Embedded truss ends are located in their hosts with the truss packages; until then a truss end
// inside a continuum element ends the run rather than being taken as a plain end.
void FIND_NCOORD(Solver& s, std::span<const float> /*X*/, std::span<const float> /*Y*/, int host,
                 const std::array<std::int32_t, 8>& /*host_nodes*/, int node, std::array<float, 8>& /*shape_values*/) {
  error_stop(s, {" EMBEDDED TRUSS ENDS ARE NOT BUILT YET",
                 " TRUSS " + std::to_string(s.ELREC.truss.NEL) + ": NODE " + std::to_string(node) +
                     " LIES IN ELEMENT " + std::to_string(host)});
}

// The post-buckling path of a strut comes with the truss packages and their elastica table; until
// then a strut that needs it ends the run.
void LPOST(Solver& s) {
  error_stop(s, {" STRUT POST-BUCKLING SET-UP IS NOT BUILT YET",
                 " TRUSS " + std::to_string(s.ELREC.truss.NEL) + " BUCKLES (SIGYC, I AND YMAX GIVEN)"});
}

}  // namespace kolv
