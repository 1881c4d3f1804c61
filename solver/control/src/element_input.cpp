// The element input: edge-load rows, the elements of the three kinds, the activity rows, MBAND and
// the material tables.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "element_input_steps.hpp"
#include "kolv/format.hpp"

namespace kolv {

namespace element_input {

namespace {

// Reads the element part of the input in the fixed order of its records: edge loads, continuum
// elements, beams, trusses, activity rows, then material tables and curves. RELEM drives the
// sequence and hands the arrays to the element readers through one Model. The element records come
// before the materials they name, so the joint materials are checked only at the end. While
// elements are read, MBAND holds the largest equation spread; it becomes the band width once all
// are in. Counts and numbers are checked before they size or index a table, and a bad one ends in
// error_stop.
const std::string input_file_error = " ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT";

[[noreturn]] void input_detail_error(Solver& s, const std::string& detail) {
  error_stop(s, {input_file_error, " " + detail});
}

// A count that sizes a table must stay within it.
void check_count(Solver& s, const char* name, int count, int capacity) {
  // Only the upper limit is tested. Callers treat a negative count as none, through std::max or a
  // loop that never starts.
  if (count <= capacity) return;
  input_detail_error(s, std::string(name) + " = " + std::to_string(count) + " IS ABOVE " + std::to_string(capacity));
}

std::string numbered(const char* what, int k) { return std::string(what) + " " + std::to_string(k); }

void read_edge_load_rows(Solver& s) {
  EDGELD& table = s.EDGELD;
  check_count(s, "NUMEST", table.NUMEST, edge_load_capacity);
  // The assignment also clears rows left from an earlier input.
  table.rows.assign(static_cast<std::size_t>(std::max(table.NUMEST, 0)), {});
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const ReadResult result = read_free(s.KVQ7DT, std::span<float>(table.rows[r]));
    if (!result) input_error(s, numbered("EDGE-LOAD ROW", static_cast<int>(r + 1)), result);
  }
}

// Values 1 to 7 and 8 to 11 of a material's row in two records, with the pore-water factor after
// them when pore_water_of (WTAB) is given. Returns the material number.
int read_material(Solver& s, const char* what, int k, NumberedTable<MaterialRow>& table, float* pore_water_of) {
  int number = 0;
  std::array<float, material_values> v{};
  float pore_water = 0.0F;
  read_input(s, numbered(what, k) + ", RECORD 1", {&number, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]});
  // The number comes from the input and indexes both the material table and WTAB, so it must be
  // checked before the second record is stored.
  if (number < 1 || number > material_capacity) {
    input_detail_error(s, numbered(what, k) + ": NUMBER " + std::to_string(number) + " IS NOT IN 1 TO " +
                              std::to_string(material_capacity));
  }
  // The second record has a fifth value only for continuum materials; beam and bar materials pass
  // null and have four.
  if (pore_water_of != nullptr) {
    read_input(s, numbered(what, k) + ", RECORD 2", {&v[7], &v[8], &v[9], &v[10], &pore_water});
    pore_water_of[number] = pore_water;
  } else {
    read_input(s, numbered(what, k) + ", RECORD 2", {&v[7], &v[8], &v[9], &v[10]});
  }
  // A material number given twice keeps the values of its last record.
  table[number] = v;
  return number;
}

void read_materials(Solver& s) {
  SIZES& z = s.SIZES;
  MATTAB& t = s.MATTAB;
  check_count(s, "NMATC", z.NMATC, material_capacity);
  std::vector<int> numbers;
  for (int k = 1; k <= z.NMATC; ++k) {
    // The numbers are kept in record order because the joint curves carry none of their own.
    numbers.push_back(read_material(s, "CONTINUUM MATERIAL", k, t.CMAT, s.WTAB.data()));
  }
  // The joint curves follow the materials in the order of their records: each belongs to the
  // material of that record.
  for (int k = 1; k <= z.NMATC; ++k) {
    // If the records name materials 4, 2, 7, the second joint curve goes to material 2.
    auto& curve = t.JCUR[numbers[static_cast<std::size_t>(k - 1)]];
    const ReadResult result = read_free(s.KVQ7DT, std::span<float>(curve));
    if (!result) input_error(s, numbered("JOINT CURVE", k), result);
  }

  check_count(s, "NMATB", z.NMATB, material_capacity);
  check_count(s, "NMATR", z.NMATR, material_capacity);
  for (int k = 1; k <= z.NMATB; ++k) read_material(s, "BEAM MATERIAL", k, t.BMAT, nullptr);
  for (int k = 1; k <= z.NMATR; ++k) read_material(s, "BAR MATERIAL", k, t.RMAT, nullptr);
  // Point curves are read only when there are bar materials; without them NCURV is not looked at.
  if (z.NMATR < 1) return;

  check_count(s, "NCURV", z.NCURV, material_capacity);
  for (int c = 1; c <= z.NCURV; ++c) {
    int points = 0;
    read_input(s, numbered("POINT CURVE", c), {&points});
    // A negative count is a curve without points: none follows.
    if (points > curve_point_capacity) {
      input_detail_error(s, numbered("POINT CURVE", c) + " HAS " + std::to_string(points) + " POINTS (AT MOST " +
                                std::to_string(curve_point_capacity) + ")");
    }
    PointCurve& curve = t.CURV[c];
    // Only the first points entries of the curve are written; the others keep what they held.
    for (int p = 1; p <= points; ++p) {
      auto& point = curve[static_cast<std::size_t>(p - 1)];
      read_input(s, numbered("POINT CURVE", c) + ", " + numbered("POINT", p), {&point[0], &point[1]});
    }
  }
}

void report_band_width(Solver& s) {
  static const Format console_lines("(/,' RELEM:        ',/,' MBAND        =',I13)");
  static const Format trace_lines("(/,' RELEM:     ',/,' MBAND     =',I13,/)");
  const FormatItem band[] = {s.SIZES.MBAND};
  for (const std::string& line : format_records(console_lines, band)) s.console.line(line);
  // The console gets the band width at any debug level, the trace file only from level 1 and when
  // open.
  if (s.debug.DBGLEV >= 1 && s.trace.is_open()) s.trace.write(trace_lines, band);
}

}  // namespace

