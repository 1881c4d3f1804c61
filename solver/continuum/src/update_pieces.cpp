// A strain increment of a material point taken in equal pieces, halved until every piece ends on the
// yield surface.

#include "solver/update_pieces.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "solver/soil_model.hpp"
#include "solver/yield_surface.hpp"

namespace kolv {

namespace {

// The drift correction of the update leaves a stress within this distance of the surface as it is.
constexpr double drift_tolerance = 1.0e-4;
// A piece that leaves every stress component within this fraction of the strength as it was is a
// steady flow.
constexpr double steady_tolerance = 1.0e-6;
// A piece whose elastic stress increment is below this fraction of the strength is as fine as the
// update's own explicit steps need: a point that still ends off its surface does not owe it to the
// size of the pieces.
constexpr double finest_piece = 1.0e-2;
// Halvings of the increment at most (pieces down to 2^-160 of it), and updates of one increment.
constexpr int max_halvings = 160;
constexpr int max_updates = 1000;

// The strength g (K + h(p)) of the material at the stress SIG (tension positive), 0 beyond the apex;
// and, in F, the yield function there.
double strength_at(const MATCUR& mc, const Vec4& SIG, double& F) {
  Vec4 s = SIG;
  CSIGN(s);
  double P = 0.0;
  double Q = 0.0;
  double G = 0.0;
  double THETA = 0.0;
  FORMF(mc, s, F);
  INVRS(mc, s, P, Q, G, THETA);
  return std::max(Q - F, 0.0);
}

// The components of a strain increment that the update replaces for KTYPE: szz is released for 2
// and 3, syy for 3 as well.
bool released(int KTYPE, std::size_t i) { return (KTYPE >= 2 && i == 3) || (KTYPE == 3 && i == 1); }

// Whether the piece from `before` to `after` leaves the point flowing steadily: yielding (or cut off)
// in the same way before and after, the same tension limit, and the stress as it was.
bool steady(const MATCUR& mc, const PointStart& before, const PointStart& after) {
  if (before.IYLD == yield_elastic || after.IYLD != before.IYLD || after.TLIM != before.TLIM) return false;
  double F = 0.0;
  const double limit = steady_tolerance * strength_at(mc, after.SIG, F);
  for (std::size_t i = 0; i < 4; ++i) {
    if (std::fabs(after.SIG[i] - before.SIG[i]) > limit) return false;
  }
  return true;
}

}  // namespace

bool ends_on_surface(const MATCUR& mc, int IYLD, const Vec4& SIG) {
  if (IYLD == yield_elastic) return true;
  double F = 0.0;
  const double limit = std::max(surface_tolerance * strength_at(mc, SIG, F), drift_tolerance);
  return IYLD == yield_shear ? std::fabs(F) <= limit : F <= limit;
}

bool update_in_pieces(PointUpdate update, MATCUR& mc, const PointStart& start, const Vec4& whole, int& IYLD,
                      Vec4& EPS, Vec4& DEPS, Vec4& SIG, int KTYPE, Matrix4& D, int NLOPT, double& TLIM, double GFAC) {
  const MATCUR entry_constants = mc;
  double largest = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!released(KTYPE, i)) largest = std::max(largest, std::fabs(whole[i]));
  }
  int updates = 1;
  for (int halvings = 1; halvings <= max_halvings && updates < max_updates; ++halvings) {
    const double fraction = std::ldexp(1.0, -halvings);
    const double pieces = std::ldexp(1.0, halvings);
    Vec4 piece{};
    for (std::size_t i = 0; i < 4; ++i) piece[i] = whole[i] * fraction;
    PointStart point = start;
    Matrix4 D_piece;
    Vec4 taken{};  // the increments as the update returns them, summed over the pieces
    bool ended_off = false;
    bool fine_enough = false;
    for (double k = 0.0; k < pieces; k += 1.0) {
      const PointStart before = point;
      Vec4 d = piece;
      update(mc, point.IYLD, point.EPS, d, point.SIG, KTYPE, D_piece, NLOPT, point.TLIM, GFAC);
      ++updates;
      for (std::size_t i = 0; i < 4; ++i) taken[i] += d[i];
      if (!ends_on_surface(mc, point.IYLD, point.SIG)) {
        double F = 0.0;
        fine_enough = mc.E * largest * fraction < finest_piece * strength_at(mc, point.SIG, F);
        ended_off = true;
        break;
      }
      if (steady(mc, before, point)) {
        // The rest of the increment flows at this stress.
        const double rest = pieces - 1.0 - k;
        for (std::size_t i = 0; i < 4; ++i) {
          point.EPS[i] += d[i] * rest;
          taken[i] += d[i] * rest;
        }
        break;
      }
      if (updates >= max_updates) {
        ended_off = true;
        break;
      }
    }
    if (!ended_off) {
      IYLD = point.IYLD;
      EPS = point.EPS;
      SIG = point.SIG;
      TLIM = point.TLIM;
      D = D_piece;
      // The increment as given, with the released components the pieces took.
      DEPS = whole;
      for (std::size_t i = 0; i < 4; ++i) {
        if (released(KTYPE, i)) DEPS[i] = taken[i];
      }
      return true;
    }
    if (fine_enough) break;
  }
  mc = entry_constants;
  return false;
}

}  // namespace kolv
