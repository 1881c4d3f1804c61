#pragma once
// TELPC, the truss element package: one truss per call in the element pass. A plain truss has 4
// degrees of freedom (x and y of its two nodes); a truss with embedded ends 32 (the x and then the y
// freedoms of the eight host nodes of end I, the same for end J; an end without a host uses the
// first entry of each of its groups for its own node); a truss with bond slip 36 (the 32 and the
// slip freedoms x, y of node I and of node J). Strains and stresses are positive in shortening, the
// axial force N positive in tension.

#include <array>
#include <span>

#include "kolv/record_file.hpp"
#include "solver/band_solver.hpp"
#include "solver/codes.hpp"
#include "solver/element_frame.hpp"
#include "solver/element_packages.hpp"
#include "solver/element_records.hpp"
#include "solver/solver.hpp"
#include "solver/truss_state.hpp"

namespace kolv {

// The number of degrees of freedom of a truss record: 36 with bond slip, else 32 with embedded
// ends, else 4.
int truss_freedoms(const TrussRecord& r);

// What the law of one truss takes besides its record and state: the truss's history values and
// temperature, and whether it is added at this step, in its first iteration.
struct TrussInputs {
  std::array<float, 2> HVAL{1.0F, 1.0F};  // history values at the current step
  float HVALO1 = 1.0F;                    // first history value at the step whose increments are integrated
  bool added_now = false;                 // added at this step, first iteration: no increments
  // Temperature: whether the truss has a temperature material, and the thermal strains of the
  // changes the displacement corrections since the start of the step bring and of those still
  // loaded (TEMPGET).
  bool heated = false;
  float EPST0 = 0.0F;
  float EPST = 0.0F;
  // The stiffness of this pass is kept for the later iterations of the step (scheme 0): a member
  // yielding, slack or buckled gives it its elastic modulus and a slipping bond its bond stiffness,
  // the stiffnesses they answer unloading with.
  bool kept_stiffness = false;
};

// The element arrays of one truss, double precision, positions 1 to ND in use.
struct TrussArrays {
  std::array<double, truss_max_freedoms> D{};  // displacement increments since the start of the step
  std::array<double, truss_max_freedoms> B{};  // strain-displacement row
  std::array<double, 4> S{};                   // slip-averaging vector
  std::array<double, truss_max_freedoms> R{};  // force vector: self-weight minus resisting force
  // Stiffness, column by column with leading extent 36.
  std::array<double, truss_max_freedoms * truss_max_freedoms> K{};
};

// The package of the element pass: one truss with the step variables of the solver (KKK, HVAL,
// HVALO, the kept stiffness): reads its record from IU9 into the truss buffer of ELREC and its
// previous state from IU10 (or initialises it when IFLAG is 0), integrates its law from the state at
// the start of the step with the increments since then, assembles its force vector and, unless KKK
// is 2, its stiffness into the band, and writes the new state to IU11. The call's X and Y are the
// current node coordinates. Reads NLOPT and the body-force values of CONTROL; a truss with a
// temperature material (temperature loading on) takes its thermal strains from TEMPGET. A missing
// record or state, or an equation number beyond DU, ends the run through the error stop.
void TELPC(Solver& s, const ElementCall& call);
// The same on the files given in place of the call's channels.
void TELPC(Solver& s, const ElementCall& call, const FrameFiles& files);

// Registers TELPC and the truss block of the stress output.
void register_truss_package(ElementPackages& packages);

// The computation of one active truss: strain, law, force vector and stiffness from the record r
// (its words 56 and 57 receive the direction cosines), the state t and the displacement increments
// since the start of the step in a.D; the band is not touched. Returns ND.
int truss_forces(const CONTROL& control, const TrussInputs& law, TrussRecord& r, TSTATE& t, TrussArrays& a,
                 LogicalArray<const float> X, LogicalArray<const float> Y);

// The embedded and bond-slip kinds (ND 32 or 36), on the record with its direction cosines in words
// 56 and 57.
void TRUSS_BMATRIX(const TrussRecord& r, std::span<double, truss_max_freedoms> B, std::span<double, 4> S);
void TRUSS_RLV(const TrussRecord& r, std::span<const double, truss_max_freedoms> B, double N,
               std::span<const double, 4> S, double TBOND, std::span<double, truss_max_freedoms> R, int ND);
void TRUSS_STIF(const TrussRecord& r, std::span<const double, truss_max_freedoms> B, double EF,
                std::span<const double, 4> S, double TKSLIP,
                std::span<double, truss_max_freedoms * truss_max_freedoms> K, int ND);
// Adds the self-weight of the truss (HVAL2 its second history value) to R.
void TRUSS_GRAVITY(const TrussRecord& r, const CONTROL& control, float HVAL2,
                   std::span<double, truss_max_freedoms> R, int ND);

}  // namespace kolv
