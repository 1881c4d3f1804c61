// SHAPE, BMTXC and BMTXCN: shape functions, Jacobian and strain-displacement matrices of the
// continuum elements.

#include "solver/shape_functions.hpp"

#include <string>
#include <vector>

#include "kolv/format.hpp"
#include "solver/position_functions.hpp"

namespace kolv {

namespace {

// Builds shape functions, the Jacobian and the strain-displacement matrix B for triangles and
// quadrilaterals whose mid-side nodes may be absent. Functions are first worked out by node
// position, where a zero in NODES marks an absent node, and then packed into consecutive slots
// that match the columns of XYD. evaluate picks the element form and forms the determinant, SHAPE
// accepts or rejects it, and only then may fill_matrix divide by it. BMTXC uses the whole element
// at a fixed point, while BMTXCN uses a copy reduced to its corners and may move the point.
bool present(const ElementShape& element, int position) {
  return element.NODES[static_cast<std::size_t>(position - 1)] != 0;
}

// With only the mid-side positions 5 and 7 of a quadrilateral present, position 7 lands in slot 6.
void to_slot(ShapeValues& shape, int slot, const PositionFunctions& pf, int position) {
  const auto p = static_cast<std::size_t>(position);
  shape.SN[static_cast<std::size_t>(slot - 1)] = pf.f[p];
  shape.DSN(1, slot) = pf.dxi[p];
  shape.DSN(2, slot) = pf.deta[p];
}

// Corner 1 lies at (1, 1) and the others follow anticlockwise. Each set call gives the position,
// the value and the derivatives by xi and eta.
void quadrilateral_functions(ShapeValues& shape, const ElementShape& element, double xi, double eta) {
  PositionFunctions pf;
  pf.set(1, (1.0 + xi) * (1.0 + eta) / 4.0, (1.0 + eta) / 4.0, (1.0 + xi) / 4.0);
  pf.set(2, (1.0 - xi) * (1.0 + eta) / 4.0, -(1.0 + eta) / 4.0, (1.0 - xi) / 4.0);
  pf.set(3, (1.0 - xi) * (1.0 - eta) / 4.0, -(1.0 - eta) / 4.0, -(1.0 - xi) / 4.0);
  pf.set(4, (1.0 + xi) * (1.0 - eta) / 4.0, (1.0 - eta) / 4.0, -(1.0 + xi) / 4.0);
  if (element.NNODE <= 4) {
    for (int k = 1; k <= 4; ++k) to_slot(shape, k, pf, k);
    // The two extra modes vanish at all four corners and belong to no node. They can use slots 5
    // and 6 only here, where no mid-side function needs them.
    if (element.NINC != 0) {
      shape.SN[4] = 1.0 - xi * xi;
      shape.DSN(1, 5) = -2.0 * xi;
      shape.DSN(2, 5) = 0.0;
      shape.SN[5] = 1.0 - eta * eta;
      shape.DSN(1, 6) = 0.0;
      shape.DSN(2, 6) = -2.0 * eta;
    }
    return;
  }
  pf.set(5, (1.0 + eta) * (1.0 - xi * xi) / 2.0, -xi * (1.0 + eta), (1.0 - xi * xi) / 2.0);
  pf.set(6, (1.0 - xi) * (1.0 - eta * eta) / 2.0, -(1.0 - eta * eta) / 2.0, -eta * (1.0 - xi));
  pf.set(7, (1.0 - eta) * (1.0 - xi * xi) / 2.0, -xi * (1.0 - eta), -(1.0 - xi * xi) / 2.0);
  pf.set(8, (1.0 + xi) * (1.0 - eta * eta) / 2.0, (1.0 - eta * eta) / 2.0, -eta * (1.0 + xi));
  // Each mid-side function present is taken half from each of its two corners.
  constexpr std::array<std::array<int, 2>, 4> corners_of = {{{1, 2}, {2, 3}, {3, 4}, {4, 1}}};
  int slot = 5;
  for (int p = 5; p <= 8; ++p) {
    if (!present(element, p)) continue;
    // At the middle of side 1-2 (xi 0, eta 1) corner 1 starts at 0.5 and function 5 is 1, so the
    // correction brings the corner to 0 there.
    for (int corner : corners_of[static_cast<std::size_t>(p - 5)]) pf.add(corner, -0.5, p);
    to_slot(shape, slot++, pf, p);
  }
  // The corners go to their slots last, because the loop above still changes them.
  for (int k = 1; k <= 4; ++k) to_slot(shape, k, pf, k);
}

void triangle_functions(ShapeValues& shape, const ElementShape& element, double xi, double eta) {
  const double L1 = xi;
  const double L2 = eta;
  // L3 depends on both xi and eta, so its derivative by either is -1.
  const double L3 = 1.0 - xi - eta;
  PositionFunctions pf;
  pf.set(1, L1 * (2.0 * L1 - 1.0), 4.0 * L1 - 1.0, 0.0);
  pf.set(2, L2 * (2.0 * L2 - 1.0), 0.0, 4.0 * L2 - 1.0);
  pf.set(3, L3 * (2.0 * L3 - 1.0), -(4.0 * L3 - 1.0), -(4.0 * L3 - 1.0));
  pf.set(5, 4.0 * L1 * L2, 4.0 * L2, 4.0 * L1);
  pf.set(6, 4.0 * L2 * L3, -4.0 * L2, 4.0 * (L3 - L2));
  pf.set(7, 4.0 * L3 * L1, 4.0 * (L3 - L1), -4.0 * L1);
  // An absent mid-side node leaves half of its function to each of its two corners.
  constexpr std::array<std::array<int, 2>, 3> corners_of = {{{1, 2}, {2, 3}, {3, 1}}};
  int slot = 4;
  for (int p = 5; p <= 7; ++p) {
    if (present(element, p)) {
      to_slot(shape, slot++, pf, p);
    } else {
      // With no mid-side node at all, corner 1 becomes L1 (2 L1 - 1) + 2 L1 L2 + 2 L3 L1 = L1, the
      // linear triangle.
      for (int corner : corners_of[static_cast<std::size_t>(p - 5)]) pf.add(corner, 0.5, p);
    }
  }
  for (int k = 1; k <= 3; ++k) to_slot(shape, k, pf, k);
}

void evaluate(ShapeValues& shape, const ElementShape& element, double xi, double eta) {
  shape = ShapeValues{};
  if (present(element, 4)) {
    quadrilateral_functions(shape, element, xi, eta);
  } else {
    triangle_functions(shape, element, xi, eta);
  }
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      double sum = 0.0;
      // Only real nodes enter the Jacobian; the extra modes have no coordinates. An axis-parallel
      // square of side 2 gives the unit matrix and DET 1.
      for (int k = 1; k <= element.NNODE; ++k) sum += shape.DSN(i, k) * element.XYD(j, k);
      shape.XJAC(i, j) = sum;
    }
  }
  shape.DET = shape.XJAC(1, 1) * shape.XJAC(2, 2) - shape.XJAC(2, 1) * shape.XJAC(1, 2);
}

