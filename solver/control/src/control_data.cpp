// The control records at the head of "KVQ7DT.DAT", the edition line and the title, and the
// integration-rule tables.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/status_files.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// The title is cut or padded to exactly this width, and DREAD adds 31 blanks to it for the 80
// columns of TITLE80 (49 + 31 = 80).
constexpr std::size_t title_columns = 49;

// The rules of one family: RULES[n-1] holds the points and weights of the n-point rule, ascending
// from -1, with the values stored to six decimals.
struct Rule {
  // A rule of fewer than five points names only its first entries; aggregate initialisation sets
  // the rest to zero.
  std::array<float, 5> x;
  // The weights of a rule add up to 2, the length of the interval from -1 to 1, except for what
  // the cut decimals lose: the three-point Gauss rule gives 0.555555 + 0.888888 + 0.555555 =
  // 1.999998.
  std::array<float, 5> w;
};
using Family = std::array<Rule, 5>;

// Gauss-Legendre, cut (not rounded) after the sixth decimal.
constexpr Family gauss_legendre = {{
    {{0.0F}, {2.0F}},
    {{-0.57735F, 0.57735F}, {1.0F, 1.0F}},
    {{-0.774596F, 0.0F, 0.774596F}, {0.555555F, 0.888888F, 0.555555F}},
    {{-0.861136F, -0.339981F, 0.339981F, 0.861136F}, {0.347854F, 0.652145F, 0.652145F, 0.347854F}},
    {{-0.906179F, -0.538469F, 0.0F, 0.538469F, 0.906179F},
     {0.236926F, 0.478628F, 0.568888F, 0.478628F, 0.236926F}},
}};

// Closed Newton-Cotes: trapezoid, Simpson, three-eighths and Boole rules.
constexpr Family newton_cotes = {{
    {{0.0F}, {2.0F}},
    {{-1.0F, 1.0F}, {1.0F, 1.0F}},
    {{-1.0F, 0.0F, 1.0F}, {0.333333F, 1.333333F, 0.333333F}},
    {{-1.0F, -0.333333F, 0.333333F, 1.0F}, {0.25F, 0.75F, 0.75F, 0.25F}},
    {{-1.0F, -0.5F, 0.0F, 0.5F, 1.0F}, {0.155556F, 0.711111F, 0.266667F, 0.711111F, 0.155556F}},
}};

// Midpoints of n equal layers, each of weight 2/n.
constexpr Family equal_layers = {{
    {{0.0F}, {2.0F}},
    {{-0.5F, 0.5F}, {1.0F, 1.0F}},
    {{-0.666667F, 0.0F, 0.666667F}, {0.666667F, 0.666667F, 0.666667F}},
    {{-0.75F, -0.25F, 0.25F, 0.75F}, {0.5F, 0.5F, 0.5F, 0.5F}},
    {{-0.8F, -0.4F, 0.0F, 0.4F, 0.8F}, {0.4F, 0.4F, 0.4F, 0.4F, 0.4F}},
}};

// A null result means an unknown selector, which SELINT takes as "leave the table as it is".
const Family* family_of(int selector) {
  switch (selector) {
    case 0: return &gauss_legendre;
    case 1: return &newton_cotes;
    case 2: return &equal_layers;
    default: return nullptr;
  }
}

// M is deduced from the target tables and must not exceed 5, the number of rules in a family and
// of entries in a rule.
template <std::size_t M>
void copy_rules(const Family& family, std::array<std::array<float, M>, M>& x,
                std::array<std::array<float, M>, M>& w) {
  // Row n - 1 takes the n-point rule, and its columns from n on are set to zero, so nothing of a
  // rule copied earlier stays behind. With M = 4, row 1 of the Gauss points becomes -0.57735,
  // 0.57735, 0, 0.
  for (std::size_t n = 1; n <= M; ++n) {
    for (std::size_t i = 0; i < M; ++i) {
      x[n - 1][i] = i < n ? family[n - 1].x[i] : 0.0F;
      w[n - 1][i] = i < n ? family[n - 1].w[i] : 0.0F;
    }
  }
}

