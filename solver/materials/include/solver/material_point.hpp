#pragma once
// MATPC: the update of one material point of a continuum element (an integration point or a corner
// point): pore pressure from the water table, temperature strain, sub-increments of the strain
// increment, the stress-point update, and the initial-stress pass with its lateral stresses.

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/material_constants.hpp"
#include "solver/point_arrays.hpp"

namespace kolv {

// The words of a point record of a continuum element's state (9 single-precision words).
namespace point_word {
inline constexpr std::size_t YFLAG = 0;  // yield state minus 1: 0 elastic, 1 shear, 2 cut off in tension
inline constexpr std::size_t SXX = 1;    // total stresses, tension positive, the normal ones including
inline constexpr std::size_t SYY = 2;    // the pore pressure
inline constexpr std::size_t SXY = 3;
inline constexpr std::size_t SZZ = 4;
inline constexpr std::size_t TLIM = 5;   // tension limit
inline constexpr std::size_t PPORE = 8;  // pore pressure, 0 above the water table
}  // namespace point_word

// One material point of an element's state: its point record and its total strains (exx, eyy, gxy,
// ezz). The caller picks them from the element's state record; MATPC changes nothing else.
struct PointState {
  std::span<float, 9> record;
  std::span<float, 4> strain;
};

// Names a material point in a message: element NEL; K = 0 the integration point (I, J), K = 1 to 4
// the corner point K.
struct MaterialPointName {
  int NEL = 0;
  int K = 0;
  int I = 0;
  int J = 0;
};

// What MATPC reads of the analysis and of the pass, the same for every point of it.
struct MaterialPointSettings {
  int KTYPE = 0;            // analysis type: 0 plane strain, 1 axisymmetry, 2 plane stress, 3 uniaxial
  int NLOPT = 0;            // nonlinear option
  float water_level = 0.0F; // the water-table level (WTAB(1))
  float DEMAX = 0.0F;       // largest strain of a sub-increment
  int NSUBMAX = 0;          // largest number of sub-increments
  // The pass of step 1 of the initial-stress procedure (NKOTYP > 0), which takes the material as
  // elastic.
  bool weight_step = false;
  bool forming = false;     // the pass forms the stiffness (KFORM 0)
};

// What MATPC reads of the element.
struct MaterialPointInput {
  std::span<const float> material;  // the element's material row (CMAT row IMAT, 11 values)
  float pore_water_factor = 0.0F;   // WTAB(IMAT)
  float HVAL1 = 1.0F;               // first history value of the element at the current step
  float HVALO1 = 1.0F;              // the same at the previous step
  int ITER = 1;                     // iteration number within the step
  bool heated = false;              // ITEMP nonzero and the element has a temperature material
  float EPST0 = 0.0F;               // thermal strain of the heated element (TEMPGET)
  // The stiffness formed in this pass is kept for the later iterations of the step (scheme 0): a
  // point yielding in shear or cut off in tension gives it its elastic matrix, never softer than
  // its response to unloading.
  bool kept_stiffness = false;
};

// Updates the point at height YPT (its pore pressure below the water table) with the strain
// increment DE = (du/dx, dv/dy, du/dy, dv/dx, u/r) and returns its tangent D; NKOARG 0 in normal
// passes, NKOTYP in the initial-stress pass (2: the horizontal stresses follow the vertical one with
// the coefficient of lateral stress); the pass of step 1 before it (settings.weight_step) updates
// the point elastically too. Loads mc. A stress that is not finite throws NonFinitePoint, naming
// the point. When stiffness is given it receives the matrix for the element stiffness: D, or the
// elastic matrix of a yielding or cut point when the stiffness is kept
// (MaterialPointInput::kept_stiffness).
void MATPC(MATCUR& mc, const MaterialPointSettings& settings, const MaterialPointName& point,
           const MaterialPointInput& in, PointState state, float YPT, const std::array<double, 5>& DE, Matrix4& D,
           int NKOARG, Matrix4* stiffness = nullptr);

// The number of sub-increments of a nonlinear increment whose largest component is m: the nearest
// whole number to m/DEMAX, at least 1 and at most NSUBMAX (at least 1 also when NSUBMAX is not).
int sub_increment_count(double m, float DEMAX, int NSUBMAX);

// A stress or factor of safety that is not finite at a material point: the run ends with the
// solver's error stop and the message records, which name the quantity, the element and the point.
class NonFinitePoint : public std::runtime_error {
 public:
  NonFinitePoint(const std::string& what, const MaterialPointName& point);
  const std::vector<std::string>& message_records() const { return records_; }

 private:
  std::vector<std::string> records_;
};

}  // namespace kolv
