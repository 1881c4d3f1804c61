// SPRINT, the frame of the stress output of a print step, and the plotting coordinates of beam
// points and truss ends.

#include "solver/stress_output.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kolv/format.hpp"
#include "solver/codes.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// Prints the headings of a print step for the element kinds the model has, then walks the elements
// in number order and hands the saved state and fixed record of each to the stress block of its
// kind. visit_element_results does the walk and lets its visitor end it early. Both record files
// are rewound once and then read forward, so their records must lie in element order. The
// coordinate routines at the end are plain geometry and touch no solver state.
const Format form_feed("(A1)");

void write_form_feed(Solver& s, int channel) { s.result_unit(channel).write(form_feed, {"\f"}); }

// n blank free-format records of a text of four blanks, as the plotting files begin their blocks.
void blank_records(Solver& s, int channel, int n) {
  for (int i = 0; i < n; ++i) s.result_unit(channel).write_free({"    "});
}

void continuum_headings(Solver& s, float step) {
  static const Format title("(/,'  Stress/strain in continuum element',/,2X,'At load step = ',F10.0,/)");
  static const Format columns(
      "(/,/,' Elem Point Yield     Sxx            Syy','            Sxy            Szz     F.S.',/,"
      "'  No   No   Flag      Exx            Eyy','            Exy',/)");
  for (int channel : {unit::CONTSS, unit::CONTSSN}) {
    write_form_feed(s, channel);
    s.result_unit(channel).write(title, {step});
    s.result_unit(channel).write(columns, {});
  }
}

void beam_headings(Solver& s, int n) {
  static const Format plot_step("(2X,'At load step = ',F10.0)");
  static const Format forces(
      "(' Section forces in beam elements at load step = ',I5,/,/,/,' Elem Point     Coordinates          Bending"
      "      Thrust','          Shear',/,'  No   No       x         y          Moment       ',/)");
  static const Format main_body("(' Stress/strain in main-body of beam at load step = ',I5,/,/)");
  static const Format main_body_columns(
      "(' Elem Point     Coordinates     Yield     Sxx            Sxy','            Szz',/,"
      "'  No   No       x         y     Flag      Exx            Exy ',/)");
  static const Format bars("(' Stress/strain in reinforcing bar of beam at load step = ',I5,/,/)");
  static const Format bar_columns(
      "(' Elem Point     Coordinates     Yield     Sxx (Szz)      Sxy ',/,"
      "'  No   No       x         y     Flag      Exx (Ezz)      Exy ',/)");
  write_form_feed(s, unit::BEAMSF);
  blank_records(s, unit::T6, 3);
  s.result_unit(unit::T6).write(plot_step, {static_cast<float>(n)});
  blank_records(s, unit::T6, 6);
  s.result_unit(unit::BEAMSF).write(forces, {n});
  // The headings for the main body and for the bars depend on their own counts, so a model without
  // bars gets no form feed or empty table on RBARSS.
  if (s.SIZES.NMATB > 0) {
    write_form_feed(s, unit::BEAMSS);
    s.result_unit(unit::BEAMSS).write(main_body, {n});
    s.result_unit(unit::BEAMSS).write(main_body_columns, {});
  }
  if (s.SIZES.NMATR > 0) {
    write_form_feed(s, unit::RBARSS);
    s.result_unit(unit::RBARSS).write(bars, {n});
    s.result_unit(unit::RBARSS).write(bar_columns, {});
  }
}

void truss_headings(Solver& s, int n) {
  static const Format plot_step("(2X,'At load step = ',F10.0)");
  static const Format title("(/,/,' Stress/strain in truss element at load step = ',I5,/,/)");
  static const Format columns("(/,/,' Element   Status        Sxx             Exx ',/,' Number    Number        "
                              "                    ',/)");
  blank_records(s, unit::T66, 3);
  s.result_unit(unit::T66).write(plot_step, {static_cast<float>(n)});
  blank_records(s, unit::T66, 6);
  write_form_feed(s, unit::TRUSS);
  s.result_unit(unit::TRUSS).write(title, {n});
  s.result_unit(unit::TRUSS).write(columns, {});
}

// Reads the element's fixed record into the buffer of its kind.
bool read_fixed_record(Solver& s, RecordFile& t9, int kind) {
  switch (kind) {
    case 1: return read_element_record(t9, s.ELREC.continuum);
    case 2: return read_element_record(t9, s.ELREC.beam);
    case 3: return read_element_record(t9, s.ELREC.truss);
    default: return false;
  }
}

[[noreturn]] void records_missing(Solver& s, int element) {
  error_stop(s, {" STRESS OUTPUT: THE RECORDS OF ELEMENT " + std::to_string(element),
                 " ARE MISSING IN T9.TMP OR IN THE STATE FILE"});
}

}  // namespace

// The sign of the kind is dropped because a dummy element, with a negative kind, has a record as
// long as a real one. A result of 0 means that the kind has no records.
std::size_t state_record_bytes(int kind) {
  switch (kind < 0 ? -kind : kind) {
    case 1: return 936;
    case 2: return 16388;
    case 3: return 200;
    default: return 0;
  }
}

