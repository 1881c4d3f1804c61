// The history files of the output steps: the states of the history elements ("..\THSTR.DAT",
// PTHSTR) and the displacements of the history nodes ("..\THDIS.DAT", PTHDIS). Their records come
// from the writers of the print-step files.

#include <string>

#include "kolv/format.hpp"
#include "solver/solver.hpp"
#include "solver/stress_output.hpp"

namespace kolv {

void PTHSTR(Solver& s, std::span<const std::int32_t> ITYPE, int NUMEL, std::span<const std::int32_t> NAC,
            std::span<const std::int32_t> NDAC, int ISTAGE) {
  static const Format element_position("(I10)");
  const SUBINC& u = s.SUBINC;
  TextWriter& out = s.THSTR;
  out.write_free({static_cast<float>(s.STEPVAR.KSTEP - 1)});
  std::size_t p = 0;
  const auto listed = static_cast<std::size_t>(u.NHS);
  if (listed == 0) return;
  visit_element_results(s, ITYPE, NUMEL, NAC, NDAC, ISTAGE, {}, {}, [&](int kind, const StressBlockCall& call) {
    if (call.element != u.IHS[p]) return true;
    out.write(element_position, {call.element});
    (*s.packages.history_of_kind(kind))(s, call);
    return ++p < listed;
  });
}

void PTHDIS(Solver& s, std::span<const std::int32_t> ID, std::span<const float> TU, int /*NEQ*/, int NUMNP, int KSTEP,
            int JRENUM, std::span<const std::int32_t> JNT) {
  TextWriter& out = s.THDIS;
  out.write_free({static_cast<float>(KSTEP)});
  for (const int i : s.SUBINC.IHD) write_node_displacement(s, out, i, ID, TU, NUMNP, JRENUM, JNT);
}

}  // namespace kolv
