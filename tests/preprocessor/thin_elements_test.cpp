// Thin elements: the vector helpers, the side-code table, the thickness factor and the move of the
// nodes, on hand-built node tables; geometry without a factor is an input error naming the element.
#include "preprocessor/thin_elements.hpp"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "preprocessor_fixture.hpp"

namespace {

using kolv::PlaneVector;
using kolv::Preprocessor;
using kolv::ThinGeometry;

// An absolute limit: near 5.0, the largest value compared with it, it is about two steps of a
// float.
constexpr float tolerance = 1.0E-6F;

// The differences 3 and 4 over the length 5 give 0.6 and 0.8, with the length itself in the third
// slot. Coincident points have no direction, so the result is empty instead of a division by zero.
TEST(ThinElementVectors, SVECTORGivesUnitVectorAndDistanceAndSDOTItsScaledProduct) {
  const auto V = kolv::SVECTOR(1.0F, 2.0F, 4.0F, 6.0F);  // a 3-4-5 triangle
  ASSERT_TRUE(V.has_value());
  EXPECT_NEAR((*V)[0], 0.6F, tolerance);
  EXPECT_NEAR((*V)[1], 0.8F, tolerance);
  EXPECT_NEAR((*V)[2], 5.0F, tolerance);
  EXPECT_FALSE(kolv::SVECTOR(1.5F, -2.0F, 1.5F, -2.0F).has_value());
  EXPECT_FLOAT_EQ(kolv::SDOT(PlaneVector{0.6F, 0.8F, 5.0F}, PlaneVector{-0.8F, 0.6F, 0.0F}, 5.0F), 0.0F);
  // (1 * 3 + 2 * -4) * 0.5 = -2.5.
  EXPECT_NEAR(kolv::SDOT(PlaneVector{1.0F, 2.0F, 0.0F}, PlaneVector{3.0F, -4.0F, 9.0F}, 0.5F), -2.5F, tolerance);
}

// The code is the corner at which the reference side A-B starts, and the others follow in cyclic
// order: code 3 gives A = 3, B = 4 and, wrapping round, C = 1, D = 2. C and D are the corners that
// move.
TEST(ThinElementVectors, SideCodeNamesTheReferenceSideAndTheMovingCorners) {
  struct SideCase {
    int code;
    int A, B, C, D;
  };
  const std::vector<SideCase> cases = {{1, 1, 2, 3, 4}, {2, 2, 3, 4, 1}, {3, 3, 4, 1, 2}, {4, 4, 1, 2, 3}};
  for (const SideCase& c : cases) {
    const auto s = kolv::thin_side(c.code);
    ASSERT_TRUE(s.has_value()) << c.code;
    EXPECT_EQ((std::vector<int>{s->A, s->B, s->C, s->D}), (std::vector<int>{c.A, c.B, c.C, c.D})) << c.code;
  }
  EXPECT_FALSE(kolv::thin_side(0).has_value());
  EXPECT_FALSE(kolv::thin_side(5).has_value());
}

TEST(ThinElementVectors, FactorIsThicknessOverTheDistanceOfTheMovingSide) {
  struct FactorCase {
    const char* name;
    std::array<float, 8> corners;  // xA yA xB yB xC yC xD yD
    float T;
    ThinGeometry geometry;
    float F;
  };
  // In the skewed case C (5, 2) and D (1, 2) have their middle at (3, 2), 2.0 from the line y = 0,
  // so F = 0.5 / 2.0 = 0.25. A middle on corner A is also on the line A-B, so the corner result
  // must take precedence. The last case has its middle at (2, 0), beyond B: the whole line counts,
  // not just the side.
  const std::vector<FactorCase> cases = {
      {"1.0 x 0.5 rectangle", {0, 0, 1, 0, 1, 0.5F, 0, 0.5F}, 0.05F, ThinGeometry::usable, 0.1F},
      {"the same turned by 90 degrees", {0, 0, 0, 1, -0.5F, 1, -0.5F, 0}, 0.05F, ThinGeometry::usable, 0.1F},
      {"skewed: the middle of C-D lies 2.0 from the side", {0, 0, 4, 0, 5, 2, 1, 2}, 0.5F, ThinGeometry::usable, 0.25F},
      {"reference side of no length", {1, 1, 1, 1, 0, 2, 2, 2}, 0.1F, ThinGeometry::side_corners_coincide, 0},
      {"middle of C-D on corner A", {0, 0, 1, 0, 1, 1, -1, -1}, 0.1F, ThinGeometry::midpoint_on_corner, 0},
      {"middle of C-D on the line of A-B", {0, 0, 1, 0, 3, 1, 1, -1}, 0.1F, ThinGeometry::midpoint_on_side, 0},
  };
  for (const FactorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& k = c.corners;
    const kolv::ThinFactor f = kolv::thin_factor(c.T, k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]);
    EXPECT_EQ(f.geometry, c.geometry);
    EXPECT_NEAR(f.F, c.F, tolerance);
  }
}

