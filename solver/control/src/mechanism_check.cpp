// The tests of a solution for freedoms without stiffness. A pivot that has lost its row's stiffness
// means that a node can move without resistance; a load of the user on a freedom whose diagonal the
// small-diagonal rule replaced would be dropped. Either stops the run, naming the user's node and
// the freedom, instead of going on with displacements of no meaning.

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "solver/collapse.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// The width of a line of "MESSAGE.INP".
constexpr std::size_t message_width = 60;

// The freedoms of a node in the order of its codes.
constexpr std::array<std::string_view, 5> freedom_names = {"X DISPLACEMENT", "Y DISPLACEMENT", "ROTATION",
                                                           "4TH (BOND-SLIP) FREEDOM", "5TH (BOND-SLIP) FREEDOM"};

bool names_a_freedom(const NodeFreedom& where) { return where.node != 0 && where.freedom >= 1 && where.freedom <= 5; }

std::string_view freedom_name(const NodeFreedom& where) {
  return freedom_names[static_cast<std::size_t>(where.freedom - 1)];
}

// "OF NODE n", or for a mid-side node that the preprocessor added "OF THE MID-SIDE NODE BETWEEN
// NODES a AND b".
std::string node_text(const NodeFreedom& where) {
  return where.corner_a != 0 ? "OF THE MID-SIDE NODE BETWEEN NODES " + std::to_string(where.corner_a) + " AND " +
                                   std::to_string(where.corner_b)
                             : "OF NODE " + std::to_string(where.node);
}

// "THE X DISPLACEMENT OF NODE n", or "EQUATION e" where no node has the equation.
std::string freedom_text(const NodeFreedom& where, int equation) {
  if (!names_a_freedom(where)) return "EQUATION " + std::to_string(equation);
  return "THE " + std::string(freedom_name(where)) + " " + node_text(where);
}

// The node line and the line of the step: on one line where they fit the message file's width.
void add_node_and_when(std::vector<std::string>& lines, const NodeFreedom& where, const std::string& when) {
  const std::string node = " " + node_text(where);
  if (node.size() + when.size() <= message_width) {
    lines.push_back(node + when);
  } else {
    lines.push_back(node);
    lines.push_back(when);
  }
}

// The user's number of an internal node: itself, or with JRENUM 1 the entry of JNT that names it.
int user_node(int internal, int JRENUM, std::span<const std::int32_t> JNT) {
  if (JRENUM != 1) return internal;
  const auto found = std::find(JNT.begin(), JNT.end(), internal);
  return found == JNT.end() ? 0 : static_cast<int>(found - JNT.begin()) + 1;
}

// The equation's user node and freedom, a mid-side node named by its corners.
NodeFreedom locate(Solver& s, int equation, int NUMNP, std::span<const std::int32_t> ID, int JRENUM,
                   std::span<const std::int32_t> JNT) {
  NodeFreedom where = node_freedom_of_equation(equation, NUMNP, ID, JRENUM, JNT);
  name_mid_side_node(s, where, JRENUM, JNT);
  return where;
}

// The edge loads of the continuum elements active at step KSTEP of STEPVAR, added into load by
// equation (where an equation is marked in only, when given).
void add_edge_loads(Solver& s, const std::vector<char>* only, std::vector<double>& load) {
  if (s.EDGELD.NUMEST <= 0 || !s.packages.edge_loads) return;
  const LogicalArray<const std::int32_t> ITYPE = s.ITYPE();
  const LogicalArray<const std::int32_t> NAC = s.NAC();
  const LogicalArray<const std::int32_t> NDAC = s.NDAC();
  // The records are read up to the last element that edge-load rows name.
  int last = 0;
  for (const auto& row : s.EDGELD.rows) last = std::max(last, static_cast<int>(row[0]));
  last = std::min(last, s.SIZES.NCONT);
  RecordFile& t9 = s.scratch_unit(s.SIZES.IU9);
  const ContinuumRecord kept = s.ELREC.continuum;
  t9.rewind();
  ContinuumRecord r;
  for (int e = 1; e <= last && read_element_record(t9, r); ++e) {
    if (ITYPE(e) <= 0 || r.NEL < 1 || static_cast<int>(r.IEDGE) == 0) continue;
    Activity IACT = Activity::active;
    int IREMOV = 0;
    ADFLG(s.CONTROL.ISTAGE, e, s.STEPVAR.KSTEP, NAC, NDAC, s.SIZES.NUMEL, IACT, IREMOV);
    // A removed element's edge loads are among its released forces.
    if (IACT != Activity::active && IACT != Activity::added) continue;
    const auto freedoms = static_cast<std::size_t>(2 * std::clamp(r.NNODE, 0, 8));
    const auto taken = [&](std::int32_t q) {
      return q > 0 && static_cast<std::size_t>(q) <= load.size() &&
             (only == nullptr || (*only)[static_cast<std::size_t>(q - 1)] != 0);
    };
    if (std::none_of(r.LM.begin(), r.LM.begin() + static_cast<std::ptrdiff_t>(freedoms), taken)) continue;
    s.ELREC.continuum = r;
    std::array<double, 16> P{};
    const float THICK = s.CONTROL.KTYPE == 1 ? 1.0F : r.THICK;
    s.packages.edge_loads(s, s.STEPVAR.KSTEP, r.NODES[3] != 0 ? 1 : 2, P, THICK);
    for (std::size_t i = 0; i < freedoms; ++i) {
      if (taken(r.LM[i])) load[static_cast<std::size_t>(r.LM[i] - 1)] += P[i];
    }
  }
  s.ELREC.continuum = kept;
}

}  // namespace