void element_error(Solver& s, int element, const std::string& detail) {
  input_detail_error(s, "ELEMENT " + std::to_string(element) + ": " + detail);
}

void check_element_number(Solver& s, int e, int NEL) {
  // A dummy element carries its number negated, so both signs are accepted.
  if (NEL == e || NEL == -e) return;
  input_detail_error(s, "THE RECORD OF ELEMENT " + std::to_string(e) + " HAS THE NUMBER " + std::to_string(NEL));
}

void check_node(const Model& m, int e, std::int32_t node, bool zero_allowed) {
  if ((node >= 1 && node <= m.NUMNP) || (zero_allowed && node == 0)) return;
  element_error(m.s, e, "NODE " + std::to_string(node) + " IS NOT IN 1 TO " + std::to_string(m.NUMNP));
}

void check_table_number(Solver& s, int e, const char* what, std::int32_t number, bool zero_allowed) {
  if ((number >= 1 && number <= material_capacity) || (zero_allowed && number == 0)) return;
  element_error(s, e, std::string(what) + " " + std::to_string(number) + " IS NOT IN " + (zero_allowed ? "0" : "1") +
                          " TO " + std::to_string(material_capacity));
}

void check_finite(Solver& s, int e, std::initializer_list<float> values) {
  if (std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) return;
  element_error(s, e, "A VALUE OF ITS RECORD IS NOT FINITE");
}

void widen_band(Solver& s, std::span<const std::int32_t> LM) {
  // The value only grows here, which is why RELEM sets it to 0 before the first element.
  s.SIZES.MBAND = std::max(s.SIZES.MBAND, equation_spread(LM));
}

void profile_factors(const Solver& s, float mean_y, float& YFRX, float& YFRY) {
  GET_YFRX(s.CONTROL, mean_y, YFRX);
  GET_YFRY(s.CONTROL, mean_y, YFRY);
}

}  // namespace element_input