// Node tables of a few nodes and continuum elements, allocated as the first pass allocates them.
struct ThinElements : kolv::test::PreprocessorProject {
  // The counts must be set before allocate_work_arrays, which sizes the tables from them. Each
  // call replaces the previous model, so a reference from an earlier call must not be used
  // afterwards.
  Preprocessor& model(int nodes, int elements) {
    pre = std::make_unique<Preprocessor>(console);
    Preprocessor& p = *pre;
    p.IDMAL = 1;
    p.main.NUMNP = nodes;
    p.main.NCONT = elements;
    p.main.NUMEL = elements;
    p.dims.NCONT = elements;
    kolv::allocate_work_arrays(p);
    return p;
  }
  static void node(Preprocessor& p, int n, float x, float y) {
    p.X(n) = x;
    p.Y(n) = y;
  }
  // Continuum element e with four corners, material MATC and DEN.
  static void element(Preprocessor& p, int e, std::array<int, 4> corners, int MATC, float DEN) {
    // Table slots count from 1 and the array from 0. A corner of 0 makes the element a triangle.
    for (int k = 1; k <= 4; ++k) p.element_value(e, k) = corners[static_cast<std::size_t>(k - 1)];
    p.element_value(e, 9) = MATC;
    p.DEN(e) = DEN;
    p.element_kind(e) = 1;
  }
  // Returns 0 when the step ends without a StopError; any other exception passes through and fails
  // the test.
  int stop_code_of(const std::function<void()>& step) {
    try {
      step();
    } catch (const kolv::StopError& s) {
      return s.code();
    }
    return 0;
  }
};

TEST_F(ThinElements, RectangleOfSideCode1MovesItsUpperCornersToTheThickness) {
  Preprocessor& p = model(4, 1);
  node(p, 1, 0.0F, 0.0F);
  node(p, 2, 1.0F, 0.0F);
  node(p, 3, 1.0F, 0.5F);
  node(p, 4, 0.0F, 0.5F);
  element(p, 1, {1, 2, 3, 4}, 2, -1.0F);
  // Material 2 is at index 1. Its thickness 0.05 over the height 0.5 gives the factor 0.1 expected
  // below.
  p.materials.joint_values[1] = 0.05F;
  kolv::thin_element(p, 1);
  EXPECT_EQ(p.thin_element_count, 1);
  EXPECT_EQ(p.reference_node(3), 2);
  EXPECT_EQ(p.reference_node(4), 1);
  EXPECT_NEAR(p.thickness_factor(3), 0.1F, tolerance);
  EXPECT_NEAR(p.thickness_factor(4), 0.1F, tolerance);

  // thin_element only records references and factors; the coordinates change here. A node ends at
  // reference + factor * (node - reference), so node 3 gets y = 0 + 0.1 * 0.5 = 0.05.
  kolv::move_thin_element_nodes(p);
  const std::vector<std::array<float, 2>> moved = {{0, 0}, {1, 0}, {1, 0.05F}, {0, 0.05F}};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NEAR(p.X(n), moved[static_cast<std::size_t>(n - 1)][0], tolerance) << n;
    EXPECT_NEAR(p.Y(n), moved[static_cast<std::size_t>(n - 1)][1], tolerance) << n;
  }
}

