// Beams and trusses: their records of "KVQ7DT.DAT", the values derived from them and their records of
// "T9.TMP".

#include <cmath>
#include <limits>
#include <string>

#include "element_input_steps.hpp"
#include "solver/codes.hpp"

namespace kolv::element_input {

namespace {

constexpr float not_given = 1.0E30F;   // a strength or buckling value that is never reached
constexpr float pi_of_bond = 3.14156F;  // the constant of the bond surface
constexpr float euler_factor = 9.869605F;
// Limits of a beam section.
constexpr int gauss_layer_capacity = 5;

// A count of the record within its bounds.
void check_count(Solver& s, int e, const std::string& what, int value, int low, int high) {
  if (value >= low && value <= high) return;
  element_error(s, e, what + " " + std::to_string(value) + " IS NOT IN " + std::to_string(low) + " TO " +
                          std::to_string(high));
}

// The section of a beam fits the beam state: 1 to 24 layers (two points each and the two extreme
// fibres in 50), at most 5 in a zone of Gauss points, 1 to 5 points along the axis, at most 5 bar
// layers (a count of 0 or below: no bars, as a negative point count of the section's curve gives),
// a material for every zone with layers and for the bars.
void check_beam_section(Solver& s, int e, const BeamRecord& r) {
  int layers = 0;
  for (std::size_t z = 0; z < 3; ++z) {
    const std::string zone = "ZONE " + std::to_string(z + 1);
    check_count(s, e, zone + " LAYERS", r.NLAY[z], 0, r.LAYMOD == 0 ? gauss_layer_capacity : beam_layer_capacity);
    layers += r.NLAY[z];
    check_table_number(s, e, "MATERIAL", r.MATZ[z], true);
    if (r.NLAY[z] > 0 && r.MATZ[z] == 0) element_error(s, e, zone + " HAS LAYERS BUT NO MATERIAL");
  }
  check_count(s, e, "LAYERS", layers, 1, beam_layer_capacity);
  check_count(s, e, "NGPB", r.NGPB, 1, beam_rows);
  check_count(s, e, "NBAR", r.NBAR, std::numeric_limits<int>::min(), curve_point_capacity);
  check_table_number(s, e, "BAR MATERIAL", r.MATR, r.NBAR <= 0);
  check_table_number(s, e, "POINT CURVE", r.IBAR, r.NBAR <= 0);
  // A link takes its stiffnesses from the material of zone 1.
  if (s.CONTROL.KBEAM == elastic_beam_kernel && r.ITYPB == link_type && r.MATZ[0] == 0) {
    element_error(s, e, "A LINK NEEDS THE MATERIAL OF ZONE 1");
  }
}

void read_beam(Model& m, int e) {
  Solver& s = m.s;
  BeamRecord& r = s.ELREC.beam;
  r = BeamRecord{};
  const std::string what = "BEAM " + std::to_string(e) + ", RECORD ";
  read_input(s, what + "1", {&r.NEL, &r.NODEI, &r.NODEJ, &r.IBAR, &r.NDOF9, &r.ITYPB, &r.NGPB, &r.LAYMOD});
  read_input(s, what + "2",
             {&r.NLAY[0], &r.MATZ[0], &r.NLAY[1], &r.MATZ[1], &r.NLAY[2], &r.MATZ[2], &r.NBAR, &r.MATR});
  read_input(s, what + "3", {&r.SWT, &r.YTOP, &r.THZ[0], &r.WZ[0], &r.THZ[1], &r.WZ[1], &r.THZ[2], &r.WZ[2]});
  int history = 0;
  read_input(s, what + "4", {&history, &r.SHRK, &r.BARSW, &r.XOUT, &r.YOUT});
  r.IHISB = static_cast<float>(history);
  auto& p = r.BPROP;
  read_input(s, what + "5", {&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6]});
  check_element_number(s, e, r.NEL);
  if (r.NEL < 1) {
    m.kind(e) = -2;
    write_element_record(s.T9, r);
    return;
  }

  check_node(m, e, r.NODEI, false);
  check_node(m, e, r.NODEJ, false);
  check_beam_section(s, e, r);

  const float xi = m.x(r.NODEI);
  const float xj = m.x(r.NODEJ);
  if (s.CONTROL.KBEAM == shell_strip_kernel) {
    // x is the radius: the self-weight of the strip and the share of node I.
    if (xi + xj == 0.0F) element_error(s, e, "A SHELL STRIP ON THE AXIS");
    r.SWT = r.SWT * 0.5F * r.THZ[0] * (xi + xj);
    r.FSW = (2.0F * xi + xj) * 0.33333334F / (xi + xj);
  }
  profile_factors(s, (m.y(r.NODEI) + m.y(r.NODEJ)) / 2.0F, r.YFRX, r.YFRY);
  for (float& width : r.WZ) {
    if (width == 0.0F) width = 1.0F;
  }
  m.kind(e) = 2;
  NEWCD(m.X, m.Y, m.NUMNP, r.NODEI, r.NODEJ, r.XLEN, r.COSA, r.SINA, r.XI, r.YI);
  if (r.XLEN == 0.0F) element_error(s, e, "NODES I AND J LIE AT ONE POINT");
  for (int k = 1; k <= 3; ++k) {
    r.LM[static_cast<std::size_t>(k - 1)] = m.id(r.NODEI, k);
    r.LM[static_cast<std::size_t>(k + 2)] = m.id(r.NODEJ, k);
  }
  widen_band(s, std::span<const std::int32_t>(r.LM).first(6));
  check_finite(s, e, {r.SWT, r.FSW, r.XLEN, r.COSA, r.SINA, r.YFRX, r.YFRY});
  write_element_record(s.T9, r);
}

// The host record of a truss end: the host continuum element and its eight nodes by position.
std::int32_t read_host(Model& m, int e, const char* end, std::array<std::int32_t, 8>& nodes) {
  Solver& s = m.s;
  std::int32_t host = 0;
  auto& n = nodes;
  read_input(s, "TRUSS " + std::to_string(e) + ", HOST OF END " + end,
             {&host, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7]});
  if (host < 0 || host > s.SIZES.NCONT) {
    element_error(s, e, "HOST ELEMENT " + std::to_string(host) + " IS NOT IN 0 TO " + std::to_string(s.SIZES.NCONT));
  }
  if (host > 0) {
    for (const std::int32_t node : n) check_node(m, e, node, true);
  }
  return host;
}