[[noreturn]] void zero_jacobian(Solver& s, int NEL) {
  static const Format message("('0*** Error',' Zero Jacobian Determinant for Element (',I5,')')");
  error_stop(s, format_records(message, std::initializer_list<FormatItem>{NEL}));
}

constexpr double smallest_determinant = 1.0e-15;

// Columns of B for the slots 1 to count, and the height (and in axisymmetric analysis the radius)
// of the point from the first nodes slots.
void fill_matrix(StrainDisplacement& out, const ShapeValues& shape, const ElementShape& element, int KTYPE,
                 int slots, int nodes, bool radius_off_axis) {
  out.SN = shape.SN;
  out.DET = shape.DET;
  out.B.fill(0.0);
  const double d = 1.0 / shape.DET;
  for (int k = 1; k <= slots; ++k) {
    const double dx = d * (shape.XJAC(2, 2) * shape.DSN(1, k) - shape.XJAC(1, 2) * shape.DSN(2, k));
    const double dy = d * (shape.XJAC(1, 1) * shape.DSN(2, k) - shape.XJAC(2, 1) * shape.DSN(1, k));
    // Odd columns belong to x displacements and even ones to y; rows 1 to 3 are the two direct
    // strains and the shear strain.
    out.B(1, 2 * k - 1) = dx;
    out.B(2, 2 * k) = dy;
    out.B(3, 2 * k - 1) = dy;
    out.B(3, 2 * k) = dx;
  }
  out.YP = 0.0;
  for (int k = 1; k <= nodes; ++k) out.YP += shape.SN[static_cast<std::size_t>(k - 1)] * element.XYD(2, k);
  if (KTYPE >= 1) return;
  out.RAD = 0.0;
  for (int k = 1; k <= nodes; ++k) out.RAD += shape.SN[static_cast<std::size_t>(k - 1)] * element.XYD(1, k);
  // A point exactly on the axis would divide by zero in the hoop row below.
  if (radius_off_axis && out.RAD == 0.0) out.RAD = 0.0001;
  for (int k = 1; k <= slots; ++k) out.B(4, 2 * k - 1) = shape.SN[static_cast<std::size_t>(k - 1)] / out.RAD;
}

}  // namespace

// A retry moves the point to the natural origin and hands that position back through XSI and ETA.
// Negative and NaN determinants fail the comparison as well as tiny ones.
void SHAPE(Solver& s, double& XSI, double& ETA, ShapeValues& shape, const ElementShape& element, int IRETRY) {
  evaluate(shape, element, XSI, ETA);
  if (shape.DET > smallest_determinant) return;
  if (IRETRY != 0) {
    XSI = 0.0;
    ETA = 0.0;
    evaluate(shape, element, XSI, ETA);
    if (shape.DET > smallest_determinant) return;
  }
  zero_jacobian(s, element.NEL);
}

void BMTXC(Solver& s, const ElementShape& element, int KTYPE, double XSI, double ETA, StrainDisplacement& out) {
  ShapeValues shape;
  SHAPE(s, XSI, ETA, shape, element, 0);
  fill_matrix(out, shape, element, KTYPE, element.NNODE + element.NINC, element.NNODE, false);
}

void BMTXCN(Solver& s, const ElementShape& element, int KTYPE, double& XSI, double& ETA,
            StrainDisplacement& out) {
  ElementShape corners = element;
  const bool quadrilateral = present(element, 4);
  corners.NNODE = quadrilateral ? 4 : 3;
  // Clearing the mid-side positions keeps their functions from altering those of the corners.
  for (std::size_t p = 4; p < 8; ++p) corners.NODES[p] = 0;
  ShapeValues shape;
  SHAPE(s, XSI, ETA, shape, corners, 1);
  fill_matrix(out, shape, corners, KTYPE, corners.NNODE + corners.NINC, corners.NNODE, true);
}

}  // namespace kolv
