// ESTRS, ESURTR and the edge helpers: edge traction loads of continuum and joint elements.

#include "solver/edge_tractions.hpp"

#include <cmath>
#include <string>

#include "solver/codes.hpp"
#include "solver/loads.hpp"

namespace kolv {

namespace {

// The two-point Gauss rule on [-1, 1].
constexpr std::array<float, 2> gauss_points = {-0.57735026F, 0.57735026F};
constexpr float gauss_weight = 1.0F;

}  // namespace

bool edge_nodes(const ContinuumRecord& r, int KSHAPE, int KP, EdgeNodes& edge) {
  const int corners = KSHAPE == 2 ? 3 : 4;
  if (KP < 1 || KP > corners) return false;
  edge.a = KP % corners + 1;
  edge.b = KP;
  edge.m = 0;
  // The mid-side node between corners KP and KP+1 sits at local position 4 + KP; its place in the
  // compact order follows the corners, in the order of the mid-side nodes present.
  const int present = r.NNODE - corners;
  for (int k = 0; k < present && k < 4; ++k) {
    if (r.MIDLST[static_cast<std::size_t>(k)] == 4 + KP) edge.m = corners + k + 1;
  }
  return true;
}

void LOCALCD(EdgeVector& XE, EdgeVector& YE, int NDE, EdgeGeometry& g) {
  const float dx = XE[1] - XE[0];
  const float dy = YE[1] - YE[0];
  g.L = std::sqrt(dx * dx + dy * dy);
  g.c = dx / g.L;
  g.s = dy / g.L;
  g.S = {0.0F, g.L, g.L / 2.0F};
  if (NDE == 3) {
    XE[2] = (XE[0] + XE[1]) / 2.0F;
    YE[2] = (YE[0] + YE[1]) / 2.0F;
  }
}

void SHAPEFUN(float zeta, int NDE, EdgeVector& N, float& w, const EdgeVector& S, const EdgeVector& XE, float THICK,
              int KTYPE) {
  EdgeVector dN{};
  N = {};
  if (NDE == 3) {
    N = {-zeta * (1.0F - zeta) / 2.0F, zeta * (1.0F + zeta) / 2.0F, (1.0F - zeta) * (1.0F + zeta)};
    dN = {zeta - 0.5F, zeta + 0.5F, -2.0F * zeta};
  } else {
    N[0] = (1.0F - zeta) / 2.0F;
    N[1] = (1.0F + zeta) / 2.0F;
    dN[0] = -0.5F;
    dN[1] = 0.5F;
  }
  float ds = 0.0F;
  float radius = 0.0F;
  for (std::size_t k = 0; k < static_cast<std::size_t>(NDE); ++k) {
    ds += dN[k] * S[k];
    radius += N[k] * XE[k];
  }
  w = ds * (KTYPE == 0 ? radius : THICK);
}

void ENNMX(const EdgeVector& S, int NDE, EdgeMatrix& M, const EdgeVector& XE, float THICK, int KTYPE) {
  M = {};
  const auto n = static_cast<std::size_t>(NDE);
  for (const float zeta : gauss_points) {
    EdgeVector N{};
    float w = 0.0F;
    SHAPEFUN(zeta, NDE, N, w, S, XE, THICK, KTYPE);
    for (std::size_t j = 0; j < n; ++j) {
      for (std::size_t k = 0; k < n; ++k) M[j][k] += gauss_weight * w * N[j] * N[k];
    }
  }
}

void NODALQ(const EdgeVector& XE, const EdgeVector& YE, float a0, float a1, float a2, EdgeVector& q) {
  for (std::size_t k = 0; k < 3; ++k) q[k] = a1 * XE[k] + a0 + a2 * YE[k];
}

void FORCEMX(const EdgeMatrix& M, const EdgeVector& q, EdgeVector& F, float factor, int NDE) {
  F = {};
  const auto n = static_cast<std::size_t>(NDE);
  for (std::size_t j = 0; j < n; ++j) {
    float sum = 0.0F;
    for (std::size_t k = 0; k < n; ++k) sum += M[k][j] * q[k];
    F[j] = factor * sum;
  }
}

void FLGTRANS(EdgePairs& V, const EdgeGeometry& g, int NDE) {
  for (std::size_t k = 0; k < static_cast<std::size_t>(NDE); ++k) {
    const float t = V[2 * k];
    const float n = V[2 * k + 1];
    V[2 * k] = g.c * t - g.s * n;
    V[2 * k + 1] = g.s * t + g.c * n;
  }
}

void ESTASMBL(const EdgePairs& FE, const std::array<int, 6>& entries, std::array<float, 16>& RF, int count) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    const int e = entries[i];
    if (e != 0) RF[static_cast<std::size_t>(e - 1)] += FE[i];
  }
}

