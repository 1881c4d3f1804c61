// The finiteness check of a beam's state: a kernel driven beyond the range of single precision
// ends the run before its values reach the state files and the result files.

#include "solver/beam_finiteness.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "kolv/format.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// Where a value of a part lies: nowhere in particular, in a section row (five values a row), or at
// a point of a section row (values per point, beam_points points a row).
enum class Held { whole, by_row, by_point };

// A part of the state: its name in the message, its values, how they are held and the factor of
// the value as a result file prints it.
struct StatePart {
  std::string_view name;
  std::span<const float> values;
  Held held;
  int per_entry;
  float printed_factor;
};

// The place of value i of a part, empty for a part held as a whole.
std::string location(const StatePart& part, std::size_t i) {
  static const Format row_text("(' at section row ',I1)");
  static const Format point_text("(' at section row ',I1,', point ',I2)");
  const int entry = static_cast<int>(i) / part.per_entry;
  switch (part.held) {
    case Held::by_row: return format_records(row_text, std::initializer_list<FormatItem>{entry + 1}).front();
    case Held::by_point:
      return format_records(point_text,
                            std::initializer_list<FormatItem>{entry / beam_points + 1, entry % beam_points + 1})
          .front();
    case Held::whole: break;
  }
  return {};
}

}  // namespace

void require_finite_beam_state(Solver& s, int NEL, const BSTATE& st) {
  const std::array<StatePart, 10> parts = {{
      {"Section forces", st.SFOR, Held::by_row, 5, 1.0F},
      {"End forces", st.EFOR, Held::whole, 1, 1.0F},
      {"Main-body stress", st.SPTM, Held::by_point, 5, 1.0F},
      // The plotting file prints the strains of the extreme fibres in per cent.
      {"Main-body strain", st.EPSM, Held::by_point, 3, 100.0F},
      {"Bar stress", st.SPTR, Held::by_point, 5, 1.0F},
      {"Bar strain", st.EPSR, Held::by_point, 3, 1.0F},
      {"Displacement", st.UTOT, Held::whole, 1, 1.0F},
      {"Condensed stiffness", st.KCOND, Held::whole, 1, 1.0F},
      {"Condensed force", st.FCOND, Held::whole, 1, 1.0F},
      {"Removal force", st.FREM, Held::whole, 1, 1.0F},
  }};
  for (const StatePart& part : parts) {
    for (std::size_t i = 0; i < part.values.size(); ++i) {
      if (std::isfinite(part.values[i] * part.printed_factor)) continue;
      // Two lines within the 60 columns of the message file.
      static const Format head("('0*** Error',1X,A,' not finite',/,' in beam element (',I5,')',A)");
      error_stop(s, format_records(head, std::initializer_list<FormatItem>{part.name, NEL, location(part, i)}));
    }
  }
}

}  // namespace kolv
