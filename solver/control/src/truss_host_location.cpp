// The location of embedded truss ends in their host continuum elements: the host shape functions
// QUAD_SF and TRIANGLE_SF and the Newton search FIND_NCOORD.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "kolv/format.hpp"
#include "solver/position_functions.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// Position p into compact slot k (from 0).
void to_slot(const PositionFunctions& pf, std::size_t k, int p, std::array<float, 8>& N, HostDerivatives& DSN) {
  // Position p is the fixed place in the host, slot k the place among the nodes present; value and
  // both derivatives must share one slot.
  const auto i = static_cast<std::size_t>(p);
  N[k] = static_cast<float>(pf.f[i]);
  DSN[0][k] = pf.dxi[i];
  DSN[1][k] = pf.deta[i];
}

// The corners of mid-side positions 5 to 8.
constexpr std::array<std::array<int, 2>, 4> corners_of = {{{1, 2}, {2, 3}, {3, 4}, {4, 1}}};
constexpr std::array<std::array<int, 2>, 3> triangle_corners_of = {{{1, 2}, {2, 3}, {3, 1}}};

void clear(std::array<float, 8>& N, HostDerivatives& DSN) {
  N.fill(0.0F);
  DSN[0].fill(0.0);
  DSN[1].fill(0.0);
}

constexpr double least_determinant = 1.0E-8;
constexpr int newton_iterations = 10;
// A located end may lie this far outside the natural domain of its host, and its mapped point this
// far (relative to the host's size) from the end node.
constexpr double domain_tolerance = 1.0E-3;
constexpr double position_tolerance = 1.0E-4;

[[noreturn]] void zero_jacobian(Solver& s, int host, double det, int iteration) {
  static const Format element_line("(' ERROR, ZERO JACOBIAN FOR ELEMENT = ',I6)");
  const FormatItem element[] = {host};
  const FormatItem determinant[] = {" DETERMINANT OF JACOBIAN = ", det};
  const FormatItem point[] = {" INTEGRATION POINT NO    = ", iteration};
  error_stop(s, {format_records(element_line, element).front(), free_format_record(determinant),
                 free_format_record(point)});
}

[[noreturn]] void end_error(Solver& s, int host, int node, const std::string& what) {
  // The truss number and end letter come from the shared element record, so it must hold the
  // current truss whenever FIND_NCOORD runs.
  const TrussRecord& truss = s.ELREC.truss;
  const char* end = node == truss.NODEI ? "I" : "J";
  error_stop(s, {" ERROR, " + what, " TRUSS " + std::to_string(truss.NEL) + ", END " + end + " (NODE " +
                                        std::to_string(node) + "), HOST ELEMENT " + std::to_string(host)});
}

}  // namespace

// Builds the four bilinear functions, adds those of the mid-side nodes present and corrects the
// corners to suit. Corners fill slots 0 to 3 and mid-side nodes follow without gaps: with MID =
// {0, 1, 0, 1}, position 6 goes to slot 4 and position 8 to slot 5.
void QUAD_SF(float xi, float eta, std::array<float, 8>& N, HostDerivatives& DSN, const std::array<int, 4>& MID,
             int NN) {
  const double x = xi;
  const double e = eta;
  PositionFunctions pf;
  pf.set(1, (1.0 + x) * (1.0 + e) / 4.0, (1.0 + e) / 4.0, (1.0 + x) / 4.0);
  pf.set(2, (1.0 - x) * (1.0 + e) / 4.0, -(1.0 + e) / 4.0, (1.0 - x) / 4.0);
  pf.set(3, (1.0 - x) * (1.0 - e) / 4.0, -(1.0 - e) / 4.0, -(1.0 - x) / 4.0);
  pf.set(4, (1.0 + x) * (1.0 - e) / 4.0, (1.0 - e) / 4.0, -(1.0 + x) / 4.0);
  clear(N, DSN);
  std::size_t slot = 4;
  if (NN != 4) {
    pf.set(5, (1.0 - x * x) * (1.0 + e) / 2.0, -x * (1.0 + e), (1.0 - x * x) / 2.0);
    pf.set(6, (1.0 - x) * (1.0 - e * e) / 2.0, -(1.0 - e * e) / 2.0, -e * (1.0 - x));
    pf.set(7, (1.0 - x * x) * (1.0 - e) / 2.0, -x * (1.0 - e), -(1.0 - x * x) / 2.0);
    pf.set(8, (1.0 + x) * (1.0 - e * e) / 2.0, (1.0 - e * e) / 2.0, -e * (1.0 + x));
    // Each mid-side function present is taken half from each of its two corners.
    for (int p = 5; p <= 8; ++p) {
      if (MID[static_cast<std::size_t>(p - 5)] != 1) continue;
      // At the middle of side 5 (xi = 0, eta = 1) function 1 starts at 0.5 and function 5 is 1;
      // taking off half leaves 0 at that node.
      for (const int corner : corners_of[static_cast<std::size_t>(p - 5)]) pf.add(corner, -0.5, p);
      to_slot(pf, slot++, p, N, DSN);
    }
  }
  // Corners are stored last because the mid-side loop still changes them.
  for (int k = 1; k <= 4; ++k) to_slot(pf, static_cast<std::size_t>(k - 1), k, N, DSN);
}

