// Continuum and joint elements: their records of "KVQ7DT.DAT", the counter-clockwise corner order,
// the mid-side node list, the compact node order and their records of "T9.TMP".

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "element_input_steps.hpp"
#include "kolv/format.hpp"
#include "solver/codes.hpp"

namespace kolv {

namespace {

constexpr int largest_rule = 4;     // integration points per direction of the rule tables

using Nodes = std::array<std::int32_t, 8>;

// Twice the area enclosed by the corners, positive when they run counter-clockwise.
float corner_area(const Nodes& n, LogicalArray<const float> X, LogicalArray<const float> Y) {
  const auto x = [&](std::size_t k) { return X(n[k]); };
  const auto y = [&](std::size_t k) { return Y(n[k]); };
  if (n[3] != 0) {
    return (x(0) * (y(1) - y(3)) + x(1) * (y(2) - y(0)) + x(2) * (y(3) - y(1)) + x(3) * (y(0) - y(2))) / 2.0F;
  }
  return ((y(1) - y(2)) * (x(0) - x(2)) - (x(1) - x(2)) * (y(0) - y(2))) / 2.0F;
}

}  // namespace

bool orient_counter_clockwise(Nodes& NODES, LogicalArray<const float> X, LogicalArray<const float> Y) {
  // A NaN area is no positive area either.
  if (corner_area(NODES, X, Y) > 0.0F) return true;
  const Nodes n = NODES;
  NODES = n[3] != 0 ? Nodes{n[0], n[3], n[2], n[1], n[7], n[6], n[5], n[4]}
                    : Nodes{n[0], n[2], n[1], 0, n[6], n[5], n[4], 0};
  return corner_area(NODES, X, Y) > 0.0F;
}

void turn_edge_row(std::array<float, 8>& row, bool triangle) {
  const float KP = std::trunc(row[1]);
  row[1] = (triangle ? 4.0F : 5.0F) - KP;
  const float KD = std::trunc(row[3]);
  if (KD >= 2.0F && KD <= 4.0F) {
    std::swap(row[5], row[6]);
  } else if (KD < 1.0F) {
    row[5] = 0.0F - row[5];
  }
}

namespace element_input {

namespace {

// The edge-load rows of element e (at most four, from the row its record names): each must name an
// edge of the element; when the element was turned round, they follow the turn.
void take_edge_rows(Solver& s, int e, const ContinuumRecord& r, bool turned) {
  const auto first = static_cast<int>(std::trunc(r.IEDGE));
  if (first == 0) return;
  const bool triangle = r.NODES[3] == 0;
  EDGELD& table = s.EDGELD;
  for (int row = first; row < first + edge_rows_per_element && row <= table.NUMEST; ++row) {
    std::array<float, edge_load_values>& v = table.rows[static_cast<std::size_t>(row - 1)];
    if (static_cast<int>(std::trunc(v[0])) != r.NEL) continue;
    const float KP = std::trunc(v[1]);
    if (!(KP >= 1.0F && KP <= (triangle ? 3.0F : 4.0F))) {
      element_error(s, e, "EDGE-LOAD ROW " + std::to_string(row) + " NAMES EDGE " + short_real(v[1]) +
                              (triangle ? " (NOT 1 TO 3)" : " (NOT 1 TO 4)"));
    }
    if (turned) turn_edge_row(v, triangle);
  }
}

// The checks of an active element's record before any node or table is looked up.
void check_continuum_record(Model& m, int e, const ContinuumRecord& r) {
  Solver& s = m.s;
  const bool quadrilateral = r.NODES[3] != 0;
  for (std::size_t k = 0; k < r.NODES.size(); ++k) {
    // Corners 1 to 3 always, corner 4 of a quadrilateral; a triangle has no node at position 8.
    const bool required = k < 3;
    check_node(m, e, r.NODES[k], !required);
  }
  if (!quadrilateral && r.NODES[7] != 0) element_error(s, e, "A TRIANGLE HAS A NODE AT POSITION 8");
  check_table_number(s, e, "MATERIAL", r.IMAT, false);
  if (r.NGP < 1 || r.NGP > largest_rule) {
    element_error(s, e, "NGP " + std::to_string(r.NGP) + " IS NOT IN 1 TO " + std::to_string(largest_rule));
  }
  // A continuum triangle integrates over its four-point rule, which needs two points per direction
  // (one point would take the rule's negative centre weight alone).
  if (!quadrilateral && r.JCODE >= 0.0F && r.NGP != 2) {
    element_error(s, e, "A TRIANGLE TAKES NGP 2, NOT " + std::to_string(r.NGP));
  }
  const int points = r.IPT == 0 ? r.NGP : r.IPT;
  if ((points != 1 && points != r.NGP) || points > point_grid) {
    element_error(s, e, "IPT " + std::to_string(r.IPT) + " IS NOT 1 OR NGP " + std::to_string(r.NGP) + " (AT MOST " +
                            std::to_string(point_grid) + ")");
  }
  const float row = std::trunc(r.IEDGE);
  if (!(row >= 0.0F && row <= static_cast<float>(s.EDGELD.NUMEST))) {
    element_error(s, e, "EDGE-LOAD ROW " + short_real(r.IEDGE) + " IS NOT IN 0 TO " + std::to_string(s.EDGELD.NUMEST));
  }
  if (r.JCODE < 0.0F) {
    // A joint: four corners and no mid-side node; its node-order code names the corner that is its
    // local node 1.
    const float code = std::trunc(-r.JCODE);
    if (!(code >= 1.0F && code <= 4.0F)) {
      element_error(s, e, "JOINT NODE-ORDER CODE " + short_real(-r.JCODE) + " IS NOT IN 1 TO 4");
    }
    if (!quadrilateral) element_error(s, e, "A JOINT ELEMENT NEEDS FOUR CORNERS");
    if (r.NNODE > 4) element_error(s, e, "A JOINT ELEMENT HAS NO MID-SIDE NODES");
  }
}

void read_continuum_element(Model& m, int e) {
  Solver& s = m.s;
  ContinuumRecord& r = s.ELREC.continuum;
  r = ContinuumRecord{};
  Nodes& n = r.NODES;
  read_input(s, "CONTINUUM ELEMENT " + std::to_string(e),
             {&r.NEL, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &r.IMAT, &r.IPT, &r.NGP, &r.THICK,
              &r.JCODE, &r.IEDGE});
  check_element_number(s, e, r.NEL);
  r.NNODE = static_cast<std::int32_t>(std::count_if(n.begin(), n.end(), [](std::int32_t v) { return v != 0; }));
  if (r.NEL < 1) {
    m.kind(e) = -1;
    write_element_record(s.T9, r);
    return;
  }
  check_continuum_record(m, e, r);

  // Profile factors at the mean height of the corners.
  float sum = 0.0F;
  int corners = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    if (n[k] == 0) continue;
    sum += m.y(n[k]);
    ++corners;
  }
  profile_factors(s, corners == 0 ? 0.0F : sum / static_cast<float>(corners), r.YFRX, r.YFRY);