void ESURTR(Solver& s, int KSTEP, EdgeVector XE, EdgeVector YE, int NDE, int KH, int KD, float a0, float a1, float a2,
            EdgePairs& FE, float THICK) {
  FE = {};
  EdgeGeometry g;
  LOCALCD(XE, YE, NDE, g);
  if (a0 == 0.0F && a1 == 0.0F && a2 == 0.0F) return;
  if (KD > last_edge_load_kind) return;
  EdgeMatrix M;
  ENNMX(g.S, NDE, M, XE, THICK, s.CONTROL.KTYPE);
  const auto n = static_cast<std::size_t>(NDE);
  // Nodal weights of a uniform unit load.
  EdgeVector w{};
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t k = 0; k < n; ++k) w[j] += M[j][k];
  }
  const float abs_s = std::fabs(g.s);
  const float abs_c = std::fabs(g.c);
  EdgeVector q{};
  if (KD >= 2 && KD <= 4) {
    q = {a1, a2, (a1 + a2) / 2.0F};
  } else if (KD >= 5) {
    NODALQ(XE, YE, a0, a1, a2, q);
  }
  // Normal and tangential loads are formed as (tangential, normal) pairs and turned to x and y.
  const auto add_local = [&](const EdgePairs& V) {
    EdgePairs global = V;
    FLGTRANS(global, g, NDE);
    for (std::size_t i = 0; i < 2 * n; ++i) FE[i] += global[i];
  };
  EdgeVector F{};
  EdgePairs V{};
  if (KD < 1) {
    for (std::size_t k = 0; k < n; ++k) V[2 * k] = a1 * w[k];
    for (std::size_t k = 0; k < n; ++k) V[2 * k + 1] = a2 * w[k] - a0 * w[k];
    add_local(V);
  } else if (KD == 1) {
    for (std::size_t k = 0; k < n; ++k) {
      FE[2 * k] = a1 * abs_s * w[k];
      FE[2 * k + 1] = a2 * abs_c * w[k];
    }
    if (a0 != 0.0F) {
      for (std::size_t k = 0; k < n; ++k) V[2 * k + 1] = -a0 * w[k];
      add_local(V);
    }
  } else if (KD == 2 || KD == 5) {
    FORCEMX(M, q, F, -1.0F, NDE);
    for (std::size_t k = 0; k < n; ++k) V[2 * k + 1] = F[k];
    add_local(V);
  } else if (KD == 3 || KD == 6) {
    FORCEMX(M, q, F, 1.0F, NDE);
    for (std::size_t k = 0; k < n; ++k) FE[2 * k] = abs_s * F[k];
  } else {
    FORCEMX(M, q, F, 1.0F, NDE);
    for (std::size_t k = 0; k < n; ++k) FE[2 * k + 1] = abs_c * F[k];
  }
  if (KH > 0) {
    float factor = 0.0F;
    GET_FR_TM(s, KSTEP, KH, factor);
    for (std::size_t i = 0; i < 2 * n; ++i) FE[i] *= factor;
  }
}

