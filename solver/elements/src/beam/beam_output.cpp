// The beam block of the stress and section-force output.

#include "solver/beam_output.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "kolv/format.hpp"
#include "solver/codes.hpp"
#include "solver/beam_state.hpp"
#include "solver/shell_strip.hpp"
#include "solver/stress_output.hpp"

namespace kolv {

namespace {

constexpr int dummy_rows = 3;  // print points of a dummy beam

// The points of a hoop-bar layer of a shell strip: the count of its curve's fifth pair, as the
// kernel takes it (at most six; 0 without a curve).
int hoop_points(const Solver& s, const BeamRecord& r) {
  if (r.IBAR < 1 || r.IBAR > material_capacity) return 0;
  const float count = s.MATTAB.CURV[r.IBAR][4][1];
  if (!(count >= 1.0F)) return 0;
  return static_cast<int>(std::min(count, static_cast<float>(hoop_point_capacity)));
}

// A value of hoop-bar layer j (3 or 4) along the strip, from its first and its last point: the
// first at the strip's end I, the last at end J, straight between them at the fraction r of the
// length. value picks the word of the state.
template <class Value>
float along_strip(int count, float r, Value value) {
  if (count == 0) return 0.0F;
  return (1.0F - r) * value(3) + r * value(count + 2);
}

// The station whose point states print point p shows: with a single print point (IBMPT 1) the
// station at the middle of the beam, the middle one of the rule's NG stations; otherwise the point's
// own station.
int result_row(int IBMPT, int NG, int p) { return IBMPT == 1 ? std::max(1, (NG + 1) / 2) : p; }

bool end_force_type(int tau) { return std::abs(tau) == link_type || std::abs(tau) >= 11; }

// The section forces as printed: for a link or spring the table is rebuilt from the end forces.
void substitute_end_forces(BSTATE& st, int tau, int last) {
  if (!end_force_type(tau)) return;
  const auto& E = st.EFOR;
  st.SFOR.fill(0.0F);
  if (std::abs(tau) == link_type) {
    st.sfor(1, 1) = E[2];
    st.sfor(2, 1) = -E[0];
    st.sfor(3, 1) = -E[1];
    st.sfor(1, last) = -E[5];
    st.sfor(2, last) = E[3];
    st.sfor(3, last) = E[4];
    return;
  }
  switch (tau) {
    case 11: st.sfor(2, 1) = E[0]; break;
    case 12: st.sfor(3, 1) = E[1]; break;
    case 13: st.sfor(1, 1) = E[2]; break;
    case -11: st.sfor(2, last) = -E[3]; break;
    case -12: st.sfor(3, last) = -E[4]; break;
    case -13: st.sfor(1, last) = -E[5]; break;
    default: break;
  }
}

}  // namespace

void beam_block(Solver& s, const StressBlockCall& call) {
  const BeamRecord& r = s.ELREC.beam;
  const int l = call.element;
  const bool inactive = call.inactive;
  const bool dummy = call.dummy;
  if (call.state.size() != beam_state_bytes) throw std::invalid_argument("beam block: the state is not a beam's");
  BSTATE st;
  unpack(call.state.first<beam_state_bytes>(), st);
  static const Format number("(I5)");
  static const Format forces("(7X,I2,2X,2E10.3,3X,3(E11.4,4X))");
  static const Format plot_point("(2X,I2,2X,2E12.5,2X,3(E11.4,2X),2E12.5)");
  static const Format six("(6(E11.4,1X))");
  static const Format stress("(6X,I3,2X,2E10.3,F6.0,3X,3(E11.4,4X))");
  static const Format strain("(40X,2(E11.4,4X))");
  TextWriter& beamsf = s.result_unit(unit::BEAMSF);
  TextWriter& t6 = s.result_unit(unit::T6);

  // A dummy's record carries no section: its counts are kept within the state's tables.
  const std::int64_t layer_count = std::int64_t{r.NLAY[0]} + r.NLAY[1] + r.NLAY[2];
  const int layers = static_cast<int>(std::clamp<std::int64_t>(layer_count, 0, beam_layer_capacity));
  const float H = r.THZ[0] + r.THZ[1] + r.THZ[2];
  const int NG = dummy ? dummy_rows : r.NGPB;
  const int NPT = s.SIZES.IBMPT == 1 ? 1 : NG;
  // Print point p shows the states of its station (row) and lies there: with a single print point,
  // the station at mid-length.
  const auto row = [&](int p) { return result_row(s.SIZES.IBMPT, NG, p); };
  const auto distance = [&](int p) {
    return (s.INTRULE.XG5[static_cast<std::size_t>(NG - 1)][static_cast<std::size_t>(row(p) - 1)] + 1.0F) * r.XLEN /
           2.0F;
  };
  if (!inactive) substitute_end_forces(st, r.ITYPB, NPT);
  const bool forces_only = end_force_type(r.ITYPB);

  beamsf.write(number, {l});
  t6.write(number, {l});
  const bool strip = s.CONTROL.KBEAM == shell_strip_kernel;
  const int hoops = strip ? hoop_points(s, r) : 0;
  const int bottom = 2 * layers + 1;
  const int top = bottom + 1;
  for (int p = 1; p <= NPT; ++p) {
    const float sp = distance(p);
    float x = 0.0F;
    float y = 0.0F;
    COORD(sp, 0.0F, r.COSA, r.SINA, r.XI, r.YI, x, y);
    const float M = inactive ? 0.0F : st.sfor(1, p);
    const float N = inactive ? 0.0F : st.sfor(2, p);
    const float Q = inactive ? 0.0F : st.sfor(3, p);
    beamsf.write(forces, {p, x, y, M, N, Q});
    float px = r.XOUT;
    float py = r.YOUT;
    BCORD(sp, 0.0F, r.COSA, r.SINA, r.XI, r.YI, x, y, px, py);
    t6.write(plot_point, {p, x, y, M, N, Q, px, py});
    if (inactive) {
      t6.write(six, {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F});
    } else {
      const int q = row(p);
      t6.write(six, {st.sptm(2, bottom, q), st.sptm(2, top, q), 100.0F * st.epsm(1, bottom, q),
                     100.0F * st.epsm(1, top, q), st.sptr(2, 1, q), st.sptr(2, 2, q)});
    }
    if (inactive || !strip) {
      t6.write(six, {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F});
    } else {
      // The hoop force and moment, the hoop stresses of the extreme fibres and of the hoop bars.
      const float rp = sp / r.XLEN;
      const auto hoop_stress = [&](int layer) {
        return along_strip(hoops, rp, [&](int q) { return st.sptr(5, q, layer); });
      };
      const int q = row(p);
      t6.write(six, {st.sfor(5, q), st.sfor(4, q), st.sptm(4, bottom, q), st.sptm(4, top, q), hoop_stress(3),
                     hoop_stress(4)});
    }
  }

  if (s.SIZES.NMATB != 0) {
    TextWriter& beamss = s.result_unit(unit::BEAMSS);
    beamss.write(number, {l});
    for (int p = 1; p <= NPT; ++p) {
      for (int j = 1; j <= 2; ++j) {
        float x = 0.0F;
        float y = 0.0F;
        COORD(distance(p), j == 1 ? -H / 2.0F : H / 2.0F, r.COSA, r.SINA, r.XI, r.YI, x, y);
        const int k = 2 * layers + j;
        const int q = row(p);
        const auto value = [&](float v) { return forces_only ? 0.0F : v; };
        beamss.write(stress, {j, x, y, value(st.sptm(1, k, q)), value(st.sptm(2, k, q)), value(st.sptm(3, k, q)),
                              value(st.sptm(4, k, q))});
        beamss.write(strain, {value(st.epsm(1, k, q)), value(st.epsm(2, k, q))});
      }
    }
  }

  if (s.SIZES.NMATR != 0 && r.BARSW != -1.0F) {
    TextWriter& rbarss = s.result_unit(unit::RBARSS);
    rbarss.write(number, {l});
    const int bars = std::clamp(r.NBAR, 0, beam_bar_capacity);
    const bool curve = r.IBAR >= 1 && r.IBAR <= material_capacity;
    const auto at_bar = [&](int j, int p, float& x, float& y) {
      const float t = curve ? s.MATTAB.CURV[r.IBAR][static_cast<std::size_t>(j - 1)][0] : 0.0F;
      COORD(distance(p), t, r.COSA, r.SINA, r.XI, r.YI, x, y);
    };
    for (int p = 1; p <= NPT; ++p) {
      // A shell strip prints its two meridional bar layers, then its two hoop-bar layers along the
      // strip.
      for (int j = 1; j <= (strip ? 2 : bars); ++j) {
        float x = 0.0F;
        float y = 0.0F;
        at_bar(j, p, x, y);
        const int q = row(p);
        rbarss.write(stress, {j, x, y, st.sptr(1, j, q), st.sptr(2, j, q), st.sptr(3, j, q)});
        rbarss.write(strain, {st.epsr(1, j, q), st.epsr(2, j, q)});
      }
      if (!strip) continue;
      const float rp = distance(p) / r.XLEN;
      for (int j = 3; j <= 4; ++j) {
        float x = 0.0F;
        float y = 0.0F;
        at_bar(j, p, x, y);
        const float flag = along_strip(hoops, rp, [&](int q) { return st.sptr(4, q, j); });
        const float sigma = along_strip(hoops, rp, [&](int q) { return st.sptr(5, q, j); });
        const float strain_value = along_strip(hoops, rp, [&](int q) { return st.epsr(3, q, j); });
        rbarss.write(stress, {j, x, y, flag, sigma, 0.0F});
        rbarss.write(strain, {strain_value, 0.0F});
      }
    }
  }
}

void beam_history(Solver& s, const StressBlockCall& call) {
  static const Format values("(20X,6E11.4)");
  static const Format empty_lines("(/,/)");
  TextWriter& out = s.THSTR;
  if (call.inactive) {
    out.write(values, {0.0F, 0.0F, 0.0F, 0.0F, 0.0F});
    out.write(values, {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F});
    out.write(empty_lines, {});
    return;
  }
  if (call.state.size() != beam_state_bytes) throw std::invalid_argument("beam history: the state is not a beam's");
  const BeamRecord& r = s.ELREC.beam;
  BSTATE st;
  unpack(call.state.first<beam_state_bytes>(), st);
  // The first print point, with the values of the result files: the end forces of the force-only
  // types in place, no fibre values for them, the point states of its station.
  const int NPT = s.SIZES.IBMPT == 1 ? 1 : r.NGPB;
  const int q = result_row(s.SIZES.IBMPT, r.NGPB, 1);
  substitute_end_forces(st, r.ITYPB, NPT);
  const bool forces_only = end_force_type(r.ITYPB);
  const auto value = [&](float v) { return forces_only ? 0.0F : v; };
  const std::int64_t layer_count = std::int64_t{r.NLAY[0]} + r.NLAY[1] + r.NLAY[2];
  const int layers = static_cast<int>(std::clamp<std::int64_t>(layer_count, 0, beam_layer_capacity));
  const int bottom = 2 * layers + 1;
  const int top = bottom + 1;
  out.write(values,
            {st.sfor(2, 1), st.sfor(3, 1), st.sfor(1, 1), value(st.epsm(1, top, q)), value(st.sptm(2, top, q))});
  out.write(values, {st.epsr(1, 2, q), st.sptr(2, 2, q), st.epsr(1, 1, q), st.sptr(2, 1, q),
                     value(st.epsm(1, bottom, q)), value(st.sptm(2, bottom, q))});
  out.write(empty_lines, {});
}

}  // namespace kolv