NodeFreedom node_freedom_of_equation(int equation, int NUMNP, std::span<const std::int32_t> ID, int JRENUM,
                                     std::span<const std::int32_t> JNT) {
  NodeFreedom found;
  for (int k = 1; k <= 5 && found.node == 0; ++k) {
    for (int n = 1; n <= NUMNP; ++n) {
      const auto at = static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(NUMNP) + static_cast<std::size_t>(n - 1);
      if (at < ID.size() && ID[at] == equation) {
        found.node = n;
        found.freedom = k;
        break;
      }
    }
  }
  if (found.node == 0 || JRENUM != 1) return found;
  // The user's node is the one the renumbering list sends to the internal node.
  const int user = user_node(found.node, JRENUM, JNT);
  if (user != 0) found.node = user;
  return found;
}

void name_mid_side_node(Solver& s, NodeFreedom& where, int JRENUM, std::span<const std::int32_t> JNT) {
  const int NCORN = s.INTRULE.NCORN;
  if (where.node == 0 || NCORN <= 0 || where.node <= NCORN) return;
  int internal = where.node;
  if (JRENUM == 1) {
    if (static_cast<std::size_t>(where.node) > JNT.size()) return;
    internal = JNT[static_cast<std::size_t>(where.node - 1)];
  }
  const LogicalArray<const std::int32_t> ITYPE = s.ITYPE();
  RecordFile& t9 = s.scratch_unit(s.SIZES.IU9);
  t9.rewind();
  ContinuumRecord r;
  for (int e = 1; e <= s.SIZES.NCONT && read_element_record(t9, r); ++e) {
    if (ITYPE(e) <= 0 || r.NEL < 1) continue;
    const int corners = r.NODES[3] != 0 ? 4 : 3;
    // The node at position 4 + k lies between corners k and k + 1 (the last between the last corner
    // and the first).
    for (int k = 1; k <= corners; ++k) {
      if (r.NODES[static_cast<std::size_t>(3 + k)] != internal) continue;
      const int a = user_node(r.NODES[static_cast<std::size_t>(k - 1)], JRENUM, JNT);
      const int b = user_node(r.NODES[static_cast<std::size_t>(k % corners)], JRENUM, JNT);
      if (a == 0 || b == 0) return;
      where.corner_a = std::min(a, b);
      where.corner_b = std::max(a, b);
      return;
    }
  }
}

std::vector<std::string> mechanism_message(const NodeFreedom& where, int equation, int KSTEP, int ITER) {
  const std::string when = " AT LOAD STEP " + std::to_string(KSTEP) + ", ITERATION " + std::to_string(ITER);
  std::vector<std::string> lines = {" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR"};
  if (!names_a_freedom(where)) {
    lines.push_back(" CONNECTION): NO STIFFNESS FOR EQUATION " + std::to_string(equation));
    lines.push_back(when);
    return lines;
  }
  lines.push_back(" CONNECTION): NO STIFFNESS FOR THE " + std::string(freedom_name(where)));
  add_node_and_when(lines, where, when);
  return lines;
}

std::vector<std::string> dropped_load_message(const NodeFreedom& where, int equation, int KSTEP) {
  const std::string when = " AT LOAD STEP " + std::to_string(KSTEP);
  std::vector<std::string> lines = {" A LOAD FALLS ON A FREEDOM WITHOUT STIFFNESS AND CANNOT"};
  if (!names_a_freedom(where)) {
    lines.push_back(" BE CARRIED: THE LOAD ON EQUATION " + std::to_string(equation));
    lines.push_back(when);
    return lines;
  }
  lines.push_back(" BE CARRIED: THE LOAD ON THE " + std::string(freedom_name(where)));
  add_node_and_when(lines, where, when);
  return lines;
}