// A count that sizes a table must stay within the table.
void check_capacity(Solver& s, std::string_view name, int count, int capacity) {
  // A count equal to the capacity still fits. Zero and negative counts pass too; DREAD then reads
  // no entries for them.
  if (count > capacity) {
    error_stop(s, {" ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT",
                   " CONTROL DATA: " + std::string(name) + " = " + std::to_string(count) + " IS ABOVE " +
                       std::to_string(capacity)});
  }
}

// One list of the control data (history elements, history nodes, print steps).
void read_list(Solver& s, std::string_view what, std::vector<int>& list, int count) {
  // The list gets its full length before the read, because the span handed to read_free is what
  // says how many values to take.
  list.assign(static_cast<std::size_t>(count), 0);
  const ReadResult result = read_free(s.KVQ7DT, std::span<int>(list));
  // No targets are passed on, which is how input_error recognises a list of integers.
  if (!result) input_error(s, what, result);
}

// A history list must name each entry once, ascending, within 1 to last: the history output walks
// the elements or nodes and the list together.
void check_history_list(Solver& s, std::string_view what, const std::vector<int>& list, int last,
                        std::string_view range) {
  // Comparing each entry with the one before it finds both duplicates and wrong order: 3, 7, 7
  // stops at entry 3, since 7 is not above 7. The first entry has only the range to meet.
  for (std::size_t k = 0; k < list.size(); ++k) {
    const int v = list[k];
    std::string fault;
    if (v < 1 || v > last) {
      fault = " IS NOT IN 1 TO " + std::to_string(last) + " (" + std::string(range) + ")";
    } else if (k > 0 && v <= list[k - 1]) {
      fault = " IS NOT ABOVE THE ENTRY BEFORE IT";
    } else {
      continue;
    }
    error_stop(s, {" ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT", " CONTROL DATA, " + std::string(what) + ":",
                   " ENTRY " + std::to_string(k + 1) + " = " + std::to_string(v) + fault});
  }
}

}  // namespace

// An edition without a line of its own gives an empty view, and DREAD then leaves the line out.
std::string_view edition_line(int edition) {
  switch (edition) {
    case 1: return " K O L V - Q7 (7.05)  Program is running - - - ";
    case 7: return " V E S K (7.05)      Program is running - - - ";
    case 8: return " V E S K plus (7.05) Program is running - - - ";
    default: return {};
  }
}

// The two selectors are independent: IRULEC chooses the family for XG4 and WG4, IRULEB the one for
// XG5 and WG5.
void SELINT(INTRULE& rules, int IRULEC, int IRULEB) {
  if (const Family* f = family_of(IRULEC)) copy_rules(*f, rules.XG4, rules.WG4);
  if (const Family* f = family_of(IRULEB)) copy_rules(*f, rules.XG5, rules.WG5);
}