// Starts from the full six-node quadratic functions and works the opposite way to QUAD_SF: the
// corners are corrected for mid-side nodes that are absent.
void TRIANGLE_SF(float xi, float eta, std::array<float, 8>& N, HostDerivatives& DSN, const std::array<int, 4>& MID,
                 int NN) {
  const double x = xi;
  const double e = eta;
  const double L = 1.0 - x - e;
  PositionFunctions pf;
  pf.set(1, x * (2.0 * x - 1.0), 4.0 * x - 1.0, 0.0);
  pf.set(2, e * (2.0 * e - 1.0), 0.0, 4.0 * e - 1.0);
  pf.set(3, L * (2.0 * L - 1.0), 1.0 - 4.0 * L, 1.0 - 4.0 * L);
  pf.set(5, 4.0 * x * e, 4.0 * e, 4.0 * x);
  pf.set(6, 4.0 * e * L, -4.0 * e, 4.0 * (L - e));
  pf.set(7, 4.0 * x * L, 4.0 * (L - x), -4.0 * x);
  clear(N, DSN);
  // An absent mid-side function goes half to each of its corners: without mid-side nodes the
  // functions are xi, eta and L.
  std::size_t slot = 3;
  for (int p = 5; p <= 7; ++p) {
    if (MID[static_cast<std::size_t>(p - 5)] == 1) {
      if (NN != 3) to_slot(pf, slot++, p, N, DSN);
      continue;
    }
    // With sides 5 and 7 both absent, function 1 becomes x(2x - 1) + 2xe + 2xL = x, since x + e +
    // L = 1.
    for (const int corner : triangle_corners_of[static_cast<std::size_t>(p - 5)]) pf.add(corner, 0.5, p);
  }
  for (int k = 1; k <= 3; ++k) to_slot(pf, static_cast<std::size_t>(k - 1), k, N, DSN);
}

