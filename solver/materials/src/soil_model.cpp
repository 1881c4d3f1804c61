// MAT2D: the stress-point update of the soil and rock model, with the plastic part of an increment
// integrated in ten explicit sub-steps, each followed by a drift correction.

#include "solver/soil_model.hpp"

#include <cmath>

#include "solver/increment_subdivision.hpp"
#include "solver/yield_surface.hpp"

namespace kolv {

namespace {

constexpr int plastic_substeps = 10;
// The drift correction leaves a stress within this distance of the surface as it is.
constexpr double drift_tolerance = 1.0e-4;

bool linear_material(int NLOPT) { return NLOPT == 0 || NLOPT == 2; }

// The elastic stress increment of the strain increment DEPS under the elastic stiffnesses of
// MATCUR; for KTYPE 2 and 3 the out-of-plane rules of the increment leave szz (and syy) unchanged.
Vec4 elastic_stress_increment(const MATCUR& mc, const Vec4& DEPS, int KTYPE) {
  Vec4 de = DEPS;
  if (KTYPE == 2) de[3] = -mc.NU / (1.0 - mc.NU) * (de[0] + de[1]);
  if (KTYPE == 3) {
    de[1] = -mc.NU * de[0];
    de[3] = -mc.NU * de[0];
  }
  return {mc.D11 * de[0] + mc.D12 * (de[1] + de[3]), mc.D11 * de[1] + mc.D12 * (de[0] + de[3]), mc.DSH * de[2],
          mc.D11 * de[3] + mc.D12 * (de[0] + de[1])};
}

// Condenses the released out-of-plane stress (and for KTYPE 3 also syy) out of the tangent.
void condense_out_of_plane(Matrix4& D, int KTYPE) {
  for (int i = 1; i <= 3; ++i) {
    for (int j = i; j <= 3; ++j) {
      D(i, j) = D(i, j) - D(4, j) * D(i, 4) / D(4, 4);
      D(j, i) = D(i, j);
    }
  }
  if (KTYPE != 3) return;
  const double d11 = D(1, 1) - D(2, 1) * D(1, 2) / D(2, 2);
  const double a = D(1, 3) - D(1, 2) * D(2, 3) / D(2, 2);
  const double b = D(3, 3) - D(3, 2) * D(2, 3) / D(2, 2);
  D(1, 1) = d11;
  D(1, 2) = a;
  D(2, 1) = a;
  D(2, 2) = b;
}

// The elastic fraction of a path that starts on the surface (or outside it) and ends outside it:
// 0 when it leaves the surface at once; when it first passes through the elastic region, as a
// reversal of the whole increment of a step does, the fraction at which it reaches the far side.
// The points of the path inside the surface form one interval, as the elastic region is convex.
double far_side_fraction(const MATCUR& mc, const Vec4& S0, const Vec4& S1) {
  const auto at = [&](double t) {
    Vec4 S{};
    for (std::size_t i = 0; i < 4; ++i) S[i] = S0[i] + (S1[i] - S0[i]) * t;
    return S;
  };
  const auto F_at = [&](double t) {
    double F = 0.0;
    FORMF(mc, at(t), F);
    return F;
  };
  // Leaving the surface at once: the path turns outwards from its start.
  Vec4 a{};
  VECTA(mc, S0, a);
  double outward = 0.0;
  for (std::size_t i = 0; i < 4; ++i) outward += a[i] * (S1[i] - S0[i]);
  if (!(outward < 0.0)) return 0.0;
  // A point of the path inside: the lowest of a coarse sampling, then closer to the start.
  double inside = -1.0;
  double lowest = 0.0;
  for (int k = 1; k < 16; ++k) {
    const double t = k / 16.0;
    const double F = F_at(t);
    if (F < lowest) {
      lowest = F;
      inside = t;
    }
  }
  for (double t = 1.0 / 32.0; inside < 0.0 && t > 1e-9; t /= 2.0) {
    if (F_at(t) < 0.0) inside = t;
  }
  if (inside < 0.0) return 0.0;
  double fraction = 0.0;
  SHOOT(mc, at(inside), S1, fraction);
  return inside + (1.0 - inside) * fraction;
}

// The yield function at zero stress: negative where the material has strength without pressure.
double F_at_zero_stress(const MATCUR& mc) {
  double F = 0.0;
  FORMF(mc, Vec4{}, F);
  return F;
}

// The drift correction of a stress that the tension cut-off has moved: only a stress beyond the
// yield surface is corrected (pulling a cut stress inside out to the surface would put the tension
// back), a few times, as the cut may leave it far beyond. Whether it corrected the stress.
bool drift_back_from_beyond(const MATCUR& mc, Vec4& stress) {
  double F = 0.0;
  FORMF(mc, stress, F);
  if (!(F > 1.0e-4)) return false;
  for (int pass = 0; pass < 5 && F > 1.0e-4; ++pass) {
    const Vec4 before = stress;
    DRFTA(mc, stress);
    if (stress == before) break;
    FORMF(mc, stress, F);
  }
  return true;
}

// Whether a stress lies beyond the yield surface by more than the update leaves a point: a thousandth
// of its strength there, or the drift tolerance.
bool beyond_surface(const MATCUR& mc, const Vec4& stress) {
  double F = 0.0;
  FORMF(mc, stress, F);
  double P = 0.0;
  double Q = 0.0;
  double G = 0.0;
  double THETA = 0.0;
  INVRS(mc, stress, P, Q, G, THETA);
  return F > std::max(surface_tolerance * std::max(Q - F, 0.0), drift_tolerance);
}

// Brings a stress of a cracked point (no tensile strength) from beyond the yield surface back within
// it: drift corrections, each followed by the cut of the open directions of its crack and the zeroing
// of the released components, until it lies within the drift tolerance; should that not settle, the
// stress is scaled down towards zero stress, which keeps its cut and released components at zero.
void back_within_surface(const MATCUR& mc, Vec4& stress, int KTYPE) {
  constexpr int passes = 50;
  double F = 0.0;
  FORMF(mc, stress, F);
  for (int pass = 0; pass < passes && F > drift_tolerance; ++pass) {
    DRFTA(mc, stress);
    int state = yield_tension_cut;
    int ICUT = 0;
    Matrix4 scratch;
    double TLIM_zero = 0.0;
    tension_cutoff(state, ICUT, scratch, stress, mc.CUTN, mc.CUTS, TLIM_zero, KTYPE);
    CORSR(KTYPE, stress);
    FORMF(mc, stress, F);
  }
  if (F <= drift_tolerance) return;
  double fraction = 0.0;
  if (F_at_zero_stress(mc) < 0.0) SHOOT(mc, Vec4{}, stress, fraction);
  for (double& component : stress) component *= fraction;
}

// Whether a cracked point's stress keeps a direction of its crack open: the stress cut at a zero
// limit, and D_cut the cut tangent there.
bool crack_stays_open(const MATCUR& mc, Vec4& stress, int KTYPE, Matrix4& D_cut) {
  DELAST(D_cut, mc.D11, mc.D12, mc.DSH);
  int state = yield_tension_cut;
  int ICUT = 0;
  double TLIM_zero = 0.0;
  tension_cutoff(state, ICUT, D_cut, stress, mc.CUTN, mc.CUTS, TLIM_zero, KTYPE);
  return ICUT == 1;
}

// One update over the whole increment; `cut_off` tells whether the tension cut-off acted in it, and
// `returned` whether an open crack's cut trial stress was brought back from beyond the surface.
void update_once(MATCUR& mc, int& IYLD, Vec4& EPS, Vec4& DEPS, Vec4& SIG, int KTYPE, Matrix4& D, int NLOPT,
                 double& TLIM, double GFAC, bool& cut_off, bool& returned) {
  cut_off = false;
  returned = false;
  if (mc.E == 0.0) {
    D.fill(0.0);
    for (std::size_t i = 0; i < 4; ++i) EPS[i] += DEPS[i];
    return;
  }
  // Compression positive from here on.
  CSIGN(SIG);
  CSIGN(EPS);
  CSIGN(DEPS);

  const double G = mc.E / (2.0 * (1.0 + mc.NU));
  const double B = mc.E / (3.0 * (1.0 - 2.0 * mc.NU));
  mc.D11 = B + 4.0 * G / 3.0;
  mc.D12 = B - 2.0 * G / 3.0;
  mc.DSH = std::fabs(GFAC) * G;
  DELAST(D, mc.D11, mc.D12, mc.DSH);

  const Vec4 ds = elastic_stress_increment(mc, DEPS, KTYPE);
  Vec4 trial{};
  for (std::size_t i = 0; i < 4; ++i) trial[i] = SIG[i] + ds[i];

  bool cut = false;
  if (linear_material(NLOPT) || mc.YTYPE == -1.0) {
    IYLD = yield_elastic;
    SIG = trial;
  } else {
    const bool cut_at_entry = IYLD == yield_tension_cut;
    const bool entry_shear = IYLD == yield_shear;
    bool trial_cut = false;
    // Under uniaxial stress a cut leaves the axial stress alone (any shear stress is a principal
    // tension there), whose update is exact whatever the increment: the trial stress is checked in
    // tension in every state, and a cut axial stress beyond the surface flows at the surface.
    const bool uniaxial = KTYPE == 3;
    if ((IYLD != yield_shear || uniaxial) && mc.YTYPE != 0.0) {
      // The trial stress cut off in tension; taken when the cut stress lies inside the yield
      // surface. Beyond it as well, the point flows in shear first and is cut where the flow leaves
      // it in tension (below).
      int IYLD_cut = IYLD;
      int ICUT = 0;
      Matrix4 D_cut = D;
      Vec4 cut_trial = trial;
      double TLIM_cut = TLIM;
      tension_cutoff(IYLD_cut, ICUT, D_cut, cut_trial, mc.CUTN, mc.CUTS, TLIM_cut, KTYPE);
      if (ICUT == 1) {
        double F_cut = 0.0;
        FORMF(mc, cut_trial, F_cut);
        if (F_cut < 0.0 || uniaxial || cut_at_entry) {
          IYLD = yield_tension_cut;
          cut = true;
          if (F_cut >= 0.0 && uniaxial) {
            // The axial stress where the surface meets the path from zero stress, and the point
            // flows in shear there.
            IYLD = yield_shear;
            double fraction = 0.0;
            if (F_at_zero_stress(mc) < 0.0) SHOOT(mc, Vec4{}, cut_trial, fraction);
            for (double& component : cut_trial) component *= fraction;
          } else if (F_cut >= 0.0) {
            // An open crack beyond the surface: the cut stress is brought back within it, and the
            // point stays cut while a direction of its crack is open, and otherwise flows in shear.
            back_within_surface(mc, cut_trial, KTYPE);
            returned = true;
            if (!crack_stays_open(mc, cut_trial, KTYPE, D_cut)) {
              IYLD = yield_shear;
              cut = false;
            }
          }
          if (cut) D = D_cut;
          TLIM = TLIM_cut;
          SIG = cut_trial;
          trial_cut = true;
          cut_off = true;
        }
      }
    }
    if (!trial_cut) {
      double F_trial = 0.0;
      FORMF(mc, trial, F_trial);
      if (F_trial < 0.0) {
        IYLD = yield_elastic;
        SIG = trial;
        if (entry_shear && mc.YTYPE != 0.0) {
          // A point that yielded in shear and now unloads into the elastic region is held to its
          // tension limit as well.
          int ICUT = 0;
          tension_cutoff(IYLD, ICUT, D, SIG, mc.CUTN, mc.CUTS, TLIM, KTYPE);
          cut = ICUT == 1;
          cut_off = cut;
        }
      } else {
        IYLD = yield_shear;
        double F_old = 0.0;
        FORMF(mc, SIG, F_old);
        double alpha = 0.0;
        if (F_old < 0.0) {
          SHOOT(mc, SIG, trial, alpha);
        } else {
          alpha = far_side_fraction(mc, SIG, trial);
        }
        Vec4 sc{};
        for (std::size_t i = 0; i < 4; ++i) sc[i] = SIG[i] + alpha * ds[i];
        Vec4 dde{};
        for (std::size_t i = 0; i < 4; ++i) dde[i] = DEPS[i] * (1.0 - alpha) / plastic_substeps;
        if (KTYPE >= 2) DEPS[3] = 0.0;
        if (KTYPE == 3) DEPS[1] = 0.0;
        // Once a sub-step has cut the stress off in tension the point is cut for the rest of the
        // increment: its stress may lie inside the yield surface then, and the drift correction
        // acts only on a stress beyond it (pulling a cut stress out to the surface would put the
        // tension back), followed by the cut-off again.
        bool cut_in_substeps = false;
        const auto cut_substep = [&] {
          int state = cut_at_entry || cut_in_substeps ? yield_tension_cut : yield_shear;
          int sub_cut = 0;
          tension_cutoff(state, sub_cut, D, sc, mc.CUTN, mc.CUTS, TLIM, KTYPE);
          if (sub_cut == 1) cut_in_substeps = true;
        };
        const bool cut_off_active = mc.YTYPE != 0.0;
        for (int step = 0; step < plastic_substeps; ++step) {
          DMTRX(mc, sc, dde, D, KTYPE);
          if (KTYPE >= 2) DEPS[3] += dde[3];
          if (KTYPE == 3) DEPS[1] += dde[1];
          Vec4 dsc{};
          MLPLY(D.v, dde, dsc, 4);
          for (std::size_t i = 0; i < 4; ++i) sc[i] += dsc[i];
          if (cut_off_active) cut_substep();
          if (!cut_in_substeps) {
            DRFTA(mc, sc);
          } else if (drift_back_from_beyond(mc, sc)) {
            cut_substep();
          }
          CORSR(KTYPE, sc);
        }
        // The last drift correction must not leave the point above its limit either.
        if (cut_off_active && !cut_in_substeps) {
          cut_substep();
          if (cut_in_substeps && drift_back_from_beyond(mc, sc)) cut_substep();
          CORSR(KTYPE, sc);
        }
        SIG = sc;
        cut_off = cut_in_substeps;
        if (cut_in_substeps) {
          // A point cut in its flow ends cut while a direction of the cut is still open; the tangent
          // is then that of the cut at the final stress. A crack that the flow closed again leaves
          // a point yielding in shear without tensile strength.
          Matrix4 D_cut;
          DELAST(D_cut, mc.D11, mc.D12, mc.DSH);
          Vec4 final_stress = SIG;
          int state = yield_tension_cut;
          int ICUT = 0;
          double TLIM_zero = 0.0;
          tension_cutoff(state, ICUT, D_cut, final_stress, mc.CUTN, mc.CUTS, TLIM_zero, KTYPE);
          if (ICUT == 1) {
            IYLD = yield_tension_cut;
            SIG = final_stress;
            D = D_cut;
            cut = true;
          }
        }
      }
    }
  }

  // The tangent of a point on the yield surface, at the final stress.
  if (!cut && IYLD != yield_elastic && IYLD != yield_tension_cut) {
    Vec4 scratch{};
    DMTRX(mc, SIG, scratch, D, KTYPE);
  }
  CSIGN(SIG);
  CSIGN(EPS);
  CSIGN(DEPS);
  if (KTYPE >= 2) {
    mc.DNMEAN = (D(1, 1) + D(1, 2) + D(1, 4) + D(2, 1) + D(2, 2) + D(2, 4) + D(4, 1) + D(4, 2) + D(4, 4)) / 9.0;
    condense_out_of_plane(D, KTYPE);
  }
  for (std::size_t i = 0; i < 4; ++i) EPS[i] += DEPS[i];
}

}  // namespace

void MAT2D(MATCUR& mc, int& IYLD, Vec4& EPS, Vec4& DEPS, Vec4& SIG, int KTYPE, Matrix4& D, int NLOPT,
           double& TLIM, double GFAC) {
  const Vec4 whole = DEPS;
  const PointStart start{IYLD, EPS, SIG, TLIM};
  bool cut_off = false;
  bool returned = false;
  update_once(mc, IYLD, EPS, DEPS, SIG, KTYPE, D, NLOPT, TLIM, GFAC, cut_off, returned);
  // A point cut off in tension takes its whole increment here (the material point driver does not
  // divide it), and the cut-off may act within the explicit steps of the plastic flow. An increment
  // of many yield strains is more than those steps can follow: such a point that ends off its yield
  // surface takes the increment in pieces, and if no size of piece ends on the surface, is brought
  // back within it.
  if (mc.E == 0.0 || linear_material(NLOPT) || mc.YTYPE == -1.0) return;
  const PointUpdate once = [](MATCUR& m, int& code, Vec4& strain, Vec4& increment, Vec4& stress, int type,
                              Matrix4& tangent, int option, double& limit, double factor) {
    bool cut = false;
    bool back = false;
    update_once(m, code, strain, increment, stress, type, tangent, option, limit, factor, cut, back);
  };
  if (returned) {
    // The return of a cut stress from beyond the surface depends on how far beyond it lies: from
    // far beyond, the corrections close a crack that the path keeps open (at the corner of the
    // surface and the cut). The increment is followed in pieces fine enough that finer ones end at
    // the same stress.
    update_in_converged_pieces(once, mc, start, whole, IYLD, EPS, DEPS, SIG, KTYPE, D, NLOPT, TLIM, GFAC);
  }
  if (!(start.IYLD == yield_tension_cut || cut_off) || ends_on_surface(mc, IYLD, SIG)) return;
  if (update_in_pieces(once, mc, start, whole, IYLD, EPS, DEPS, SIG, KTYPE, D, NLOPT, TLIM, GFAC)) return;
  Vec4 s = SIG;
  CSIGN(s);
  if (!beyond_surface(mc, s)) return;
  back_within_surface(mc, s, KTYPE);
  // The state and tangent of the returned stress: cut while a direction of its crack is open.
  Matrix4 D_cut;
  if (crack_stays_open(mc, s, KTYPE, D_cut)) {
    IYLD = yield_tension_cut;
    D = D_cut;
  } else {
    IYLD = yield_shear;
    Vec4 scratch{};
    DMTRX(mc, s, scratch, D, KTYPE);
  }
  if (KTYPE >= 2) {
    mc.DNMEAN = (D(1, 1) + D(1, 2) + D(1, 4) + D(2, 1) + D(2, 2) + D(2, 4) + D(4, 1) + D(4, 2) + D(4, 4)) / 9.0;
    condense_out_of_plane(D, KTYPE);
  }
  CSIGN(s);
  SIG = s;
}

bool turns_inward(const MATCUR& mc, const Vec4& SIG, const Vec4& DEPS, int KTYPE) {
  if (mc.E == 0.0) return false;
  // Compression positive, as the yield function is written.
  Vec4 s = SIG;
  Vec4 de = DEPS;
  CSIGN(s);
  CSIGN(de);
  const Vec4 ds = elastic_stress_increment(mc, de, KTYPE);
  Vec4 a{};
  VECTA(mc, s, a);
  double outward = 0.0;
  for (std::size_t i = 0; i < 4; ++i) outward += a[i] * ds[i];
  return outward < 0.0;
}

Matrix4 elastic_tangent(const MATCUR& mc, int KTYPE) {
  Matrix4 D;
  DELAST(D, mc.D11, mc.D12, mc.DSH);
  if (KTYPE >= 2) condense_out_of_plane(D, KTYPE);
  return D;
}

}  // namespace kolv
