// Thin elements of the second pass: their factors and reference nodes, and the move of their nodes.

#include "preprocessor/thin_elements.hpp"

#include <cmath>
#include <string>

#include "deck/deck_records.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv {

namespace {

// Brings thin continuum elements to the thickness T of their material by moving the nodes of their
// far side. For one element, thin_element finds the reference side from DEN, stores a reference
// node for each far node and lets COMTHIC store the factor T / d, where d is the distance from the
// far side's middle to the reference line. move_thin_element_nodes applies these factors later and
// once, after the last thin_element call, so that each factor comes from unmoved coordinates.
// check_joint_card tests one card's DEN against its material and corners.
[[noreturn]] void thin_element_error(Preprocessor& p, std::int64_t e, const std::string& detail) {
  deck::error(p, "5.4", deck::free_text({" Thin element", static_cast<long long>(e)}) + ": " + detail);
}

[[noreturn]] void joint_card_error(Preprocessor& p, std::int64_t e, const std::string& detail) {
  deck::error(p, "5.4", deck::free_text({" Element", static_cast<long long>(e)}) + ": " + detail);
}

}  // namespace

void check_joint_card(Preprocessor& p, std::int64_t e, float DEN) {
  const int MATC = p.element_value(e, 9);
  const bool joint_material = p.materials.joint_material.at(static_cast<std::size_t>(MATC - 1));
  const std::string material = "material " + std::to_string(MATC);
  if (DEN >= 0.0F) {
    if (joint_material) joint_card_error(p, e, "joint " + material + " needs DEN below 0");
    return;
  }
  if (!joint_material) joint_card_error(p, e, "DEN < 0 but " + material + " is not of model 5");
  // The side code is the whole part of -DEN: -2.7 gives 2, while -0.5 gives 0 and is refused. The
  // negated range test below also refuses a NaN.
  const float side = std::trunc(-DEN);
  if (!(side >= 1.0F && side <= 4.0F)) {
    joint_card_error(p, e, deck::free_text({"joint side code", side, "is not 1 to 4"}));
  }
  if (p.element_value(e, 4) == 0) joint_card_error(p, e, "a joint needs four corners");
  if (p.q != 1) {
    for (int k = 5; k <= 8; ++k) {
      if (p.element_value(e, k) != 0) joint_card_error(p, e, "a joint has no mid-side nodes");
    }
  }
}

std::optional<PlaneVector> SVECTOR(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  const float distance = std::sqrt(dx * dx + dy * dy);
  // Coinciding points have no direction, and the division below would be by zero; callers get an
  // empty result instead.
  if (distance == 0.0F) return std::nullopt;
  return PlaneVector{dx / distance, dy / distance, distance};
}

float SDOT(const PlaneVector& P, const PlaneVector& Q, float S) { return (P[0] * Q[0] + P[1] * Q[1]) * S; }

std::optional<ThinSide> thin_side(int side_code) {
  if (side_code < 1 || side_code > 4) return std::nullopt;
  // Counts on around the four corners from the side code: code 2 gives A = 2, B = 3, C = 4 and D =
  // 1.
  const auto corner = [side_code](int offset) { return (side_code - 1 + offset) % 4 + 1; };
  return ThinSide{corner(0), corner(1), corner(2), corner(3)};
}

ThinFactor thin_factor(float T, float xA, float yA, float xB, float yB, float xC, float yC, float xD, float yD) {
  const auto U = SVECTOR(xA, yA, xB, yB);
  if (!U) return {ThinGeometry::side_corners_coincide, 0.0F};
  const PlaneVector N = {-(*U)[1], (*U)[0], 0.0F};
  const float xM = (xC + xD) * 0.5F;
  const float yM = (yC + yD) * 0.5F;
  const auto V = SVECTOR(xA, yA, xM, yM);
  if (!V) return {ThinGeometry::midpoint_on_corner, 0.0F};
  // Projects the way from A to the far middle onto the side's normal. For A (0,0), B (2,0), C
  // (2,0.5), D (0,0.5) the middle is (1,0.5) and d = 0.5, so T = 0.1 gives F = 0.2.
  const float d = std::fabs(SDOT(*V, N, (*V)[2]));
  const float F = T / d;
  if (d == 0.0F || !std::isfinite(F)) return {ThinGeometry::midpoint_on_side, 0.0F};
  return {ThinGeometry::usable, F};
}

void COMTHIC(Preprocessor& p, std::int64_t e, std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D, float T) {
  const ThinFactor f = thin_factor(T, p.X(A), p.Y(A), p.X(B), p.Y(B), p.X(C), p.Y(C), p.X(D), p.Y(D));
  // thin_element_error does not return, so the error cases need no break and f.F is used only for
  // usable geometry.
  switch (f.geometry) {
    case ThinGeometry::side_corners_coincide:
      thin_element_error(p, e, "its reference side has no length");
    case ThinGeometry::midpoint_on_corner:
      thin_element_error(p, e, "far side's middle is a reference corner");
    case ThinGeometry::midpoint_on_side:
      thin_element_error(p, e, "far side's middle is on the reference line");
    case ThinGeometry::usable:
      break;
  }
  for (const std::int32_t n : {C, D}) {
    float& factor = p.thickness_factor(n);
    // A nonzero factor from an earlier element is kept, so the first thin element at a shared node
    // sets its factor.
    if (factor == 0.0F) factor = f.F;
  }
}

void thin_element(Preprocessor& p, std::int64_t e) {
  const int MATC = p.element_value(e, 9);
  const float T = p.materials.joint_values.at(static_cast<std::size_t>(MATC - 1));
  if (T <= 0.0F) return;
  ++p.thin_element_count;

  const float side = std::trunc(-p.DEN(e));
  const auto s = side >= 1.0F && side <= 4.0F ? thin_side(static_cast<int>(side)) : std::nullopt;
  if (!s) thin_element_error(p, e, deck::free_text({"side code", side, "is not 1 to 4"}));
  if (p.element_value(e, 4) == 0) thin_element_error(p, e, "a thin element needs four corners");
  const std::int32_t A = p.element_value(e, s->A);
  const std::int32_t B = p.element_value(e, s->B);
  const std::int32_t C = p.element_value(e, s->C);
  const std::int32_t D = p.element_value(e, s->D);
  // D is next to A and C next to B around the element, so each far node is scaled along the edge
  // that joins it to the reference side.
  p.reference_node(D) = A;
  p.reference_node(C) = B;
  COMTHIC(p, e, A, B, C, D, T);
}

void move_thin_element_nodes(Preprocessor& p) {
  if (p.thin_element_count < 1) return;
  deck::checkpoint(p, 16.0F);
  for (std::int64_t n = 1; n <= p.main.NUMNP; ++n) {
    const std::int32_t r = p.reference_node(n);
    if (r < 1) continue;
    const float F = p.thickness_factor(n);
    // With F = 0.2, a node 0.5 away from its reference node ends 0.1 away from it, in the same
    // direction.
    p.X(n) = p.X(r) + (p.X(n) - p.X(r)) * F;
    p.Y(n) = p.Y(r) + (p.Y(n) - p.Y(r)) * F;
  }
}

}  // namespace kolv
