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
#include "solver/element_packages.hpp"
#include "solver/element_records.hpp"
#include "solver/solver.hpp"
#include "solver/truss_state.hpp"

namespace kolv {

// The number of degrees of freedom of a truss record: 36 with bond slip, else 32 with embedded
// ends, else 4.
int truss_freedoms(const TrussRecord& r);

// What the element pass hands to the package for one truss besides the files and arrays.
struct TrussPass {
  int element = 0;  // position in the element pass, for messages
  int IFLAG = 0;  // 0 in the first element pass of the run (state initialised from the record)
  int ITER = 1;   // iteration within the step
  int KKK = 1;    // 2: the stored factors are used, so only the force vector is assembled
  Activity IACT = Activity::active;  // the truss's activity at this step
  std::array<float, 2> HVAL{1.0F, 1.0F};  // history values at the current step
  float HVALO1 = 1.0F;                    // first history value at the previous step
  // Temperature: whether the truss has a temperature material, and the thermal strains of the
  // changes the displacement correction brings and of those still loaded (TEMPGET).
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
  std::array<double, truss_max_freedoms> D{};  // displacement increments of the pass
  std::array<double, truss_max_freedoms> B{};  // strain-displacement row
  std::array<double, 4> S{};                   // slip-averaging vector
  std::array<double, truss_max_freedoms> R{};  // force vector: self-weight minus resisting force
  // Stiffness, column by column with leading extent 36.
  std::array<double, truss_max_freedoms * truss_max_freedoms> K{};
};

// The package of the element pass: one truss with the step variables of the solver (ITER, KKK, HVAL,
// HVALO) and the files and arrays of the call.
void TELPC(Solver& s, const ElementCall& call);

// Registers TELPC and the truss block of the stress output.
void register_truss_package(ElementPackages& packages);

// One truss: reads its record from IU9 into the truss buffer of ELREC and its previous state from
// IU10 (or initialises it when IFLAG is 0), updates the state, assembles its force vector and, unless
// KKK is 2, its stiffness into band, and writes the new state to IU11. DU holds the displacement
// increments of the pass by equation, X and Y the current node coordinates. Reads NLOPT, NREMIT and
// the body-force values of CONTROL; a truss with a temperature material (temperature loading on)
// takes its thermal strains from TEMPGET. A missing record or state, or an equation number beyond DU,
// ends the run through the error stop.
void TELPC(Solver& s, const TrussPass& pass, RecordFile& IU9, RecordFile& IU10, RecordFile& IU11,
           std::span<const float> DU, BandSystem& band, LogicalArray<const float> X, LogicalArray<const float> Y);

// The computation of one active truss: strain, law, force vector and stiffness from the record r
// (its words 56 and 57 receive the direction cosines), the state t and the displacement increments
// in a.D; the band is not touched. Returns ND.
int truss_forces(const CONTROL& control, const TrussPass& pass, TrussRecord& r, TSTATE& t, TrussArrays& a,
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
