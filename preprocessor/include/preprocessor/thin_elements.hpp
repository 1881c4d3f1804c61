#pragma once
// Thin elements: a four-corner continuum element with a negative DEN whose material has a positive
// signed joint value T. The integer part of -DEN names its reference side; the two corners opposite
// it move toward the side so that the element is T thick. The second pass finds the thin elements
// on its continuum cards and moves their nodes before the mesh file and the solver input are written.

#include <array>
#include <cstdint>
#include <optional>

namespace kolv {

struct Preprocessor;

using PlaneVector = std::array<float, 3>;  // x and y of a unit vector, then a length

// SVECTOR: the unit vector from (x1, y1) to (x2, y2) and their distance; nothing when the two
// points coincide.
std::optional<PlaneVector> SVECTOR(float x1, float y1, float x2, float y2);
// SDOT: (P(1) Q(1) + P(2) Q(2)) x S.
float SDOT(const PlaneVector& P, const PlaneVector& Q, float S);

// The corners of a thin element by its side code k (1 to 4), as corner positions 1 to 4: the
// reference side A-B stays, C and D move toward B and A.
struct ThinSide {
  int A;
  int B;
  int C;
  int D;
};
std::optional<ThinSide> thin_side(int side_code);

// Why a thin element's geometry gives no factor.
enum class ThinGeometry { usable, side_corners_coincide, midpoint_on_corner, midpoint_on_side };
struct ThinFactor {
  ThinGeometry geometry = ThinGeometry::usable;
  float F = 0.0F;  // T over the distance of the midpoint of C and D from the line through A and B
};
ThinFactor thin_factor(float T, float xA, float yA, float xB, float yB, float xC, float yC, float xD, float yD);

// COMTHIC: the factor of thin element e with the corner nodes A, B, C, D, stored as the thickness
// factor of C and of D unless an earlier thin element set it. Geometry without a factor is an input
// error naming the element.
void COMTHIC(Preprocessor& p, std::int64_t e, std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D, float T);

// The checks of continuum card e with DEN: a negative DEN makes a joint element, which needs a joint
// material (model 5), four corners, no mid-side node given on its card (when the preprocessor does
// not make them) and a side code of 1 to 4; a joint material on a card whose DEN is 0 or more is
// no continuum material. Each is an input error naming the element.
void check_joint_card(Preprocessor& p, std::int64_t e, float DEN);

// A continuum card of the second pass with a negative DEN: when the material's signed joint value is
// positive, counts the thin element and sets the reference nodes and thickness factors of its moving
// corners.
void thin_element(Preprocessor& p, std::int64_t e);

// Moves every node with a reference node toward it by its thickness factor (checkpoint 16.0 when
// there are thin elements). Called once in the second pass, after the mesh-plot step and before the
// mesh file and the solver input are written.
void move_thin_element_nodes(Preprocessor& p);

}  // namespace kolv