std::vector<double> user_loads(Solver& s, int step, const std::vector<char>* only) {
  const auto NEQ = static_cast<std::size_t>(std::max(s.SIZES.NEQ, 0));
  std::vector<double> load(NEQ, 0.0);
  if (NEQ == 0) return load;
  // The nodal loads of the step, as the step loop forms them, and the edge loads.
  SLOAD(s, s.SIZES.NEQ, 1, s.SIZES.NLOAD, step, s.SIZES.NUMNP, s.ID(), s.LOADI(), s.LOADV(), s.LDTAB(), s.TIMES(),
        LogicalArray<double>(load), s.SIZES.NUMLH, s.SIZES.NUMSP);
  const int KSTEP = s.STEPVAR.KSTEP;
  s.STEPVAR.KSTEP = step;
  add_edge_loads(s, only, load);
  s.STEPVAR.KSTEP = KSTEP;
  return load;
}

int dropped_load_equation(Solver& s, const BandSystem& band) {
  if (band.replaced_equations.empty() || band.NEQ <= 0) return 0;
  const auto NEQ = static_cast<std::size_t>(band.NEQ);
  std::vector<char> replaced(NEQ, 0);
  for (const int e : band.replaced_equations) {
    if (e >= 1 && static_cast<std::size_t>(e) <= NEQ) replaced[static_cast<std::size_t>(e - 1)] = 1;
  }
  const std::vector<double> load = user_loads(s, s.STEPVAR.KSTEP, &replaced);
  for (std::size_t i = 0; i < NEQ && i < load.size(); ++i) {
    if (replaced[i] != 0 && load[i] != 0.0) return static_cast<int>(i) + 1;
  }
  return 0;
}

void stop_if_mechanism(Solver& s, int KKK, const BandSystem& band, int NUMNP, std::span<const std::int32_t> ID,
                       int JRENUM, std::span<const std::int32_t> JNT) {
  // A freedom that lost its stiffness where the points yield, under a stiffness formed from their
  // tangents, is the ground failing: the elastic model has stiffness there.
  const auto collapse_at = [&](int equation, const std::string& what) {
    if (!s.loop.plastic_tangent || !plastic_zone(s, s.loop.latest_states).holds(equation)) return;
    collapse_stop(s, s.STEPVAR.KSTEP,
                  "AT ITERATION " + std::to_string(s.STEPVAR.ITER) + " THE YIELDING MATERIAL HAS NO STIFFNESS LEFT " +
                      what + freedom_text(locate(s, equation, NUMNP, ID, JRENUM, JNT), equation));
  };
  // The replaced diagonals, of this factorisation or of the stored one, solve their loads as zero.
  if (const int dropped = dropped_load_equation(s, band); dropped != 0) {
    collapse_at(dropped, "UNDER THE LOAD ON ");
    error_stop(s, dropped_load_message(locate(s, dropped, NUMNP, ID, JRENUM, JNT), dropped, s.STEPVAR.KSTEP));
  }
  // Stored factors were tested when they were formed.
  if (KKK == 2) return;
  const int equation = weak_pivot_equation(band);
  if (equation == 0) return;
  collapse_at(equation, "FOR ");
  const NodeFreedom where = locate(s, equation, NUMNP, ID, JRENUM, JNT);
  if (stiffness_far_above_the_rest(band, equation)) {
    error_stop(s, stiffness_message(where, equation, s.STEPVAR.KSTEP, s.STEPVAR.ITER));
  }
  error_stop(s, mechanism_message(where, equation, s.STEPVAR.KSTEP, s.STEPVAR.ITER));
}

