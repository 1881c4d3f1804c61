#pragma once
// The laws of a section point of the layered beams and shell strips, on an axial-strain and a
// shear-strain increment with their 2 by 2 tangent: the cracking and crushing law of a main-body
// point and the von Mises law of a bar point; and the division of a section point's increment into
// sub-increments.

#include <array>

#include "solver/material_constants.hpp"
#include "solver/point_arrays.hpp"

namespace kolv {

// The tangent of a section point: (axial, shear) stress increments per (axial, shear) strain
// increments, D(1,1) = D11, D(2,1) = D21, D(1,2) = D12, D(2,2) = D22.
using Tangent2 = ColumnMatrix<2, 2>;

void set_tangent(Tangent2& D, double D11, double D21, double D12, double D22);
// The elastic moduli (axial, shear) of the cracking and crushing law under the beam condition KTYPEB,
// with the shear factor k.
std::array<double, 2> cracking_moduli(const MATCUR& mc, int KTYPEB, float k);

// The number of sub-increments of a section point's strain increment DEPS (axial, [hoop,] shear),
// which it divides by them (held in single precision): at most DEMAX each and NSUBMAX in all, one
// for a linear material (nonlinear option NLOPT), a point without modulus E or a point cut off in
// tension (code 3).
int section_sub_increments(int code, double E, int NLOPT, float DEMAX, int NSUBMAX, Vec4& DEPS);

// One sub-increment of the cracking and crushing law. EPS, DEPS and SIG are (x, y, xy, z) vectors,
// tension positive; EPS becomes the total strain, SIG the new stress; c the ratio of the history
// values now and before, applied to the tangent.
void NDMATB(const MATCUR& mc, int& IYLD, Vec4& EPS, const Vec4& DEPS, Vec4& SIG, int KTYPEB, Tangent2& D,
            int NLOPT, double& TLIM, double c, float k);
// The arithmetic of the cracking and crushing law on the total axial strain e and shear strain g:
// NL the nonlinear option, E and G the moduli, ch and phi cohesion and friction angle. Returns the
// stresses and tangents; TLIM falls to 0 for good when the point cracks.
void MATBSS(int NL, double E, double G, double& TLIM, double ch, double phi, double e, double g, int& IYLD,
            double& sigma, double& tau, double& Et, double& Gt);

// The von Mises law of a bar point: sigma and tau grow with the increments de, dg; E the modulus,
// nu Poisson's ratio, sy the yield stress (not 0 on the nonlinear path). The part of the increment
// up to the yield surface (or across the elastic range after a reversal) is elastic, the rest flows
// plastically (von_mises_flow); the tangent is that of the point at the end of the increment.
void VMISE(int& IYLD, double de, double dg, double& sigma, double& tau, double E, double nu, double sy,
           Tangent2& D, int NLOPT, double YTYPE, float k);
// The fraction a of the trial increments (dse, dte) that takes (sigma, tau) from inside onto the
// surface sigma^2 + 3 tau^2 = sy^2.
double von_mises_fraction(double sigma, double tau, double dse, double dte, double sy);
// The perfectly plastic flow of a bar point on the surface sigma^2 + 3 tau^2 = sy^2 under the elastic
// stress increments dse = E de and dte = G dg of a strain increment of one direction, integrated in
// closed form: the point ends on the surface where the exact flow takes it, so that the increment
// gives what any split of it into pieces gives. E the modulus, G the shear modulus (with the shear
// factor). A point off the surface starts from its projection onto it.
void von_mises_flow(double& sigma, double& tau, double dse, double dte, double E, double G, double sy);
// The perfectly plastic von Mises tangent at (sigma, tau) with the lateral directions stress-free.
void VDPMX(double sigma, double tau, double E, double nu, double sy, Tangent2& D, float k);

}  // namespace kolv
