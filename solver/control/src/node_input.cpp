// The node records of "KVQ7DT.DAT", the equation numbering and the renumbering list.

#include <string>
#include <vector>

#include "solver/codes.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {


// Reads the node records and the renumbering list, and numbers the equations. RNODE accepts the
// records in any order, stores fixity codes and coordinates by node number, and then has
// number_equations replace the codes in ID by equation numbers. ID holds one block of NUMNP
// entries per freedom, the layout by which SLOAD finds the equation of a load. Bad input ends the
// run with a message naming the record or node.
[[noreturn]] void node_error(Solver& s, std::string_view detail) {
  std::string line(" ");
  line += detail;
  error_stop(s, {" ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT", line});
}

}  // namespace

// Works in place and must run once on the codes: a second run would take equation numbers for
// fixity codes. Numbers run through the freedoms of one node before the next, so codes 0 1 0 0 1
// on node 1 become 1 0 2 3 0 and node 2 goes on from 4.
int number_equations(std::span<std::int32_t> ID, int NUMNP) {
  const auto N = static_cast<std::size_t>(NUMNP);
  int NEQ = 0;
  for (std::size_t n = 0; n < N; ++n) {
    for (std::size_t k = 0; k < freedoms_per_node; ++k) {
      std::int32_t& code = ID[k * N + n];
      // Any nonzero code, negative ones included, fixes its degree of freedom.
      code = code != 0 ? 0 : ++NEQ;
    }
  }
  return NEQ;
}

void RNODE(Solver& s, std::span<std::int32_t> ID, std::span<float> X, std::span<float> Y, int NUMNP,
           int& NEQ) {
  const auto N = static_cast<std::size_t>(NUMNP);
  std::vector<bool> given(N, false);
  for (int record = 1; record <= NUMNP; ++record) {
    int n = 0;
    std::array<int, freedoms_per_node> codes{};
    float x = 0.0F;
    float y = 0.0F;
    read_input(s, "NODE RECORD " + std::to_string(record),
               {&n, &codes[0], &codes[1], &codes[2], &codes[3], &codes[4], &x, &y});
    if (n < 1 || n > NUMNP) {
      node_error(s, "NODE RECORD " + std::to_string(record) + ": NODE " + std::to_string(n) +
                        " IS NOT IN 1 TO " + std::to_string(NUMNP));
    }
    const auto row = static_cast<std::size_t>(n - 1);
    // A repeat would also mean that another node is left without a record.
    if (given[row]) node_error(s, "NODE " + std::to_string(n) + " IS GIVEN TWICE");
    given[row] = true;
    for (std::size_t k = 0; k < freedoms_per_node; ++k) ID[k * N + row] = codes[k];
    X[row] = x;
    Y[row] = y;
  }
  // NUMNP records without a repeat and within 1 to NUMNP give every node once.
  NEQ = number_equations(ID, NUMNP);
}

void RDJNT(Solver& s, std::span<std::int32_t> JNT, int NUMNP) {
  // JNT must hold at least NUMNP entries, so this is not for the empty JNT of a run without a
  // renumbering list.
  const auto list = JNT.first(static_cast<std::size_t>(NUMNP));
  const ReadResult result = read_free(s.KVQ7DT, list);
  if (!result) input_error(s, "RENUMBERING LIST", result);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] < 1 || list[i] > NUMNP) {
      node_error(s, "RENUMBERING LIST: USER NODE " + std::to_string(i + 1) + " HAS NUMBER " +
                        std::to_string(list[i]));
    }
  }
}

}  // namespace kolv