void read_truss(Model& m, int e) {
  Solver& s = m.s;
  TrussRecord& r = s.ELREC.truss;
  r = TrussRecord{};
  const std::string what = "TRUSS " + std::to_string(e) + ", RECORD ";
  read_input(s, what + "1", {&r.NEL, &r.NODEI, &r.NODEJ, &r.ME, &r.MS});
  read_input(s, what + "2", {&r.A, &r.WL, &r.E, &r.STRSI});
  read_input(s, what + "3", {&r.SIGYC, &r.SIGYT, &r.EPSILONF, &r.I, &r.YMAX});
  float Dslip = 0.0F;
  read_input(s, what + "4", {&r.Kslip, &r.Cmax, &r.Cres, &r.Umax, &r.Ures, &Dslip});
  check_element_number(s, e, r.NEL);
  r.EPSILONF = -r.EPSILONF;
  if (r.NEL < 1) {
    // A dummy truss has no host records.
    m.kind(e) = -3;
    write_element_record(s.T9, r);
    return;
  }

  check_node(m, e, r.NODEI, false);
  check_node(m, e, r.NODEJ, false);
  profile_factors(s, (m.y(r.NODEI) + m.y(r.NODEJ)) / 2.0F, r.YFRX, r.YFRY);
  std::array<std::int32_t, 8> hosts_I{};
  std::array<std::int32_t, 8> hosts_J{};
  r.IHOST1 = read_host(m, e, "I", hosts_I);
  r.IHOST2 = read_host(m, e, "J", hosts_J);
  // A truss without length has no direction.
  const float dx = m.x(r.NODEJ) - m.x(r.NODEI);
  const float dy = m.y(r.NODEJ) - m.y(r.NODEI);
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0F) element_error(s, e, "NODES I AND J LIE AT ONE POINT");
  if (r.IHOST1 > 0) FIND_NCOORD(s, m.X, m.Y, r.IHOST1, hosts_I, r.NODEI, r.SN1);
  if (r.IHOST2 > 0) FIND_NCOORD(s, m.X, m.Y, r.IHOST2, hosts_J, r.NODEJ, r.SN2);

  r.NONLIN = (r.SIGYC != 0.0F || r.SIGYT != 0.0F) && s.CONTROL.NLOPT != 0 && r.E != 0.0F ? 1 : 0;
  r.EPS0 = r.E != 0.0F ? r.STRSI / r.E : 0.0F;
  r.XL0 = length / (1.0F + r.EPS0);
  r.SLIPA = Dslip * pi_of_bond * r.XL0;

  if (r.NONLIN == 0) {
    r.EPSCR = r.SIGYC = r.EPSYC = r.SIGPB = r.XPB = not_given;
    r.SIGYT = r.EPSYT = -not_given;
  } else {
    r.EPSYC = r.SIGYC / r.E;
    r.SIGYT = -r.SIGYT;
    r.EPSYT = r.SIGYT / r.E;
    r.EPSCR = r.SIGPB = r.XPB = not_given;
    if (r.SIGYC != 0.0F && r.I != 0.0F) {
      r.EPSCR = euler_factor * r.E * r.I / (r.XL0 * r.XL0) / r.A / r.E;
      if (r.YMAX != 0.0F) LPOST(s);
    }
  }

  const int freedoms = r.MS != 0 ? slip_truss_freedoms : r.ME != 0 ? embedded_truss_freedoms : plain_truss_freedoms;
  m.kind(e) = 3;
  TRUSS_NDAT(r, m.ID, m.NUMNP, hosts_I, hosts_J);
  widen_band(s, std::span<const std::int32_t>(r.LM).first(static_cast<std::size_t>(freedoms)));
  check_finite(s, e, {r.EPSYC, r.SIGYT, r.EPSYT, r.EPSCR, r.SIGPB, r.XPB, r.EPS0, r.XL0, r.SLIPA, r.YFRX, r.YFRY});
  write_element_record(s.T9, r);
}

}  // namespace

void read_beams(Model& m) {
  const int first = m.s.SIZES.NCONT;
  for (int b = 1; b <= m.s.SIZES.NBEAM; ++b) read_beam(m, first + b);
}

void read_trusses(Model& m) {
  const int first = m.s.SIZES.NCONT + m.s.SIZES.NBEAM;
  for (int t = 1; t <= m.s.SIZES.NTRUSS; ++t) read_truss(m, first + t);
}

}  // namespace kolv::element_input
