#pragma once
// A strain increment of a material point taken in equal pieces. The stress-point update integrates
// its plastic part in a fixed number of explicit steps, which follow the yield surface only while
// each step stays within a few yield strains; an increment of many yield strains can leave the point
// far off its surface. Such an increment is taken again in pieces, halved until every piece ends on
// the surface; once a piece leaves the stress as it was, the point flows steadily along the straight
// strain path and the rest of the increment adds to its strain only.

#include "solver/material_constants.hpp"
#include "solver/point_arrays.hpp"

namespace kolv {

// A point ends on its yield surface when its yield function lies within this fraction of the
// point's strength at that stress, or within the drift tolerance of the update.
inline constexpr double surface_tolerance = 1.0e-3;

// Whether the stress SIG (tension positive) with the state code IYLD lies where the update should
// leave it: anywhere for an elastic point, on the yield surface for a point that yields in shear,
// not beyond it for a point cut off in tension. MATCUR holds the point's constants.
bool ends_on_surface(const MATCUR& mc, int IYLD, const Vec4& SIG);

// A stress-point update with the arguments of MAT2D.
using PointUpdate = void (*)(MATCUR& mc, int& IYLD, Vec4& EPS, Vec4& DEPS, Vec4& SIG, int KTYPE, Matrix4& D,
                             int NLOPT, double& TLIM, double GFAC);

// The state of a point at the start of an increment.
struct PointStart {
  int IYLD = 1;
  Vec4 EPS{};
  Vec4 SIG{};
  double TLIM = 0.0;
};

// Takes the strain increment `whole` from the state `start` in pieces of `update`, halved until every
// piece ends on the surface. When a size of piece does, sets IYLD, EPS, SIG, TLIM and D as the last
// piece left them and DEPS to the increment as given with the released components that the pieces
// took (for KTYPE 2 and 3), and returns true. When no size does (pieces as fine as the update's
// explicit steps need still end off the surface), returns false with those arguments untouched;
// MATCUR is then as on entry.
bool update_in_pieces(PointUpdate update, MATCUR& mc, const PointStart& start, const Vec4& whole, int& IYLD,
                      Vec4& EPS, Vec4& DEPS, Vec4& SIG, int KTYPE, Matrix4& D, int NLOPT, double& TLIM, double GFAC);

// Takes the strain increment `whole` from the state `start` in pieces of `update`, halved until the
// stress where they end changes by no more than a small fraction of the strength from one halving to
// the next (or until many updates have been made): the end of the path the increment describes,
// for a point whose single update may not follow it. Sets the arguments as update_in_pieces does.
void update_in_converged_pieces(PointUpdate update, MATCUR& mc, const PointStart& start, const Vec4& whole, int& IYLD,
                                Vec4& EPS, Vec4& DEPS, Vec4& SIG, int KTYPE, Matrix4& D, int NLOPT, double& TLIM,
                                double GFAC);

}  // namespace kolv
