#pragma once
// The fixed element records of "T9.TMP": one raw record per element, the byte image of the record
// buffer of its kind (continuum and joint 240 bytes, beam 216, truss 356). Word n of a record
// occupies bytes 4(n-1) to 4n-1; integers are 32-bit signed, reals 32-bit IEEE single precision.
// The structs below are those images member by member, so that a record is written and read as it
// stands; the offsets are checked at compile time.
//
// Element numbering: continuum and joint elements 1 to NCONT, then the beams, then the trusses;
// record n of "T9.TMP" belongs to element n. A dummy (inactive) element carries its number negated,
// and only that word of its record is significant.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kolv/record_file.hpp"

namespace kolv {

// Continuum or joint element.
struct ContinuumRecord {
  std::int32_t NEL = 0;    // element number; negative for a dummy element
  std::int32_t NNODE = 0;  // nonzero entries of NODES (3 to 8)
  // Local positions (5 to 8) of the mid-side nodes present, ascending, packed from the first word;
  // the fourth word is -1 for a triangle.
  std::array<std::int32_t, 4> MIDLST{};
  // Node numbers by local position: 1-4 corners counter-clockwise, 5-8 mid-side nodes (5 between
  // corners 1 and 2, 6 between 2 and 3, 7 between 3 and 4 or, in a triangle, 3 and 1, 8 between 4
  // and 1); 0 = no node. A triangle has 0 in positions 4 and 8.
  std::array<std::int32_t, 8> NODES{};
  // Equation numbers in compact node order (the corners present, then the mid-side nodes in MIDLST
  // order): x then y of each node; 0 = restrained.
  std::array<std::int32_t, 16> LM{};
  std::int32_t IMAT = 0;  // material number: row of CMAT, JCUR and WTAB
  std::int32_t IPT = 0;   // stress points per direction: 1 (a single material point) or NGP
  std::int32_t NGP = 0;   // integration points per direction
  std::array<float, 16> XY{};  // node coordinates in compact node order, x then y
  float THICK = 0.0F;
  // Negative: a joint element with node-order code -JCODE; otherwise the unit weight.
  float JCODE = 0.0F;
  float IEDGE = 0.0F;  // first row of EDGELD of the element's edge loads (truncated); 0 = none
  float YFRX = 0.0F;   // body-force profile factors at the element's mean y
  float YFRY = 0.0F;
  std::array<float, 6> unused{};
};

// Beam.
struct BeamRecord {
  std::int32_t NEL = 0;
  std::int32_t NODEI = 0;
  std::int32_t NODEJ = 0;
  // x, y and rotation of node I, then of node J; words 10 to 12 stay 0.
  std::array<std::int32_t, 9> LM{};
  std::array<std::int32_t, 3> MATZ{};  // materials of section zones 1 to 3
  std::int32_t MATR = 0;               // material of the bar layers (row of RMAT)
  std::int32_t IBAR = 0;               // point curve listing the bar layers
  std::int32_t NGPB = 0;               // integration points along the axis
  std::array<std::int32_t, 3> NLAY{};  // layers of section zones 1 to 3
  std::int32_t NBAR = 0;               // bar layers (at most 5)
  std::int32_t NDOF = 0;               // set by the beam package; 0 in the file
  std::int32_t LAYMOD = 0;             // 0 Gauss points of each zone, else equal layers
  std::int32_t NDOF9 = 0;              // nonzero: nine degrees of freedom
  std::int32_t ITYPB = 0;              // element type code
  float XLEN = 0.0F;
  std::array<float, 3> THZ{};  // zone thicknesses
  float COSA = 0.0F;
  float SINA = 0.0F;
  std::array<float, 3> WZ{};  // zone widths
  float XI = 0.0F;
  float YI = 0.0F;
  float YTOP = 0.0F;   // section coordinate of the outer face of zone 3
  float BARSW = 0.0F;  // -1.0: bar layers by the uniaxial rule (with KTYPEB 2)
  float SWT = 0.0F;    // self-weight
  float XOUT = 0.0F;   // output coordinates; 1.0E30 = not given
  float YOUT = 0.0F;
  float YFRX = 0.0F;
  float YFRY = 0.0F;
  float IHISB = 0.0F;  // history number of the main-body layers, held as a real
  float SHRK = 0.0F;   // shear factor of the section
  std::array<float, 7> BPROP{};  // elastic section values
  float FSW = 0.0F;  // share of the self-weight at node I for the axisymmetric shell strip
};

// Truss.
struct TrussRecord {
  std::int32_t NEL = 0;
  std::int32_t NODEI = 0;
  std::int32_t NODEJ = 0;
  // Plain truss: x and y of node I, then of node J. Embedded ends (ME or MS nonzero): the x numbers
  // of the eight host nodes of end I by position, their y numbers, the same for end J; with MS the
  // slip freedoms of node I and J follow in entries 33 to 36.
  std::array<std::int32_t, 36> LM{};
  std::array<float, 8> SN1{};  // host shape values at end I by host position; 0 for a plain end
  std::array<float, 8> SN2{};
  std::array<float, 2> work{};  // work values of the truss package; 0 in the file
  std::int32_t IHOST1 = 0;      // host continuum element of end I; 0 = plain end
  std::int32_t IHOST2 = 0;
  std::int32_t ME = 0;  // embedded ends: 32 degrees of freedom
  std::int32_t MS = 0;  // bond slip: 36 degrees of freedom
  float E = 0.0F;
  float SIGYC = 0.0F;  // compressive yield stress
  float EPSYC = 0.0F;
  float SIGYT = 0.0F;  // tensile yield stress, negative
  float EPSYT = 0.0F;
  float EPSCR = 0.0F;  // Euler buckling strain
  float EPSILONF = 0.0F;  // fracture strain, negative
  float SIGPB = 0.0F;  // post-buckling: axial stress at first yield
  float XPB = 0.0F;    // post-buckling: elastica abscissa there
  float EPS0 = 0.0F;   // initial strain STRSI/E
  float STRSI = 0.0F;
  float I = 0.0F;      // second moment of area
  float XL0 = 0.0F;    // stress-free length
  float A = 0.0F;
  float YMAX = 0.0F;
  float WL = 0.0F;     // weight per length
  float Kslip = 0.0F;
  float Cmax = 0.0F;
  float Cres = 0.0F;
  float Umax = 0.0F;
  float Ures = 0.0F;
  float SLIPA = 0.0F;  // bond surface
  float YFRX = 0.0F;
  float YFRY = 0.0F;
  std::int32_t NONLIN = 0;
  std::array<std::int32_t, 3> unused{};
};

inline constexpr std::size_t continuum_record_bytes = 240;
inline constexpr std::size_t beam_record_bytes = 216;
inline constexpr std::size_t truss_record_bytes = 356;
// The record length of "T9.TMP" and "T15.TMP": the longest record.
inline constexpr std::size_t element_record_bytes = truss_record_bytes;

static_assert(sizeof(ContinuumRecord) == continuum_record_bytes);
static_assert(sizeof(BeamRecord) == beam_record_bytes);
static_assert(sizeof(TrussRecord) == truss_record_bytes);
// Byte offsets of the words that open each stretch of the records.
static_assert(offsetof(ContinuumRecord, NODES) == 24 && offsetof(ContinuumRecord, LM) == 56 &&
              offsetof(ContinuumRecord, IMAT) == 120 && offsetof(ContinuumRecord, XY) == 132 &&
              offsetof(ContinuumRecord, THICK) == 196 && offsetof(ContinuumRecord, YFRY) == 212);
static_assert(offsetof(BeamRecord, LM) == 12 && offsetof(BeamRecord, MATZ) == 48 &&
              offsetof(BeamRecord, NLAY) == 72 && offsetof(BeamRecord, XLEN) == 104 &&
              offsetof(BeamRecord, WZ) == 128 && offsetof(BeamRecord, YFRX) == 168 &&
              offsetof(BeamRecord, BPROP) == 184 && offsetof(BeamRecord, FSW) == 212);
static_assert(offsetof(TrussRecord, SN1) == 156 && offsetof(TrussRecord, IHOST1) == 228 &&
              offsetof(TrussRecord, E) == 244 && offsetof(TrussRecord, EPSILONF) == 268 &&
              offsetof(TrussRecord, WL) == 304 && offsetof(TrussRecord, SLIPA) == 328 &&
              offsetof(TrussRecord, NONLIN) == 340);

// The byte images of the records and the records of byte images.
std::array<std::byte, continuum_record_bytes> pack(const ContinuumRecord& r);
std::array<std::byte, beam_record_bytes> pack(const BeamRecord& r);
std::array<std::byte, truss_record_bytes> pack(const TrussRecord& r);
void unpack(std::span<const std::byte, continuum_record_bytes> bytes, ContinuumRecord& r);
void unpack(std::span<const std::byte, beam_record_bytes> bytes, BeamRecord& r);
void unpack(std::span<const std::byte, truss_record_bytes> bytes, TrussRecord& r);

// One record written at the file's position, or read from it (false at the end of the file; the
// record is then left as it was).
void write_element_record(RecordFile& file, const ContinuumRecord& r);
void write_element_record(RecordFile& file, const BeamRecord& r);
void write_element_record(RecordFile& file, const TrussRecord& r);
bool read_element_record(RecordFile& file, ContinuumRecord& r);
bool read_element_record(RecordFile& file, BeamRecord& r);
bool read_element_record(RecordFile& file, TrussRecord& r);

// The block of record buffers: one record image of each kind, and between the truss and the beam
// buffers IPTLAST, the IPT of the last continuum element read at input (given by the output to
// dummy continuum elements). A routine that has read a record works on the buffer of its kind.
struct ELREC {
  ContinuumRecord continuum;
  TrussRecord truss;
  std::int32_t IPTLAST = 0;
  BeamRecord beam;
};

}  // namespace kolv
