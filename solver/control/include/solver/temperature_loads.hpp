#pragma once
// Temperature loads: element temperatures given at several times in "..\ELTEMP.DAT", interpolated
// linearly to each load step (TEMPINC); the change of an element's two face temperatures gives its
// thermal strain and curvature (TEMPGET). Block times are load steps: step k interpolates at time k.
//
// A change enters the analysis as an initial strain: the passes load it (EPST, CURVT) until a
// displacement correction has brought it; the passes that integrate the states with that correction
// remove it from their strain increments (EPST0, CURVT0, of all the changes the corrections since
// the start of the step brought). From then on the states hold it, so that a step that iterates
// ends in the thermal state whatever the material. A relaxed correction brings its share of the
// change; the rest stays loaded.
//
// "..\ELTEMP.DAT" (the user's file, free-format records apart from the text lines): two text
// lines; temperature materials, records of a material number (1 to 1000) and its expansion
// coefficient, ended by a record of number -1 and a second value; then at least two time blocks,
// each a text line, the block's time (the first block's is taken as 0, later ones increase), a text
// line and element records of element number (1 to NUMEL), temperature material (0 none, or 1 to
// 1000), face-1 and face-2 temperature, ended by a record of element -1 and three further values;
// after the last block a text line and the time -1. The first block's records set the elements'
// temperature materials. The whole file is read at the first step and held in memory.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kolv {

struct Solver;

inline constexpr int temperature_material_capacity = 1000;
inline constexpr int temperature_element_capacity = 99990;

// One element record of a time block: element, temperature material, face temperatures.
struct ElementTemperature {
  int element = 0;
  int material = 0;
  float t1 = 0.0F;
  float t2 = 0.0F;
};

struct TemperatureBlock {
  float time = 0.0F;
  std::vector<ElementTemperature> elements;
};

struct TEMPDAT {
  int ITEMP = 0;  // temperature loading on when nonzero
  // By element number (ITMAT[e-1] of element e): its temperature material, 0 none.
  std::vector<std::int32_t> ITMAT;
  std::array<float, temperature_material_capacity> ALPHA{};  // ALPHA[m-1]: coefficient of material m
  // By element: the change of the two face temperatures from the previous call of TEMPINC to the
  // current one.
  std::vector<float> DT1, DT2;
  // By element and face: the changes that are loaded but not yet brought by a displacement
  // correction, and those that the corrections since the start of the step's integration brought.
  std::vector<float> loaded1, loaded2, carried1, carried2;

  // The blocks of "..\ELTEMP.DAT", the interval between blocks `previous` and `previous` + 1, its
  // times TP and TN, and the temperatures of the last call (element, face 1, face 2).
  std::vector<TemperatureBlock> blocks;
  std::size_t previous = 0;
  float TP = 0.0F;
  float TN = 0.0F;
  bool exhausted = false;  // the steps have passed the last block
  std::vector<ElementTemperature> last;
};

// The temperature changes at time T (a load step), which join the loaded changes. The call with T
// equal to the start time reads "..\ELTEMP.DAT" and starts from its first block. Beyond the last block the temperatures stay at
// that block's: the first step past it gets the change up to them, every later step none. A file
// that is missing or cannot be read, fewer than two blocks, block times that do not increase, a
// material outside 1 to 1000, an element outside 1 to NUMEL, or NUMEL above 99990 stop the run
// naming the file and the line or value.
void TEMPINC(Solver& s, float T, float start, int NUMEL);
// The thermal strains of one element: of the loaded changes (EPST, CURVT) and of the changes that
// the coming displacement correction carries (EPST0, CURVT0).
struct ThermalStrains {
  float EPST = 0.0F;
  float CURVT = 0.0F;
  float EPST0 = 0.0F;
  float CURVT0 = 0.0F;
};

// The thermal strain and curvature of element IEL over the section depth DEPTH from its material's
// coefficient a: EPST = a (T1 + T2)/2, CURVT = a (T1 - T2)/DEPTH of its loaded face changes T1, T2,
// and EPST0, CURVT0 the same of the changes that the corrections since the start of the step
// carry. All zero for an element outside the temperature table.
ThermalStrains TEMPGET(const TEMPDAT& t, int IEL, float DEPTH);
// A displacement correction, the solution of a pass's equations scaled by `share` (the relaxation
// factor, else 1), has been applied: it carries that share of the loaded changes, which leave the
// load and join the changes the step's corrections carry.
void thermal_correction_applied(TEMPDAT& t, float share);
// A pass has ended the integration of a step: the states hold the changes its corrections carried.
void thermal_step_started(TEMPDAT& t);
// Whether element e has a temperature material while temperature loading is on: the kernels load
// such an element with its thermal strains.
bool heated(const TEMPDAT& t, int e);

}  // namespace kolv
