#pragma once
// The band stiffness matrix of the solver and its load vector: assembly of element matrices and
// vectors (ASMBL), the symmetric band Gauss elimination without pivoting with its reduction and back
// substitution (MATSOL, TRIA, BACKS), and two small dense helpers for the element code (EMMULT,
// EMASEM).
//
// The band lives either in memory or, in the fixed-capacity build when it does not fit, out of core
// on the direct-access scratch file "STIFF.TMP", one band row of MBAND values per record: two
// implementations of one storage interface, the form chosen once. Both forms perform the same
// floating-point operations on every entry in the same order, so they give the same bits; so does
// every vector unit the in-memory elimination may run on.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kolv/record_file.hpp"
#include "solver/band_rows.hpp"
#include "solver/fixed_capacity.hpp"

namespace kolv {

// An element that would write outside the band matrix, or arrays too short for their stated sizes.
// The solver's error stop reports the message.
class BandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The scratch file of the out-of-core band, in the working folder.
inline constexpr std::string_view stiff_file_name = "STIFF.TMP";

// Diagonals not above this are replaced by 1.0 before the elimination, with a zero load.
inline constexpr double small_diagonal = 1e-300;
// A pivot not above this share of its row's diagonal as assembled has lost all the row's stiffness
// to the rows before it: the equations are singular, the model a mechanism.
inline constexpr double weak_pivot_share = 1e-12;

// One line of the timing trace of the equation solution. The solver's trace sink brings ELTIME up to
// date and writes, in free format, the text and ELTIME, or (fixed-capacity form) the text, NSOL,
// eltime_text and ELTIME.
struct TimingLine {
  std::string_view text;
  bool with_nsol = false;
  int nsol = 0;
};
inline constexpr std::string_view eltime_text = " ELTIME = ";
using TimingTrace = std::function<void(const TimingLine&)>;

// The vector instructions the in-memory elimination uses; every choice gives the same bits.
// avx2_128 takes the AVX2 instructions on vectors of two, which suits processors that execute a
// vector of four in two halves. `automatic` takes the widest unit the processor has, and avx2_128
// in place of avx2 on such processors.
enum class VectorUnit { automatic, baseline, avx2, avx512, avx2_128 };
bool vector_unit_available(VectorUnit unit);
// The unit that `unit` stands for on this processor: automatic resolved, an unavailable one
// replaced by baseline.
VectorUnit vector_unit_used(VectorUnit unit);

class BandStorage;
class InMemoryBand;
class OutOfCoreBand;

// The band matrix BANDK (NEQ rows of MBAND entries: entry (i, k) couples equations i and i+k-1,
// k = 1 the diagonal; only the upper half of the symmetric matrix is kept), the load and solution
// vector RLOAD, and the storage that holds the rows: in memory unless another form is chosen for
// it, once, before the band is allocated. Equations count from 1.
struct BandSystem {
  BandSystem();
  ~BandSystem();
  BandSystem(BandSystem&&) noexcept;
  BandSystem& operator=(BandSystem&&) noexcept;

  int NEQ = 0;
  int MBAND = 0;
  // RLOAD[e-1] is the load, and after MATSOL the solution, of equation e.
  std::vector<double> RLOAD;
  // Per row, the offset of its last nonzero multiplier (1 for entry (i, 2)); 0 for a row without
  // one, a row with a zero pivot and row NEQ. Written by TRIA, used by BACKS.
  std::vector<int> LASTNZ;
  // Equations whose diagonal the last factorisation replaced by 1.0; each solve gives them a zero
  // load.
  std::vector<int> replaced_equations;
  // The size of the forces that meet at each equation (NEQ values, or none): ASMBL adds the
  // magnitude of every element force it assembles into RLOAD, so that the out-of-balance load can
  // be judged against the forces the model carries there.
  std::vector<double> force_scale;
  // The diagonal of each equation as assembled for the last factorisation of MATSOL, after the
  // small-diagonal rule (NEQ values): the measure of the pivots.
  std::vector<double> assembled_diagonal;
  // Called at the four timing points of MATSOL when set; the solver sets it while DBGTIME is 1.
  TimingTrace timing_trace;
  VectorUnit vector_unit = VectorUnit::automatic;
  // Threads of the elimination; 0 takes the count from KOLV_THREADS, or all cores. Every count
  // gives the same bits.
  int threads = 0;
  // Out of core, the elimination keeps the rows that a panel of pivot rows reaches (at most 64 more
  // than MBAND) in memory when they take at most this many bytes: each row is then read and written
  // once, in runs of records, and eliminated blocked like the band in memory. Otherwise it goes row
  // by row through the two buffers. Both give the same bits.
  std::size_t window_bytes = std::size_t{64} << 20;