// Zero stands for a freedom without an equation and is left out: 3, 0, 10, 7 give 10 - 3 = 7. With
// no nonzero number, or just one, the spread is 0.
int equation_spread(std::span<const std::int32_t> LM) {
  bool any = false;
  std::int32_t low = 0;
  std::int32_t high = 0;
  for (const std::int32_t e : LM) {
    if (e == 0) continue;
    // The first nonzero number sets both ends; comparing it with the initial 0 would make the
    // spread too large.
    low = any ? std::min(low, e) : e;
    high = any ? std::max(high, e) : e;
    any = true;
  }
  return high - low;
}

void RELEM(Solver& s, int NUMNP, int NUMEL, std::span<const std::int32_t> ID, std::span<std::int32_t> ITYPE,
           std::span<std::int32_t> NAC, std::span<std::int32_t> NDAC, std::span<std::int32_t> IHIS,
           std::span<const float> X, std::span<const float> Y) {
  using namespace element_input;
  const SIZES& z = s.SIZES;
  for (const auto& [name, count] : {std::pair{"NCONT", z.NCONT}, {"NBEAM", z.NBEAM}, {"NTRUSS", z.NTRUSS}}) {
    // Negative counts are refused first, as two wrong counts could otherwise still add up to
    // NUMEL.
    if (count < 0) input_detail_error(s, "CONTROL DATA: " + std::string(name) + " = " + std::to_string(count) + " IS NEGATIVE");
  }
  // The sum is formed in 64 bits so that large counts cannot overflow. Once it matches, NUMEL is
  // not negative and can be cast to an unsigned size.
  if (std::int64_t{NUMEL} != std::int64_t{z.NCONT} + z.NBEAM + z.NTRUSS) {
    throw std::invalid_argument("RELEM: NUMEL is not NCONT + NBEAM + NTRUSS");
  }
  const auto elements = static_cast<std::size_t>(NUMEL);
  const auto nodes = static_cast<std::size_t>(std::max(NUMNP, 0));
  // ID needs five entries per node, one for each freedom that Model::id can ask for.
  if (ID.size() < 5 * nodes || X.size() < nodes || Y.size() < nodes || ITYPE.size() < elements ||
      NAC.size() < elements || NDAC.size() < elements || IHIS.size() < elements) {
    throw std::out_of_range("RELEM: arrays shorter than NUMNP and NUMEL");
  }
  Model m{s, NUMNP, NUMEL, {ID, "ID"}, {ITYPE, "ITYPE"}, {X, "X"}, {Y, "Y"}};
  s.T9.rewind();
  s.SIZES.MBAND = 0;
  read_edge_load_rows(s);
  read_continuum_elements(m);
  read_beams(m);
  read_trusses(m);

  // Defaults go to every element before the activity rows replace some of them. ITYPE must be
  // filled by then, since its sign separates real elements from dummies.
  for (std::size_t k = 0; k < elements; ++k) {
    IHIS[k] = 0;
    NDAC[k] = default_removal_step;
    // ADFLG counts an element as present while NAC <= KSTEP < NDAC, so a real element with 0 is
    // there from the start.
    NAC[k] = ITYPE[k] >= 1 ? 0 : dummy_activation_step;
  }
  for (int row = 1; row <= s.CONTROL.ISTAGE; ++row) {
    int n = 0;
    int activation = 0;
    int removal = 0;
    int history = 0;
    read_input(s, numbered("ACTIVITY ROW", row), {&n, &activation, &removal, &history});
    if (n < 1 || n > NUMEL) {
      input_detail_error(s, numbered("ACTIVITY ROW", row) + ": ELEMENT " + std::to_string(n) + " IS NOT IN 1 TO " +
                                std::to_string(NUMEL));
    }
    const auto k = static_cast<std::size_t>(n - 1);
    // A later row for the same element replaces the earlier one.
    NAC[k] = activation;
    NDAC[k] = removal;
    IHIS[k] = history;
  }

  // A spread counts the steps between two equations, a width counts both ends: a spread of 7 gives
  // MBAND = 8. This must follow the last element and come before the report.
  s.SIZES.MBAND += 1;
  report_band_width(s);
  read_materials(s);
  check_joint_materials(m);
}

}  // namespace kolv