// Finds by Newton iteration the natural coordinates that the host maps onto the end node, and
// returns the shape function values there by position. Node numbers count from 1; 0 marks an empty
// place in host_nodes.
void FIND_NCOORD(Solver& s, LogicalArray<const float> X, LogicalArray<const float> Y, int host,
                 const std::array<std::int32_t, 8>& host_nodes, int node, std::array<float, 8>& shape_values) {
  const auto coordinate = [](LogicalArray<const float> V, std::int32_t n) {
    if (n < 1 || static_cast<std::size_t>(n) > V.size()) {
      throw std::out_of_range("FIND_NCOORD: node " + std::to_string(n) + " outside the coordinates");
    }
    return static_cast<double>(V(n));
  };
  // Only an exact zero at the fourth position makes a triangle; a negative number there counts as
  // a quadrilateral and stops at the corner check.
  const bool triangle = host_nodes[3] == 0;
  const int corners = triangle ? 3 : 4;
  for (std::size_t p = 0; p < static_cast<std::size_t>(corners); ++p) {
    if (host_nodes[p] <= 0) end_error(s, host, node, "HOST ELEMENT WITHOUT CORNER " + std::to_string(p + 1));
  }
  if (triangle && host_nodes[7] != 0) end_error(s, host, node, "TRIANGULAR HOST WITH A NODE AT POSITION 8");

  std::array<int, 4> MID{};
  for (std::size_t k = 0; k < 4; ++k) MID[k] = host_nodes[4 + k] > 0 ? 1 : 0;
  if (triangle) MID[3] = -1;
  // Coordinates of the host nodes in compact order, and the position of each slot.
  std::array<double, 8> xs{};
  std::array<double, 8> ys{};
  std::array<std::size_t, 8> position_of{};
  int NN = 0;
  for (std::size_t p = 0; p < 8; ++p) {
    if (host_nodes[p] <= 0) continue;
    // Slots are numbered in the order in which the shape functions fill them, which is what lets
    // N[k] multiply xs[k] in the sums.
    const auto k = static_cast<std::size_t>(NN++);
    xs[k] = coordinate(X, host_nodes[p]);
    ys[k] = coordinate(Y, host_nodes[p]);
    position_of[k] = p;
  }
  const double xP = coordinate(X, node);
  const double yP = coordinate(Y, node);

  float xi = triangle ? 0.33333334F : 0.0F;
  float eta = xi;
  std::array<float, 8> N{};
  HostDerivatives DSN{};
  double x = 0.0;
  double y = 0.0;
  for (int iteration = 1; iteration <= newton_iterations; ++iteration) {
    if (triangle) {
      TRIANGLE_SF(xi, eta, N, DSN, MID, NN);
    } else {
      QUAD_SF(xi, eta, N, DSN, MID, NN);
    }
    x = 0.0;
    y = 0.0;
    double J11 = 0.0, J12 = 0.0, J21 = 0.0, J22 = 0.0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(NN); ++k) {
      x += N[k] * xs[k];
      y += N[k] * ys[k];
      J11 += DSN[0][k] * xs[k];
      J12 += DSN[1][k] * xs[k];
      J21 += DSN[0][k] * ys[k];
      J22 += DSN[1][k] * ys[k];
    }
    const double det = J11 * J22 - J12 * J21;
    // The negated comparison makes a NaN determinant stop here too.
    if (!(std::fabs(det) > least_determinant)) zero_jacobian(s, host, std::fabs(det), iteration);
    // Leaving before the correction keeps x, y and N matched to the final xi and eta, on which the
    // checks and the returned values rely. Ten evaluations therefore give nine corrections.
    if (iteration == newton_iterations) break;
    const double rx = x - xP;
    const double ry = y - yP;
    // Multiplies the residual by the inverse of the 2 by 2 Jacobian. For a square host with
    // corners (2, 2), (0, 2), (0, 0), (2, 0) and the end at (1.5, 1), the first pass maps to (1,
    // 1) with J11 = J22 = det = 1, so rx = -0.5 moves xi from 0 to 0.5.
    xi = static_cast<float>(xi - (J22 * rx - J12 * ry) / det);
    eta = static_cast<float>(eta - (J11 * ry - J21 * rx) / det);
  }

  // The end must lie in its host: inside the natural domain, and mapped onto the end node.
  const double tolerance = -domain_tolerance;
  const bool inside = triangle ? (xi >= tolerance && eta >= tolerance && 1.0 - xi - eta >= tolerance)
                               : (std::fabs(xi) <= 1.0 + domain_tolerance && std::fabs(eta) <= 1.0 + domain_tolerance);
  // Only the first NN entries count; the unused zeros behind them could stretch the box to the
  // origin.
  const auto [x_low, x_high] = std::minmax_element(xs.begin(), xs.begin() + NN);
  const auto [y_low, y_high] = std::minmax_element(ys.begin(), ys.begin() + NN);
  const double size = std::hypot(*x_high - *x_low, *y_high - *y_low);
  // A host with a 3 by 4 bounding box has size 5, so a gap of up to 0.0005 passes.
  const bool mapped = std::hypot(x - xP, y - yP) <= position_tolerance * size;
  if (!inside || !mapped) end_error(s, host, node, "TRUSS END OUTSIDE ITS HOST ELEMENT");

  shape_values.fill(0.0F);
  // Goes back from slots to positions; positions without a node keep 0.
  for (std::size_t k = 0; k < static_cast<std::size_t>(NN); ++k) shape_values[position_of[k]] = N[k];
}

}  // namespace kolv