  const Nodes given = n;
  if (!orient_counter_clockwise(n, m.X, m.Y)) {
    static const Format negative_volume("(' NEGATIVE VOLUME IN ELEMENT NO : ',I6)");
    const FormatItem number[] = {r.NEL};
    error_stop(s, {format_records(negative_volume, number).front()});
  }
  // A clockwise joint is stored as corners 1, 4, 3, 2: the code 5 - code keeps its faces.
  if (r.JCODE < 0.0F && n != given) r.JCODE = -(5.0F - std::trunc(-r.JCODE));
  if (r.JCODE < 0.0F) m.joints.push_back({e, r.IMAT});

  take_edge_rows(s, e, r, n != given);

  if (r.IPT == 0) r.IPT = r.NGP;
  if (r.THICK == 0.0F) r.THICK = 1.0F;
  s.ELREC.IPTLAST = r.IPT;
  m.kind(e) = 1;

  // Mid-side nodes present, then the compact node order: the corners, then those mid-side nodes.
  const bool quadrilateral = n[3] != 0;
  const std::size_t corner_count = quadrilateral ? 4 : 3;
  std::size_t mid = 0;
  if (r.NNODE > static_cast<std::int32_t>(corner_count)) {
    for (std::size_t position = 5; position <= corner_count + 4; ++position) {
      if (n[position - 1] != 0) r.MIDLST[mid++] = static_cast<std::int32_t>(position);
    }
  }
  if (!quadrilateral) r.MIDLST[3] = -1;
  for (std::size_t k = 0; k < static_cast<std::size_t>(r.NNODE); ++k) {
    const std::int32_t node = k < corner_count ? n[k] : n[static_cast<std::size_t>(r.MIDLST[k - corner_count] - 1)];
    r.XY[2 * k] = m.x(node);
    r.XY[2 * k + 1] = m.y(node);
    r.LM[2 * k] = m.id(node, 1);
    r.LM[2 * k + 1] = m.id(node, 2);
  }
  widen_band(s, std::span<const std::int32_t>(r.LM).first(2 * static_cast<std::size_t>(r.NNODE)));
  check_finite(s, e, {r.YFRX, r.YFRY});
  write_element_record(s.T9, r);
}

}  // namespace

void read_continuum_elements(Model& m) {
  for (int e = 1; e <= m.s.SIZES.NCONT; ++e) read_continuum_element(m, e);
}

void check_joint_materials(const Model& m) {
  Solver& s = m.s;
  const bool nonlinear = s.CONTROL.NLOPT != 0;
  for (const auto& [e, material] : m.joints) {
    const MaterialRow& row = s.MATTAB.CMAT[material];
    // The joint strains divide by the joint thickness.
    if (!(row[3] > 0.0F)) {
      element_error(s, e, "JOINT MATERIAL " + std::to_string(material) + " HAS THE THICKNESS " + short_real(row[3]));
    }
    // A nonlinear joint law follows the normal curve, whose segments divide by their widths.
    const auto& curve = s.MATTAB.JCUR[material];
    if (nonlinear && static_cast<int>(row[0]) != 0 &&
        !(curve[0] < curve[1] && curve[1] < curve[2] && curve[2] < curve[3])) {
      element_error(s, e, "JOINT CURVE OF MATERIAL " + std::to_string(material) + " NOT ASCENDING");
    }
  }
}

}  // namespace element_input

}  // namespace kolv