// The reads follow the order of the records in the file. A record that depends on a flag or a
// count is read only when that value is positive, so moving, adding or dropping a read shifts
// every value after it. JRENUM, IHTAB, NHTAB and JMAX go back to the caller, the rest into the
// solver's own blocks.
void DREAD(Solver& s, int& JRENUM, int& IHTAB, int& NHTAB, int& JMAX) {
  kolv::SIZES& Z = s.SIZES;
  kolv::CONTROL& C = s.CONTROL;
  kolv::SUBINC& U = s.SUBINC;
  kolv::INTRULE& R = s.INTRULE;

  read_input(s, "CONTROL DATA, READ 1 (RUN CODE)", {&Z.IRUN});
  std::string title;
  // The title is taken as a whole line, blanks included, not value by value like the records
  // around it.
  if (!s.KVQ7DT.read_line(title)) {
    input_error(s, "CONTROL DATA, READ 2 (TITLE)", ReadResult{ReadStatus::end_of_file, 0, {}});
  }
  title.resize(title_columns, ' ');
  s.TITLES.TITLE49 = title;

  const FormatItem blank_line[] = {"   "};
  s.console.line(free_format_record(blank_line));
  if (const std::string_view line = edition_line(s.edition); !line.empty()) s.console.line(line);
  s.console.line(s.TITLES.TITLE49);
  s.TITLES.TITLE80 = s.TITLES.TITLE49 + std::string(31, ' ');

  int IRULEC = 0;
  int IRULEB = 0;
  read_input(s, "CONTROL DATA, READ 3",
             {&C.KTYPE, &C.KTYPEB, &C.KBEAM, &C.NSTEP, &C.NOUTI, &C.NFORMI, &IRULEC, &IRULEB});
  read_input(s, "CONTROL DATA, READ 4",
             {&C.NLOPT, &C.ISTAGE, &C.NREMIT, &C.NKOTYP, &IHTAB, &C.NITER, &C.ISCHEME, &C.TOL});
  read_input(s, "CONTROL DATA, READ 5",
             {&C.IRANGE, &s.EDGELD.NUMEST, &s.TEMPDAT.ITEMP, &NHTAB, &JMAX, &C.RELAX});
  read_input(s, "CONTROL DATA, READ 6", {&s.WTAB[0], &R.NCORN});

  // A step always runs at least one iteration; scheme -1 needs two.
  if (C.NITER < 1) C.NITER = 1;
  if (C.ISCHEME == -1 && C.NITER < 2) C.NITER = 2;

  if (C.IRANGE > 0) {
    read_input(s, "CONTROL DATA, STEP RANGE COUNT", {&C.NRANGE});
    // This check must come before the loop, which indexes RANGES up to NRANGE - 1.
    check_capacity(s, "NRANGE", C.NRANGE, range_capacity);
    for (int k = 0; k < C.NRANGE; ++k) {
      auto& range = C.RANGES[static_cast<std::size_t>(k)];
      read_input(s, "CONTROL DATA, STEP RANGE " + std::to_string(k + 1), {&range[0], &range[1]});
    }
  }

  SELINT(R, IRULEC, IRULEB);

  read_input(s, "CONTROL DATA, READ 7", {&Z.NUMNP, &Z.NTRUSS, &Z.NBEAM, &Z.NCONT, &Z.NMATB, &Z.NMATR});
  read_input(s, "CONTROL DATA, READ 8", {&Z.NMATC, &Z.NCURV, &Z.NLOAD, &Z.IBMPT, &JRENUM});
  read_input(s, "CONTROL DATA, READ 9", {&U.DEMAX, &U.NSUBMAX, &U.read9_third});
  read_input(s, "CONTROL DATA, READ 10", {&Z.NUMLH, &Z.NUMSP});

  // The presets stand when no profile record follows. With ICX at 0, GET_FR_XY uses GX0 alone, and
  // the profile itself gives 0 at any coordinate: V1 to V4 are zero, and X1 = 0 with X2 = 1 keeps
  // the interval from being empty.
  C.ICX = 0;
  C.XPROF = {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 1.0F};
  C.ICY = 0;
  C.YPROF = {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 1.0F};
  read_input(s, "CONTROL DATA, READ 11", {&Z.read11_first, &C.GX0, &C.GY0, &C.ICX, &C.ICY});
  if (C.ICX > 0) {
    auto& p = C.XPROF;
    read_input(s, "CONTROL DATA, X BODY-FORCE PROFILE", {&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]});
  }
  if (C.ICY > 0) {
    auto& p = C.YPROF;
    read_input(s, "CONTROL DATA, Y BODY-FORCE PROFILE", {&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]});
  }

  // IQUAD is 1 when there are nodes numbered above NCORN: NCORN 100 with NUMNP 130 gives 1, and
  // equal counts give 0.
  R.IQUAD = R.NCORN < Z.NUMNP ? 1 : 0;
  // The first term is widened so that the whole sum runs in 64 bits. Three counts that each fit an
  // int can exceed it together: 2000000000 + 1000000000 is above 2147483647.
  const std::int64_t elements = std::int64_t{Z.NBEAM} + Z.NCONT + Z.NTRUSS;
  if (elements > std::numeric_limits<int>::max()) {
    error_stop(s, {" ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT",
                   " CONTROL DATA: TOO MANY ELEMENTS (" + std::to_string(elements) + ")"});
  }
  // NUMEL must be set before the stress-history list is read, as it is the upper limit of that
  // list's entries.
  Z.NUMEL = static_cast<int>(elements);
  Z.IU9 = unit::T9;
  Z.IU15 = unit::T15;
  Z.IU10 = unit::T10;
  Z.IU11 = unit::T11;

  read_input(s, "CONTROL DATA, READ 12", {&U.INCOMP, &U.NHS, &U.NHD, &U.read12_fourth, &U.NPRT});
  check_capacity(s, "NHS", U.NHS, history_list_capacity);
  check_capacity(s, "NHD", U.NHD, history_list_capacity);
  check_capacity(s, "NPRT", U.NPRT, print_step_capacity);
  // The history file is opened only when the list has entries.
  if (U.NHS > 0) {
    s.THSTR.open(s.files, map_file_name("..\\THSTR.DAT"));
    read_list(s, "CONTROL DATA, STRESS-HISTORY ELEMENTS", U.IHS, U.NHS);
    check_history_list(s, "STRESS-HISTORY ELEMENTS", U.IHS, Z.NUMEL, "NUMEL");
  }
  if (U.NHD > 0) {
    s.THDIS.open(s.files, map_file_name("..\\THDIS.DAT"));
    read_list(s, "CONTROL DATA, HISTORY NODES", U.IHD, U.NHD);
    // The limit is NCORN and not NUMNP, so a node numbered above NCORN is refused even if it
    // exists.
    check_history_list(s, "HISTORY NODES", U.IHD, R.NCORN, "NCORN");
  }
  if (U.NPRT > 0) read_list(s, "CONTROL DATA, PRINT STEPS", U.IPRT, U.NPRT);
}