void curved_edge_forces(Solver& s, int KSTEP, const EdgeVector& XE, const EdgeVector& YE, int KH, int KD, float a0, float a1,
                        float a2, EdgePairs& FE, float THICK) {
  FE = {};
  if (a0 == 0.0F && a1 == 0.0F && a2 == 0.0F) return;
  if (KD > last_edge_load_kind) return;
  // The three-point Gauss rule on [-1, 1]: exact for a uniform or linear load on a parabolic edge
  // in plane analysis and for a uniform load in axisymmetry.
  const double root = std::sqrt(0.6);
  const std::array<double, 3> points = {-root, 0.0, root};
  const std::array<double, 3> weights = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
  std::array<double, 6> F{};
  for (std::size_t g = 0; g < points.size(); ++g) {
    const double z = points[g];
    const std::array<double, 3> N = {-z * (1.0 - z) / 2.0, z * (1.0 + z) / 2.0, (1.0 - z) * (1.0 + z)};
    const std::array<double, 3> dN = {z - 0.5, z + 0.5, -2.0 * z};
    double x = 0.0;
    double y = 0.0;
    double dx = 0.0;  // the tangent dx/dzeta, dy/dzeta (from a to b)
    double dy = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
      x += N[k] * XE[k];
      y += N[k] * YE[k];
      dx += dN[k] * XE[k];
      dy += dN[k] * YE[k];
    }
    const double f = s.CONTROL.KTYPE == 0 ? x : static_cast<double>(THICK);
    // The intensity of kinds 2 to 4 runs linearly from a1 at a to a2 at b; that of kinds 5 to 7 is
    // a function of the position.
    const double q = KD <= 4 ? (1.0 - z) / 2.0 * a1 + (1.0 + z) / 2.0 * a2 : a1 * x + a0 + a2 * y;
    // The load per unit of zeta in x and y: the outward normal times ds is (-dy, dx), the tangent
    // times ds (dx, dy), and the lengths projected onto the axes |dy| and |dx|.
    double fx = 0.0;
    double fy = 0.0;
    if (KD < 1) {
      const double normal = static_cast<double>(a2) - static_cast<double>(a0);
      fx = a1 * dx - normal * dy;
      fy = a1 * dy + normal * dx;
    } else if (KD == 1) {
      fx = a1 * std::fabs(dy) + a0 * dy;
      fy = a2 * std::fabs(dx) - a0 * dx;
    } else if (KD == 2 || KD == 5) {
      fx = q * dy;
      fy = -q * dx;
    } else if (KD == 3 || KD == 6) {
      fx = q * std::fabs(dy);
    } else {
      fy = q * std::fabs(dx);
    }
    for (std::size_t k = 0; k < 3; ++k) {
      F[2 * k] += weights[g] * f * N[k] * fx;
      F[2 * k + 1] += weights[g] * f * N[k] * fy;
    }
  }
  for (std::size_t i = 0; i < F.size(); ++i) FE[i] = static_cast<float>(F[i]);
  if (KH > 0) {
    float factor = 0.0F;
    GET_FR_TM(s, KSTEP, KH, factor);
    for (float& v : FE) v *= factor;
  }
}

void ESTRS(Solver& s, int KSTEP, int KSHAPE, std::array<double, 16>& P, float THICK) {
  const ContinuumRecord& r = s.ELREC.continuum;
  const EDGELD& table = s.EDGELD;
  std::array<float, 16> RF{};
  const auto first = static_cast<int>(std::trunc(r.IEDGE));
  if (table.NUMEST == 0 || first == 0) return;
  for (int row = first; row < first + edge_rows_per_element && row <= table.NUMEST; ++row) {
    const std::array<float, edge_load_values>& v = table.row(row);
    if (static_cast<int>(std::trunc(v[0])) != r.NEL) continue;
    const auto KP = static_cast<int>(std::trunc(v[1]));
    EdgeNodes edge;
    if (!edge_nodes(r, KSHAPE, KP, edge)) {
      error_stop(s, {" ERROR IN THE EDGE LOADS",
                     " ELEMENT " + std::to_string(r.NEL) + ", EDGE-LOAD ROW " + std::to_string(row) + ":",
                     " EDGE " + std::to_string(KP) + " IS NOT AN EDGE OF THE ELEMENT"});
    }
    const int NDE = edge.m != 0 ? 3 : 2;
    const std::array<int, 3> nodes = {edge.a, edge.b, edge.m};
    EdgeVector XE{};
    EdgeVector YE{};
    std::array<int, 6> entries{};
    for (std::size_t k = 0; k < static_cast<std::size_t>(NDE); ++k) {
      const auto node = static_cast<std::size_t>(nodes[k]);
      XE[k] = r.XY[2 * node - 2];
      YE[k] = r.XY[2 * node - 1];
      entries[2 * k] = static_cast<int>(2 * node - 1);
      entries[2 * k + 1] = static_cast<int>(2 * node);
    }
    EdgePairs FE{};
    const auto KH = static_cast<int>(std::trunc(v[2]));
    const auto KD = static_cast<int>(std::trunc(v[3]));
    // Mid-side nodes that the preprocessor made lie halfway between their corners; one the user gave
    // keeps its own place, so that the load follows the edge the element's shape functions make.
    if (NDE == 3 && s.INTRULE.IQUAD != 1) {
      curved_edge_forces(s, KSTEP, XE, YE, KH, KD, v[4], v[5], v[6], FE, THICK);
    } else {
      ESURTR(s, KSTEP, XE, YE, NDE, KH, KD, v[4], v[5], v[6], FE, THICK);
    }
    ESTASMBL(FE, entries, RF, 2 * NDE);
  }
  for (std::size_t i = 0; i < RF.size(); ++i) P[i] = P[i] - static_cast<double>(RF[i]);
}

}  // namespace kolv