  // Holds the rows in `storage` from now on; the next allocate sets it up.
  void keep_in(std::unique_ptr<BandStorage> storage);
  BandStorage& storage() { return *storage_; }
  const BandStorage& storage() const { return *storage_; }
  // 0: the band is in memory; 1: its rows are the records of a scratch file.
  int NSOL() const;
  // The storage as the form named, or null when the band is held in the other form.
  InMemoryBand* in_memory();
  const InMemoryBand* in_memory() const;
  OutOfCoreBand* out_of_core();
  const OutOfCoreBand* out_of_core() const;

  // A cleared band of neq equations and half-band width mband (diagonal included) in the storage
  // held.
  void allocate(int neq, int mband);
  // Keeps the band on "STIFF.TMP" (or the file given) and allocates it there.
  void allocate_out_of_core(int neq, int mband, const std::filesystem::path& path);
  void allocate_out_of_core(int neq, int mband);

  // Zeroes every band entry (out of core: writes NEQ zero records). RLOAD is left as it is.
  void clear_band();

  // Row i (MBAND values, entry (i, 1) first) copied out of or into the band, wherever it lives.
  void read_row(int i, std::span<double> row);
  void write_row(int i, std::span<const double> row);
  // Entry (i, k), reading its row from the file when out of core.
  double entry(int i, int k);

 private:
  std::unique_ptr<BandStorage> storage_;
};

// Where the band rows live, and every operation whose work depends on it. Both forms perform the
// same floating-point operations on every entry in the same order. The band passed is the one that
// holds the storage; the rows asked for are within it (BandSystem checks them).
class BandStorage {
 public:
  virtual ~BandStorage() = default;
  // NSOL: 0 in memory, 1 on a scratch file.
  virtual int NSOL() const = 0;
  // Sets up a cleared band of band.NEQ rows of band.MBAND entries.
  virtual void allocate(const BandSystem& band) = 0;
  virtual void clear(const BandSystem& band) = 0;
  virtual void read_row(const BandSystem& band, int i, std::span<double> row) = 0;
  virtual void write_row(const BandSystem& band, int i, std::span<const double> row) = 0;
  // Row i (MBAND entries) to be changed in place; put_back_row(i) keeps the changes. One row at a
  // time.
  virtual double* take_row(const BandSystem& band, int i) = 0;
  virtual void put_back_row(const BandSystem& band, int i) = 0;
  // Diagonals not above small become 1.0, with a zero load; their equations are listed in the band.
  // Each diagonal, as it now stands, goes to band.assembled_diagonal (NEQ values).
  virtual void replace_small_diagonals(BandSystem& band, double small) = 0;
  // TRIA; with reduce_load RLOAD is also reduced as BACKS's forward half does.
  virtual void factorise(BandSystem& band, bool reduce_load) = 0;
  // The forward reduction and the back substitution of BACKS.
  virtual void reduce(BandSystem& band) = 0;
  virtual void substitute(BandSystem& band) = 0;
  // The pivot of row i in the last factorisation.
  virtual double pivot(const BandSystem& band, int i) const = 0;

 protected:
  // The rule of replace_small_diagonals for the diagonal of row n (from 0) as it stands; whether it
  // was replaced.
  static bool replace_small_diagonal(BandSystem& band, int n, double& diagonal, double small);
};

// The band in memory: BANDK row by row, entry (i, k) at index (i-1)*MBAND + k-1. Entries beyond
// equation NEQ exist and are never touched by the elimination or the solution. The rows lie on
// large pages and a clear is carried out block by block where the rows are first wanted (BandRows).
class InMemoryBand final : public BandStorage {
 public:
  int NSOL() const override { return 0; }
  void allocate(const BandSystem& band) override;
  void clear(const BandSystem& band) override;
  void read_row(const BandSystem& band, int i, std::span<double> row) override;
  void write_row(const BandSystem& band, int i, std::span<const double> row) override;
  double* take_row(const BandSystem& band, int i) override;
  void put_back_row(const BandSystem&, int) override {}
  void replace_small_diagonals(BandSystem& band, double small) override;
  void factorise(BandSystem& band, bool reduce_load) override;
  void reduce(BandSystem& band) override;
  void substitute(BandSystem& band) override;
  // The pivots stay on the diagonal of BANDK.
  double pivot(const BandSystem& band, int i) const override;

  // Every entry of BANDK as it stands.
  std::span<double> BANDK() { return rows_.settled(); }
  std::span<const double> BANDK() const { return rows_.settled(); }

