// A strain increment of a material point taken in equal pieces, halved until every piece ends on the
// yield surface.

#include "solver/increment_subdivision.hpp"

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
// Pieces that end within this fraction of the strength of where pieces of twice the size end follow
// the path; updates of one increment taken in such pieces at most.
constexpr double converged_tolerance = 2.5e-4;
constexpr int max_converging_updates = 40000;
constexpr int max_first_halvings = 16;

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

// The rest of an increment, `rest` more pieces d, flows at the point's stress: its strain and the
// increments taken grow by them.
void flow_on(PointStart& point, const Vec4& d, double rest, Vec4& taken) {
  for (std::size_t i = 0; i < 4; ++i) {
    point.EPS[i] += d[i] * rest;
    taken[i] += d[i] * rest;
  }
}

// The point's values where its pieces ended, with tangent D_end; the increment as given, with the
// released components the pieces took.
void end_at(const PointStart& end, const Matrix4& D_end, const Vec4& whole, const Vec4& taken, int KTYPE, int& IYLD,
            Vec4& EPS, Vec4& DEPS, Vec4& SIG, double& TLIM, Matrix4& D) {
  IYLD = end.IYLD;
  EPS = end.EPS;
  SIG = end.SIG;
  TLIM = end.TLIM;
  D = D_end;
  DEPS = whole;
  for (std::size_t i = 0; i < 4; ++i) {
    if (released(KTYPE, i)) DEPS[i] = taken[i];
  }
}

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

// The size of the stress difference a - b whatever the axes: the norm of the difference tensor.
double stress_distance(const Vec4& a, const Vec4& b) {
  const double dx = a[0] - b[0];
  const double dy = a[1] - b[1];
  const double dxy = a[2] - b[2];
  const double dz = a[3] - b[3];
  return std::sqrt(dx * dx + dy * dy + 2.0 * dxy * dxy + dz * dz);
}

// The largest principal magnitude of a strain increment (ex, ey, gxy, ez) in its components that the
// update takes as given, whatever the axes.
double largest_principal_strain(const Vec4& e, int KTYPE) {
  const double ez = released(KTYPE, 3) ? 0.0 : std::fabs(e[3]);
  if (KTYPE == 3) return std::max(std::fabs(e[0]), std::fabs(e[2]) / 2.0);
  const double centre = (e[0] + e[1]) / 2.0;
  const double radius = std::hypot((e[0] - e[1]) / 2.0, e[2] / 2.0);
  return std::max({std::fabs(centre) + radius, ez});
}

// Whether a piece leaves the point flowing steadily, in measures that do not depend on the axes.
bool steady_whatever_the_axes(const MATCUR& mc, const PointStart& before, const PointStart& after) {
  if (before.IYLD == yield_elastic || after.IYLD != before.IYLD || after.TLIM != before.TLIM) return false;
  double F = 0.0;
  return stress_distance(after.SIG, before.SIG) <= steady_tolerance * strength_at(mc, after.SIG, F);
}

// The increment `whole` from `start` in 2^halvings equal pieces of `update`, the rest of the increment
// added to the strain only once a piece leaves the point flowing steadily. Sets `end`, D and `taken`
// (the increments as the update returned them, summed) and counts the updates.
void run_pieces(PointUpdate update, MATCUR& mc, const PointStart& start, const Vec4& whole, int halvings, int KTYPE,
                int NLOPT, double GFAC, PointStart& end, Matrix4& D, Vec4& taken, int& updates) {
  const double pieces = std::ldexp(1.0, halvings);
  Vec4 piece{};
  for (std::size_t i = 0; i < 4; ++i) piece[i] = std::ldexp(whole[i], -halvings);
  end = start;
  taken = Vec4{};
  for (double k = 0.0; k < pieces; k += 1.0) {
    const PointStart before = end;
    Vec4 d = piece;
    update(mc, end.IYLD, end.EPS, d, end.SIG, KTYPE, D, NLOPT, end.TLIM, GFAC);
    ++updates;
    for (std::size_t i = 0; i < 4; ++i) taken[i] += d[i];
    if (steady_whatever_the_axes(mc, before, end)) {
      flow_on(end, d, pieces - 1.0 - k, taken);
      return;
    }
  }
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
        flow_on(point, d, pieces - 1.0 - k, taken);
        break;
      }
      if (updates >= max_updates) {
        ended_off = true;
        break;
      }
    }
    if (!ended_off) {
      end_at(point, D_piece, whole, taken, KTYPE, IYLD, EPS, DEPS, SIG, TLIM, D);
      return true;
    }
    if (fine_enough) break;
  }
  mc = entry_constants;
  return false;
}

void update_in_converged_pieces(PointUpdate update, MATCUR& mc, const PointStart& start, const Vec4& whole, int& IYLD,
                                Vec4& EPS, Vec4& DEPS, Vec4& SIG, int KTYPE, Matrix4& D, int NLOPT, double& TLIM,
                                double GFAC) {
  PointStart previous;
  bool have_previous = false;
  PointStart end;
  Matrix4 D_end;
  Vec4 taken{};
  int updates = 0;
  // The first size of piece: one whose elastic stress increment is at most a tenth of the strength at
  // the start, as a coarser piece may leave the point anywhere, even at a zero stress it then keeps.
  const double largest = largest_principal_strain(whole, KTYPE);
  double F_start = 0.0;
  const double start_strength = std::max(strength_at(mc, start.SIG, F_start), drift_tolerance);
  int first = 1;
  while (first < max_first_halvings && std::ldexp(mc.E * largest, -first) > 0.1 * start_strength) ++first;
  for (int halvings = first; halvings <= max_halvings; ++halvings) {
    run_pieces(update, mc, start, whole, halvings, KTYPE, NLOPT, GFAC, end, D_end, taken, updates);
    if (have_previous && end.IYLD == previous.IYLD) {
      double F = 0.0;
      const double limit = converged_tolerance * std::max(strength_at(mc, end.SIG, F), drift_tolerance);
      if (stress_distance(end.SIG, previous.SIG) <= limit) break;
    }
    if (updates >= max_converging_updates) break;
    previous = end;
    have_previous = true;
  }
  end_at(end, D_end, whole, taken, KTYPE, IYLD, EPS, DEPS, SIG, TLIM, D);
}

}  // namespace kolv