void visit_element_results(Solver& s, LogicalArray<const std::int32_t> ITYPE, int NUMEL,
                           LogicalArray<const std::int32_t> NAC, LogicalArray<const std::int32_t> NDAC, int ISTAGE,
                           std::span<const float> X, std::span<const float> Y, const ElementResultVisitor& visit) {
  RecordFile& t9 = s.scratch_unit(s.SIZES.IU9);
  RecordFile& states = s.scratch_unit(s.SIZES.IU11);
  t9.rewind();
  states.rewind();
  const int n = s.STEPVAR.KSTEP - 1;
  // One buffer serves the whole walk. It has the size of a beam record, the longest of the three,
  // so the shorter images fit in its front part.
  std::vector<std::byte> state(state_record_bytes(2));
  for (int l = 1; l <= NUMEL; ++l) {
    const int kind = ITYPE(l) < 0 ? -ITYPE(l) : ITYPE(l);
    const std::span<std::byte> image(state.data(), state_record_bytes(kind));
    if (image.empty()) continue;  // no other kind has records
    // Both records are read even for dummy and inactive elements. Leaving one out would shift the
    // files against the element numbers, and later elements would get the data of their
    // neighbours.
    if (!states.read(image) || !read_fixed_record(s, t9, kind)) records_missing(s, l);
    StressBlockCall call;
    call.element = l;
    call.step = n;
    call.dummy = ITYPE(l) < 1;
    // With staging on, an element is active from step NAC up to but not including NDAC: NAC 3 and
    // NDAC 7 make it active in steps 3 to 6. With ISTAGE 0 only dummies are inactive.
    call.inactive = call.dummy || (ISTAGE != 0 && (n < NAC(l) || n >= NDAC(l)));
    call.state = image;
    call.X = X;
    call.Y = Y;
    // The next turn overwrites the state buffer, and the ELREC buffer too if the kind is the same,
    // so a visitor must copy what it needs for longer than this call.
    if (!visit(kind, call)) return;
  }
}

void SPRINT(Solver& s, std::span<const std::int32_t> ITYPE, int NUMEL, std::span<const std::int32_t> NAC,
            std::span<const std::int32_t> NDAC, int ISTAGE, std::span<const float> X, std::span<const float> Y) {
  if (s.STEPVAR.KOUT != 0) return;
  // The step printed is the one before KSTEP; visit_element_results derives the same number for
  // its activity test, so the two must change together.
  const int n = s.STEPVAR.KSTEP - 1;
  if (s.SIZES.NCONT > 0) continuum_headings(s, static_cast<float>(n));
  if (s.SIZES.NBEAM > 0) beam_headings(s, n);
  if (s.SIZES.NTRUSS > 0) truss_headings(s, n);

  visit_element_results(s, ITYPE, NUMEL, NAC, NDAC, ISTAGE, X, Y, [&s](int kind, const StressBlockCall& call) {
    (*s.packages.block_of_kind(kind))(s, call);
    // Returning true keeps the walk going to the last element.
    return true;
  });
}

// Turns the local point (S, T) by the angle with cosine C and sine SN, then shifts it to the
// origin X0, Y0. With S 2, T 1, C 0, SN 1 and the origin (10, 5) the result is X 9, Y 7.
void COORD(float S, float T, float C, float SN, float X0, float Y0, float& X, float& Y) {
  X = S * C - T * SN + X0;
  Y = S * SN + T * C + Y0;
}

void BCORD(float S, float T, float C, float SN, float X0, float Y0, float& X, float& Y, float& PX, float& PY) {
  COORD(S, T, C, SN, X0, Y0, X, Y);
  // A value of 1.0e30 or more in either coordinate asks for a default. The formulas are those of
  // COORD with T = -1, which puts the point one unit off the axis at the same S.
  if (PX >= 1.0e30F || PY >= 1.0e30F) {
    PX = S * C + SN + X0;
    PY = S * SN - C + Y0;
  }
}

void TRCORD(LogicalArray<const float> X, LogicalArray<const float> Y, const std::int32_t (&NODES)[2], float& XI,
            float& YI, float& XIO, float& YIO, float& XJ, float& YJ, float& XJO, float& YJO) {
  XI = X(NODES[0]);
  YI = Y(NODES[0]);
  XJ = X(NODES[1]);
  YJ = Y(NODES[1]);
  const float dx = XJ - XI;
  const float dy = YJ - YI;
  const float d = std::sqrt(dx * dx + dy * dy);
  // Without length there is no direction: both factors become 0 and the offset points fall on the
  // nodes.
  const float cs = d > 0.0F ? dx / d : 0.0F;
  const float sn = d > 0.0F ? dy / d : 0.0F;
  // The offset (sn, -cs) is one unit long and at right angles to the truss. For ends at (0, 0) and
  // (3, 4), cs is 0.6 and sn is 0.8, so the first offset point is (0.8, -0.6).
  XIO = XI + sn;
  YIO = YI - cs;
  XJO = XJ + sn;
  YJO = YJ - cs;
}

}  // namespace kolv