 private:
  // Settling a pending clear changes no value that can be seen: a const band may carry it out.
  mutable BandRows rows_;
};

// The band out of core: record i of the direct-access scratch file STIFF (records of 8*MBAND
// bytes) is band row i. The elimination works on a window of the rows a panel reaches, or row by
// row through the two row buffers; the whole-band passes read and write runs of records.
class OutOfCoreBand final : public BandStorage {
 public:
  // The rows on "STIFF.TMP" of the working folder, or on the file given.
  OutOfCoreBand();
  explicit OutOfCoreBand(std::filesystem::path path);

  // Opens the file anew, empty, with records of one band row of mband entries.
  void open(int mband);

  int NSOL() const override { return 1; }
  void allocate(const BandSystem& band) override;
  void clear(const BandSystem& band) override;
  void read_row(const BandSystem& band, int i, std::span<double> row) override;
  void write_row(const BandSystem& band, int i, std::span<const double> row) override;
  double* take_row(const BandSystem& band, int i) override;
  void put_back_row(const BandSystem& band, int i) override;
  void replace_small_diagonals(BandSystem& band, double small) override;
  void factorise(BandSystem& band, bool reduce_load) override;
  void reduce(BandSystem& band) override;
  void substitute(BandSystem& band) override;
  // The pivots the elimination kept as it met each row.
  double pivot(const BandSystem& band, int i) const override;

  RecordFile STIFF;
  // The two band rows of the row-by-row elimination and of assembly.
  std::vector<double> row_buffer_1;
  std::vector<double> row_buffer_2;
  // The pivot of each row of the last factorisation, kept by the elimination when it reads the row
  // (NEQ values).
  std::vector<double> pivots;

 private:
  std::filesystem::path path_;
};

// Adds an element to the band system. S is the element matrix stored column by column with leading
// extent LDS (column j belongs to element degree of freedom j), F the element vector, LM the
// equation number of each degree of freedom (0 or below: restrained, skipped); only the first ND of
// each are used. MODE 1: matrix and vector; 2: matrix only; 3: vector only; any other: nothing.
// Throws BandError when the element's equations do not fit the band (above NEQ, or two of them
// MBAND or more apart) or when the arrays are shorter than ND and LDS state. With the vector, the
// band's force scale (when it has one) takes the size of each force: size[i] when given (the
// magnitudes of the terms of F[i]), else |F[i]|.
void ASMBL(BandSystem& band, std::span<const double> S, std::span<const double> F,
           std::span<const int> LM, int MODE, int ND, int LDS, std::span<const double> size = {});

// Solves the band system in place: RLOAD becomes the solution. KKK = 2 solves with the stored
// factors; any other value applies the small-diagonal rule, factorises and solves (the elimination
// then reduces RLOAD as it goes, with the same arithmetic as BACKS, and only the back substitution
// is left).
void MATSOL(int KKK, BandSystem& band);

// Factorises the band in place: pivots on the diagonal, multipliers in the off-diagonal entries;
// a row whose pivot is exactly zero is skipped. Sets LASTNZ.
void TRIA(BandSystem& band);

// Reduces RLOAD with the stored multipliers and substitutes back.
void BACKS(BandSystem& band);

// After MATSOL has factorised (KKK not 2): the lowest equation whose pivot is weak, not above
// weak_pivot_share times its assembled diagonal (zero and not-a-number pivots included), or 0 when
// every pivot holds. 0 also before any factorisation of MATSOL.
int weak_pivot_equation(const BandSystem& band);

// C(i, j) = FAC * sum over k = 1..K of A(i, k)*B(k, j), i = 1..M, j = 1..N. All column by column;
// A and C have leading extent LDA, B has LDB. C must not overlap A or B.
void EMMULT(std::span<const double> A, int LDA, int M, int K, std::span<const double> B, int LDB,
            int N, double FAC, std::span<double> C);

// Adds FAC*S(i, j) to A(LR(i), LC(j)) for i = 1..M, j = 1..N where LR(i) >= 1 and LC(j) >= 1.
// A is NR by NC and S is LDS by NCS, both column by column. Throws BandError for an index beyond A.
void EMASEM(std::span<double> A, int NR, int NC, std::span<const double> S, int LDS, int NCS,
            std::span<const int> LR, int M, std::span<const int> LC, int N, double FAC);

// The fixed-capacity build's test whether a band of NEQ*MBAND double words fits the capacity left
// for it; a band that fills the capacity exactly fits.
bool band_fits(std::int64_t neq, std::int64_t mband, std::int64_t capacity);
// The capacity left for the band in a double-precision array of maxd words that also holds RLOAD
// and its spare word behind the band.
std::int64_t band_capacity(std::int64_t maxd, std::int64_t neq);

}  // namespace kolv