void find_loads_without_element(Solver& s) {
  std::vector<int>& found = s.loop.loads_without_element;
  found.clear();
  const int NLOAD = s.SIZES.NLOAD;
  const int NUMNP = s.SIZES.NUMNP;
  if (NLOAD <= 0 || NUMNP <= 0) return;
  const auto words = static_cast<std::size_t>(s.layout.LOADI_words);
  const std::span<const std::int32_t> LOADI = s.LOADI();
  const LogicalArray<const std::int32_t> ID = s.ID();
  // The loads on freedoms without an equation: on a support, or on a node no element reaches.
  std::vector<char> candidate(static_cast<std::size_t>(NUMNP) + 1, 0);
  bool any = false;
  for (int k = 1; k <= NLOAD; ++k) {
    const std::size_t at = static_cast<std::size_t>(k - 1) * words;
    const int node = LOADI[at];
    const int freedom = LOADI[at + 1];
    if (node < 1 || node > NUMNP || freedom < 1 || freedom > 5) continue;
    if (ID(std::int64_t{freedom - 1} * NUMNP + node) > 0) continue;
    candidate[static_cast<std::size_t>(node)] = 1;
    any = true;
  }
  if (!any) return;
  // The nodes the element records name.
  std::vector<char> reached(static_cast<std::size_t>(NUMNP) + 1, 0);
  const auto reach = [&](std::int32_t n) {
    if (n >= 1 && n <= NUMNP) reached[static_cast<std::size_t>(n)] = 1;
  };
  const LogicalArray<const std::int32_t> ITYPE = s.ITYPE();
  RecordFile& t9 = s.scratch_unit(s.SIZES.IU9);
  t9.rewind();
  for (int e = 1; e <= s.SIZES.NUMEL; ++e) {
    const int kind = ITYPE(e) < 0 ? -ITYPE(e) : ITYPE(e);
    if (kind == 1) {
      ContinuumRecord r;
      if (!read_element_record(t9, r)) break;
      for (const std::int32_t n : r.NODES) reach(n);
    } else if (kind == 2) {
      BeamRecord r;
      if (!read_element_record(t9, r)) break;
      reach(r.NODEI);
      reach(r.NODEJ);
    } else if (kind == 3) {
      TrussRecord r;
      if (!read_element_record(t9, r)) break;
      reach(r.NODEI);
      reach(r.NODEJ);
    }
  }
  t9.rewind();
  for (int k = 1; k <= NLOAD; ++k) {
    const int node = LOADI[static_cast<std::size_t>(k - 1) * words];
    if (node >= 1 && node <= NUMNP && candidate[static_cast<std::size_t>(node)] != 0 &&
        reached[static_cast<std::size_t>(node)] == 0) {
      found.push_back(k);
    }
  }
}

void stop_if_load_without_element(Solver& s, int KSTEP, int JRENUM, std::span<const std::int32_t> JNT) {
  const std::vector<int>& found = s.loop.loads_without_element;
  if (found.empty()) return;
  const auto words = static_cast<std::size_t>(s.layout.LOADI_words);
  const std::span<const std::int32_t> LOADI = s.LOADI();
  const std::span<const float> LOADV = s.LOADV().span();
  const std::span<const float> LDTAB = s.LDTAB().span();
  const std::span<const float> axis = s.TIMES().span().first(static_cast<std::size_t>(std::max(s.SIZES.NUMSP, 0)));
  const auto rows = static_cast<std::size_t>(s.SIZES.NUMLH) + 1;
  const float t = static_cast<float>(KSTEP);
  const std::optional<std::size_t> interval = curve_interval(axis, t);
  if (!interval) return;  // the load vector of the step stops the run on its own
  const std::size_t i = *interval;
  for (const int k : found) {
    const std::size_t at = static_cast<std::size_t>(k - 1) * words;
    const auto c = static_cast<std::size_t>(LOADI[at + 2] - 1);
    // The value of the load at the step, as the load vector takes it.
    const double P = LOADV[static_cast<std::size_t>(k - 1)];
    const float v0 = LDTAB[(i - 1) * rows + c];
    const float v1 = LDTAB[i * rows + c];
    double value = P * static_cast<double>(v0);
    if (axis[i] != axis[i - 1]) {
      value = value + static_cast<double>(t - axis[i - 1]) *
                          (static_cast<double>(v1 - v0) * P / static_cast<double>(axis[i] - axis[i - 1]));
    }
    if (value == 0.0) continue;
    NodeFreedom where;
    where.node = user_node(LOADI[at], JRENUM, JNT);
    where.freedom = LOADI[at + 1];
    name_mid_side_node(s, where, JRENUM, JNT);
    error_stop(s, dropped_load_message(where, 0, KSTEP));
  }
}

bool stiffness_far_above_the_rest(const BandSystem& band, int equation) {
  const std::vector<double>& d = band.assembled_diagonal;
  if (equation < 1 || static_cast<std::size_t>(equation) > d.size()) return false;
  std::vector<char> replaced(d.size(), 0);
  for (const int e : band.replaced_equations) {
    if (e >= 1 && static_cast<std::size_t>(e) <= d.size()) replaced[static_cast<std::size_t>(e - 1)] = 1;
  }
  double least = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (replaced[i] == 0 && d[i] > 0.0) least = std::min(least, d[i]);
  }
  return d[static_cast<std::size_t>(equation - 1)] > 1.0E12 * least;
}

std::vector<std::string> stiffness_message(const NodeFreedom& where, int equation, int KSTEP, int ITER) {
  return message_lines("THE STIFFNESS AT " + freedom_text(where, equation) +
                       " IS OVER 1E12 TIMES THE SMALLEST OF THE MODEL, SO THAT THE STIFFNESS OF WHAT HOLDS IT IS "
                       "LOST IN THE ROUNDING OF THE SOLUTION: A MODULUS OR STIFFNESS FAR ABOVE THE REST (A RIGID "
                       "PART), AT LOAD STEP " +
                       std::to_string(KSTEP) + ", ITERATION " + std::to_string(ITER));
}

}  // namespace kolv