// The values are stored straight through the pointers in targets. The same list goes to
// input_error, which looks up there what type the failing value should have had.
void read_input(Solver& s, std::string_view what, std::initializer_list<ValueTarget> targets) {
  const std::span<const ValueTarget> list(targets.begin(), targets.size());
  const ReadResult result = read_free(s.KVQ7DT, list);
  if (!result) input_error(s, what, result, list);
}

void input_error(Solver& s, std::string_view what, const ReadResult& result,
                 std::span<const ValueTarget> targets) {
  std::string detail;
  if (result.status == ReadStatus::end_of_file) {
    detail = " THE FILE ENDS AFTER LINE " + std::to_string(s.KVQ7DT.record_number()) +
             (result.values_read == 0 ? ", BEFORE THE RECORD" : ", INSIDE THE RECORD");
  } else {
    // A read without targets is one of the integer lists.
    const bool integer = result.values_read < targets.size()
                             ? std::holds_alternative<int*>(targets[result.values_read])
                             : targets.empty();
    // values_read counts the good values, so it is also the zero-based index of the failing one:
    // after two good values the type comes from targets[2] and the message says VALUE 3.
    detail = " LINE " + std::to_string(s.KVQ7DT.record_number()) + ", VALUE " +
             std::to_string(result.values_read + 1) +
             (integer ? " IS NOT AN INTEGER: " : " IS NOT A NUMBER: ");
    // The value as far as it fits the 60 columns of the message file.
    detail += result.token.substr(0, message_columns > detail.size() ? message_columns - detail.size() : 0);
  }
  error_stop(s, {" ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT", " " + std::string(what), detail});
}

}  // namespace kolv