TEST_F(ThinElements, SharedNodeKeepsTheFirstFactorAndTheLastReference) {
  // Two 1.0 x 2.0 rectangles side by side, sharing the edge 2-5. Element 1 (1 2 5 4, side code 3)
  // keeps its top 5-4 and moves 1 toward 4 and 2 toward 5 with the factor 0.2 / 2.0; element 2
  // (2 3 6 5, side code 2) keeps its right side 3-6 and moves 5 toward 6 and 2 toward 3 with the
  // factor 0.4 / 1.0. Node 2 keeps the factor 0.1 of element 1 and takes the reference 3 of
  // element 2.
  Preprocessor& p = model(6, 2);
  node(p, 1, 0.0F, 0.0F);
  node(p, 2, 1.0F, 0.0F);
  node(p, 3, 2.0F, 0.0F);
  node(p, 4, 0.0F, 2.0F);
  node(p, 5, 1.0F, 2.0F);
  node(p, 6, 2.0F, 2.0F);
  // The side code is the size of the negative DEN with its fraction dropped, so -3.5 means side 3,
  // not 4.
  element(p, 1, {1, 2, 5, 4}, 1, -3.5F);
  element(p, 2, {2, 3, 6, 5}, 3, -2.0F);
  p.materials.joint_values[0] = 0.2F;
  p.materials.joint_values[2] = 0.4F;
  // The order of these calls matters: node 2 belongs to both elements, and the other order would
  // give it the factor 0.4 and the reference 5.
  kolv::thin_element(p, 1);
  kolv::thin_element(p, 2);
  EXPECT_EQ(p.thin_element_count, 2);
  // A reference of 0 marks a node that stays where it is, here the kept corners 3, 4 and 6.
  const std::vector<int> references = {4, 3, 0, 0, 6, 0};
  const std::vector<float> factors = {0.1F, 0.1F, 0.0F, 0.0F, 0.4F, 0.0F};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(p.reference_node(n), references[static_cast<std::size_t>(n - 1)]) << n;
    EXPECT_NEAR(p.thickness_factor(n), factors[static_cast<std::size_t>(n - 1)], tolerance) << n;
  }

  kolv::move_thin_element_nodes(p);
  // Node 2 mixes both elements: x = 2 + 0.1 * (1 - 2) = 1.9. Node 5 has both values from element
  // 2: x = 2 + 0.4 * (1 - 2) = 1.6.
  const std::vector<std::array<float, 2>> moved = {{0, 1.8F}, {1.9F, 0}, {2, 0}, {0, 2}, {1.6F, 2}, {2, 2}};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_NEAR(p.X(n), moved[static_cast<std::size_t>(n - 1)][0], tolerance) << n;
    EXPECT_NEAR(p.Y(n), moved[static_cast<std::size_t>(n - 1)][1], tolerance) << n;
  }
}

// Side code 2 is valid here, so the thickness alone makes thin_element pass over the element. It
// must leave no trace, as the second thickness is tried on the same model.
TEST_F(ThinElements, MaterialWithoutAPositiveJointValueLeavesTheElementAlone) {
  Preprocessor& p = model(4, 1);
  node(p, 2, 1.0F, 0.0F);
  node(p, 3, 1.0F, 1.0F);
  element(p, 1, {1, 2, 3, 4}, 1, -2.0F);
  for (const float T : {0.0F, -0.05F}) {
    p.materials.joint_values[0] = T;
    kolv::thin_element(p, 1);
    EXPECT_EQ(p.thin_element_count, 0);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(p.reference_node(n), 0);
  }
  kolv::move_thin_element_nodes(p);
  EXPECT_FLOAT_EQ(p.Y(3), 1.0F);
}

TEST_F(ThinElements, ElementWithoutAFactorIsAnInputErrorNamingIt) {
  struct ErrorCase {
    const char* name;
    std::array<int, 4> corners;
    float DEN;
    std::string detail;
  };
  // The last two cases rest on the nodes placed below. Corners 3 and 7 at (1, 1) and (-1, -1) have
  // their middle on node 1. With side code 4 the reference side runs from node 4 to node 1, and
  // nodes 2 and 6 have their middle at (0, 0.5), on that line.
  const std::vector<ErrorCase> cases = {
      {"side code 0", {1, 2, 3, 4}, -0.5F, "  Thin element 7: side code 0 is not 1 to 4"},
      {"side code 5", {1, 2, 3, 4}, -5.0F, "  Thin element 7: side code 5 is not 1 to 4"},
      {"triangle", {1, 2, 3, 0}, -1.0F, "  Thin element 7: a thin element needs four corners"},
      {"reference corners coincide", {1, 5, 3, 4}, -1.0F, "  Thin element 7: its reference side has no length"},
      {"moving side around a reference corner",
       {1, 2, 3, 7},
       -1.0F,
       "  Thin element 7: far side's middle is a reference corner"},
      {"moving side on the reference line",
       {1, 2, 6, 4},
       -4.0F,
       "  Thin element 7: far side's middle is on the reference line"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh model for each case keeps an earlier error from reaching the next. Using element 7
    // of 7 shows that the message names the element passed in.
    Preprocessor& p = model(7, 7);
    node(p, 2, 1.0F, 0.0F);
    node(p, 3, 1.0F, 1.0F);
    node(p, 4, 0.0F, 1.0F);
    node(p, 6, -1.0F, 1.0F);  // node 5 lies on node 1
    node(p, 7, -1.0F, -1.0F);
    element(p, 7, c.corners, 1, c.DEN);
    p.materials.joint_values[0] = 0.1F;
    EXPECT_EQ(stop_code_of([&p] { kolv::thin_element(p, 7); }), 100);
    EXPECT_EQ(status(), 1);
    const auto shown = message();
    ASSERT_GE(shown.size(), 4U);
    EXPECT_EQ(shown[2], "  ERROR IN CARD GROUP 5.4" + std::string(35, ' '));
    // Message lines are compared at their full width of 60 characters, so the expected text is cut
    // or padded with blanks to match.
    std::string detail = c.detail.substr(0, 60);
    detail.resize(60, ' ');
    EXPECT_EQ(shown[3], detail);
  }
}

}  // namespace
