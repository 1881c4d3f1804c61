// The main program: four cases of the cylinder under a ring load into "Result.dat" and the curves.
#include <array>
#include <exception>
#include <new>
#include <ostream>
#include <string_view>

#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/text_writer.hpp"
#include "reference/ringcalc.hpp"

namespace kolv {

namespace {

// The data of the example (tonne and metre; moments in tonne-metre per radian).
constexpr float R = 3.0f;         // cylinder radius
constexpr float t = 0.3f;         // wall thickness
constexpr float Ec = 2100000.0f;  // Young's modulus of the concrete
constexpr float Es = 2.1e7f;      // Young's modulus of the bars
constexpr float As = 0.00565f;    // area of the axial bars, per layer
constexpr float c = 0.07f;        // wall surface to axial bars
constexpr float Ah = 0.00157f;    // area of the hoop bars
constexpr float P = 60.0f;        // ring load per radian

struct CylinderCase {
  std::array<std::string_view, 2> titles;  // an empty second title: one title record
  float nu;                                // Poisson's ratio of the concrete
  bool hoop_bars;                          // the hoop bars stiffen the ring (k)
  bool axial_bars;                         // the axial bars stiffen the wall in bending (D)
};

constexpr std::array<CylinderCase, 4> cases = {{
    {{" 1. Plain Concrete with No Rebar", ""}, 0.15f, false, false},
    {{" 2. Concrete with Hoop Rebar", ""}, 0.15f, true, false},
    {{" 3. Concrete with Axial & Hoop Rebar (Vc = 0.15)", "    This is Approximate Closed-Form Solution"},
     0.15f, true, true},
    {{" 4. Concrete with Axial & Hoop Rebar (Vc = 0.0)", "    This is Exact Closed-Form Solution"},
     0.0f, true, true},
}};

// Flexural rigidity of the wall per radian, with the two layers of axial bars when present.
float flexural_rigidity(const CylinderCase& cyl) {
  const double nu = cyl.nu;
  const float EP = static_cast<float>(Ec / (1.0 - nu * nu));
  const double wall = static_cast<double>(EP) * R * t * t * t / 12.0;
  if (!cyl.axial_bars) return static_cast<float>(wall);
  const double lever = static_cast<double>(t) / 2.0 - c;
  return static_cast<float>(2.0 * As * Es * lever * lever + wall);
}

// Foundation modulus per radian: the ring stiffness of the wall, with the hoop bars when present.
float foundation_modulus(const CylinderCase& cyl) {
  const double wall = static_cast<double>(Ec) * t / R;
  if (!cyl.hoop_bars) return static_cast<float>(wall);
  return static_cast<float>(2.0 * Es * Ah / R + wall);
}

}  // namespace

void write_reference_results() {
  static const Format result_record("(4X,' Umax =',F8.5,' mm',3X,' Mmax =',F10.5,' t-m/rad')");
  TextWriter result_file(map_file_name("Result.dat"));
  int n = 0;
  for (const CylinderCase& cyl : cases) {
    ++n;
    const float D = flexural_rigidity(cyl);
    const float k = foundation_modulus(cyl);
    const float beta = BETAF(D, k);
    const float Umax = static_cast<float>(static_cast<double>(beta) * P / (2.0 * k));
    const float Mmax = static_cast<float>(P / (4.0 * beta));
    for (std::string_view title : cyl.titles) {
      if (!title.empty()) result_file.write_free({title});
    }
    result_file.write(result_record, {-1000.0 * Umax, -static_cast<double>(Mmax)});
    WCURV(beta, Umax, Mmax, n);
  }
  result_file.close();
}

int ringcalc_main(std::ostream& err) {
  try {
    write_reference_results();
    return 0;
  } catch (const FileError& e) {
    err << " ERROR IN FILE ACCESS\n " << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    err << " NOT ENOUGH MEMORY\n";
  } catch (const std::exception& e) {
    err << " INTERNAL ERROR: " << e.what() << '\n';
  }
  err << StopError(1).what() << '\n';
  return exit_status_of(1);
}

}  // namespace kolv
