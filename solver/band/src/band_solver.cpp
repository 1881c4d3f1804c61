// Band assembly and equation solution: the band system and its in-memory storage, ASMBL, MATSOL,
// TRIA, BACKS and the dense element helpers EMMULT and EMASEM.

#include "solver/band_solver.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>

#include "band_elimination.hpp"

namespace kolv {

namespace {

std::size_t row_start(const BandSystem& band, int i) {
  return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(band.MBAND);
}

void check_shape(int neq, int mband) {
  if (neq < 0 || mband < 0 || (neq > 0 && mband < 1))
    throw BandError("band matrix of " + std::to_string(neq) + " equations and half-band width " +
                    std::to_string(mband));
}

void check_row(const BandSystem& band, int i, std::size_t length) {
  if (i < 1 || i > band.NEQ || length < static_cast<std::size_t>(band.MBAND))
    throw BandError("band row " + std::to_string(i) + " outside the band matrix of " +
                    std::to_string(band.NEQ) + " equations");
}

std::string equation_list(std::span<const int> LM, int ND) {
  std::string text;
  for (int i = 0; i < ND; ++i) text += ' ' + std::to_string(LM[static_cast<std::size_t>(i)]);
  return text;
}

// An element writes into the band only when its positive equations are at most NEQ and closer
// together than MBAND; checked once per element instead of on every entry.
void check_element(const BandSystem& band, std::span<const double> S, std::span<const double> F,
                   std::span<const int> LM, bool matrix, bool vector, int ND, int LDS) {
  const auto nd = static_cast<std::size_t>(std::max(ND, 0));
  if (LM.size() < nd || (vector && F.size() < nd) ||
      (matrix && ND > 0 &&
       (LDS < ND || S.size() < static_cast<std::size_t>(LDS) * (nd - 1) + nd)))
    throw BandError("ASMBL: element arrays shorter than ND = " + std::to_string(ND) +
                    " (LDS = " + std::to_string(LDS) + ")");
  int lowest = std::numeric_limits<int>::max();
  int highest = 0;
  for (std::size_t i = 0; i < nd; ++i) {
    if (LM[i] <= 0) continue;
    lowest = std::min(lowest, LM[i]);
    highest = std::max(highest, LM[i]);
  }
  if (highest == 0) return;
  if (highest > band.NEQ || (matrix && highest - lowest >= band.MBAND))
    throw BandError("ASMBL: element equations outside the band matrix (NEQ = " +
                    std::to_string(band.NEQ) + ", MBAND = " + std::to_string(band.MBAND) +
                    "): LM =" + equation_list(LM, ND));
}

void timing_point(const BandSystem& band, std::string_view main_text,
                  std::string_view fixed_capacity_text) {
  if (!band.timing_trace) return;
  if constexpr (fixed_capacity_build)
    band.timing_trace(TimingLine{fixed_capacity_text, true, band.NSOL()});
  else
    band.timing_trace(TimingLine{main_text, false, band.NSOL()});
}

// Equations without stiffness get the diagonal 1.0 and a zero load, so a zero solution. The
// diagonals, so replaced, are kept as the measure of the pivots.
void apply_small_diagonal_rule(BandSystem& band) {
  band.replaced_equations.clear();
  band.assembled_diagonal.resize(static_cast<std::size_t>(band.NEQ));
  band.storage().replace_small_diagonals(band, small_diagonal);
}

// TRIA, and with reduce_load also the forward reduction of RLOAD that BACKS would do, each panel of
// rows reducing the load while it is at hand.
void factorise(BandSystem& band, bool reduce_load) {
  if (band.NEQ <= 0) return;
  band.storage().factorise(band, reduce_load);
}

// The back substitution half of BACKS.
void substitute(BandSystem& band) {
  if (band.NEQ <= 0) return;
  band.storage().substitute(band);
}

}  // namespace

bool BandStorage::replace_small_diagonal(BandSystem& band, int n, double& diagonal, double small) {
  const auto e = static_cast<std::size_t>(n);
  band.assembled_diagonal[e] = diagonal > small ? diagonal : 1.0;
  if (diagonal > small) return false;
  diagonal = 1.0;
  band.RLOAD[e] = 0.0;
  band.replaced_equations.push_back(n + 1);
  return true;
}

// A clear, and the first touch of a fresh band's pages, happen block by block where the rows are
// first wanted: row by row in assembly, ahead of it on helper threads, and for whatever is left
// when the whole band is wanted.
void InMemoryBand::allocate(const BandSystem& band) {
  rows_.allocate(static_cast<std::size_t>(band.NEQ), static_cast<std::size_t>(band.MBAND), band.threads);
}

void InMemoryBand::clear(const BandSystem& band) { rows_.clear(band.threads); }

void InMemoryBand::read_row(const BandSystem& band, int i, std::span<double> row) {
  std::copy_n(rows_.row(static_cast<std::size_t>(i - 1)), band.MBAND, row.begin());
}

void InMemoryBand::write_row(const BandSystem& band, int i, std::span<const double> row) {
  std::copy_n(row.begin(), band.MBAND, rows_.row(static_cast<std::size_t>(i - 1)));
}

double* InMemoryBand::take_row(const BandSystem&, int i) { return rows_.row(static_cast<std::size_t>(i - 1)); }

void InMemoryBand::replace_small_diagonals(BandSystem& band, double small) {
  const std::span<double> BANDK = rows_.settled();
  for (int i = 1; i <= band.NEQ; ++i)
    replace_small_diagonal(band, i - 1, BANDK[row_start(band, i)], small);
}

void InMemoryBand::factorise(BandSystem& band, bool reduce_load) {
  const std::span<double> BANDK = rows_.settled();
  band_elimination::factorise(BANDK.data(), band.NEQ, band.MBAND, band.LASTNZ.data(), band.vector_unit,
                              band.threads, reduce_load ? band.RLOAD.data() : nullptr);
}

void InMemoryBand::reduce(BandSystem& band) {
  const std::span<double> BANDK = rows_.settled();
  const auto ld = static_cast<std::size_t>(band.MBAND);
  for (int n = 0; n < band.NEQ; ++n)
    band_elimination::reduce_row(BANDK.data() + static_cast<std::size_t>(n) * ld,
                                 band.LASTNZ[static_cast<std::size_t>(n)], band.RLOAD.data() + n);
}

void InMemoryBand::substitute(BandSystem& band) {
  const std::span<double> BANDK = rows_.settled();
  const auto ld = static_cast<std::size_t>(band.MBAND);
  double* r = band.RLOAD.data();  // r[n] is equation n+1
  // The rows are met from the last to the first: each asks for a row a few ahead to be fetched
  // while its own subtractions, one after the other, take their time.
  constexpr int ahead = 4;
  for (int n = band.NEQ - 2; n >= 0; --n) {
    if (n >= ahead) band_elimination::prefetch_row(BANDK.data() + static_cast<std::size_t>(n - ahead) * ld,
                                                   band.LASTNZ[static_cast<std::size_t>(n - ahead)]);
    r[n] = band_elimination::substitute_row(BANDK.data() + static_cast<std::size_t>(n) * ld,
                                            band.LASTNZ[static_cast<std::size_t>(n)], r + n);
  }
}

double InMemoryBand::pivot(const BandSystem&, int i) const { return *rows_.row(static_cast<std::size_t>(i - 1)); }

BandSystem::BandSystem() : storage_(std::make_unique<InMemoryBand>()) {}
BandSystem::~BandSystem() = default;
BandSystem::BandSystem(BandSystem&&) noexcept = default;
BandSystem& BandSystem::operator=(BandSystem&&) noexcept = default;

void BandSystem::keep_in(std::unique_ptr<BandStorage> storage) { storage_ = std::move(storage); }

int BandSystem::NSOL() const { return storage_->NSOL(); }

InMemoryBand* BandSystem::in_memory() { return dynamic_cast<InMemoryBand*>(storage_.get()); }
const InMemoryBand* BandSystem::in_memory() const { return dynamic_cast<const InMemoryBand*>(storage_.get()); }

OutOfCoreBand* BandSystem::out_of_core() { return dynamic_cast<OutOfCoreBand*>(storage_.get()); }
const OutOfCoreBand* BandSystem::out_of_core() const { return dynamic_cast<const OutOfCoreBand*>(storage_.get()); }

void BandSystem::allocate(int neq, int mband) {
  check_shape(neq, mband);
  NEQ = neq;
  MBAND = mband;
  // The band first: a band that cannot be had is refused before the vectors beside it are filled.
  storage_->allocate(*this);
  RLOAD.assign(static_cast<std::size_t>(neq), 0.0);
  LASTNZ.assign(static_cast<std::size_t>(neq), 0);
  replaced_equations.clear();
  assembled_diagonal.clear();
}

void BandSystem::allocate_out_of_core(int neq, int mband, const std::filesystem::path& path) {
  keep_in(std::make_unique<OutOfCoreBand>(path));
  allocate(neq, mband);
}

void BandSystem::allocate_out_of_core(int neq, int mband) {
  keep_in(std::make_unique<OutOfCoreBand>());
  allocate(neq, mband);
}

void BandSystem::clear_band() { storage_->clear(*this); }

void BandSystem::read_row(int i, std::span<double> row) {
  check_row(*this, i, row.size());
  storage_->read_row(*this, i, row);
}

void BandSystem::write_row(int i, std::span<const double> row) {
  check_row(*this, i, row.size());
  storage_->write_row(*this, i, row);
}

double BandSystem::entry(int i, int k) {
  if (k < 1 || k > MBAND) throw BandError("band entry offset " + std::to_string(k) + " outside 1.." +
                                          std::to_string(MBAND));
  std::vector<double> row(static_cast<std::size_t>(MBAND));
  read_row(i, row);
  return row[static_cast<std::size_t>(k - 1)];
}

void ASMBL(BandSystem& band, std::span<const double> S, std::span<const double> F,
           std::span<const int> LM, int MODE, int ND, int LDS, std::span<const double> size) {
  const bool matrix = MODE == 1 || MODE == 2;
  const bool vector = MODE == 1 || MODE == 3;
  if (!matrix && !vector) return;
  check_element(band, S, F, LM, matrix, vector, ND, LDS);
  const auto nd = static_cast<std::size_t>(std::max(ND, 0));
  const auto lds = static_cast<std::size_t>(std::max(LDS, 0));
  if (matrix) {
    for (std::size_t i = 0; i < nd; ++i) {
      const int p = LM[i];
      if (p <= 0) continue;
      // Row p of the band: BANDK itself, or its record read into a row buffer.
      double* row = band.storage().take_row(band, p);
      for (std::size_t j = 0; j < nd; ++j) {
        const int q = LM[j];
        if (q >= p) row[q - p] += S[j * lds + i];
      }
      band.storage().put_back_row(band, p);
    }
  }
  if (vector) {
    for (std::size_t i = 0; i < nd; ++i)
      if (LM[i] > 0) band.RLOAD[static_cast<std::size_t>(LM[i] - 1)] += F[i];
    if (!band.force_scale.empty()) {
      const bool sized = size.size() >= nd;
      for (std::size_t i = 0; i < nd; ++i)
        if (LM[i] > 0) band.force_scale[static_cast<std::size_t>(LM[i] - 1)] += sized ? size[i] : std::fabs(F[i]);
    }
  }
}

void MATSOL(int KKK, BandSystem& band) {
  if (band.NEQ <= 0) return;
  const bool factorise_first = KKK != 2;
  if (factorise_first) {
    timing_point(band, " B CALL TRIA IN MATSOL ELTIME = ", " B CALL TRIA IN MATSOL: NSOL = ");
    apply_small_diagonal_rule(band);
    // The elimination reduces the load on its way: BACKS is left the back substitution.
    factorise(band, true);
    timing_point(band, " A CALL TRIA IN MATSOL ELTIME = ", " A CALL TRIA IN MATSOL: NSOL = ");
  } else {
    // The replaced equations keep their zero solution with every new load.
    for (const int e : band.replaced_equations) band.RLOAD[static_cast<std::size_t>(e - 1)] = 0.0;
  }
  timing_point(band, " B CALL BACKS IN MATSOL ELTIME = ", " B CALL BACKS IN MATSOL: NSOL = ");
  if (factorise_first)
    substitute(band);
  else
    BACKS(band);
  timing_point(band, " A CALL BACKS IN MATSOL ELTIME = ", " A CALL BACKS IN MATSOL: NSOL = ");
}

void TRIA(BandSystem& band) { factorise(band, false); }

int weak_pivot_equation(const BandSystem& band) {
  if (band.NEQ <= 0 || band.assembled_diagonal.size() != static_cast<std::size_t>(band.NEQ)) return 0;
  for (int i = 1; i <= band.NEQ; ++i) {
    const auto e = static_cast<std::size_t>(i - 1);
    const double pivot = band.storage().pivot(band, i);
    // Not above the share of its diagonal: a zero pivot and one that is not a number are weak too.
    if (!(std::fabs(pivot) > weak_pivot_share * band.assembled_diagonal[e])) return i;
  }
  return 0;
}

void BACKS(BandSystem& band) {
  if (band.NEQ <= 0) return;
  band.storage().reduce(band);
  band.storage().substitute(band);
}

void EMMULT(std::span<const double> A, int LDA, int M, int K, std::span<const double> B, int LDB,
            int N, double FAC, std::span<double> C) {
  if (M <= 0 || N <= 0) return;
  const auto lda = static_cast<std::size_t>(LDA);
  const auto ldb = static_cast<std::size_t>(LDB);
  const auto m = static_cast<std::size_t>(M);
  const auto n = static_cast<std::size_t>(N);
  const auto k_count = static_cast<std::size_t>(std::max(K, 0));
  if (LDA < M || (K > 0 && LDB < K) || C.size() < lda * (n - 1) + m ||
      (k_count > 0 && (A.size() < lda * (k_count - 1) + m || B.size() < ldb * (n - 1) + k_count)))
    throw BandError("EMMULT: matrices shorter than their stated sizes");
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < m; ++i) {
      double sum = 0.0;
      for (std::size_t k = 0; k < k_count; ++k) sum += A[k * lda + i] * B[j * ldb + k];
      C[j * lda + i] = FAC * sum;
    }
}

void EMASEM(std::span<double> A, int NR, int NC, std::span<const double> S, int LDS, int NCS,
            std::span<const int> LR, int M, std::span<const int> LC, int N, double FAC) {
  if (M <= 0 || N <= 0) return;
  const auto m = static_cast<std::size_t>(M);
  const auto n = static_cast<std::size_t>(N);
  const auto lds = static_cast<std::size_t>(LDS);
  const auto nr = static_cast<std::size_t>(std::max(NR, 0));
  if (LR.size() < m || LC.size() < n || LDS < M || N > NCS || S.size() < lds * (n - 1) + m ||
      A.size() < nr * static_cast<std::size_t>(std::max(NC, 0)))
    throw BandError("EMASEM: matrices shorter than their stated sizes");
  const int highest_row = *std::max_element(LR.begin(), LR.begin() + M);
  const int highest_column = *std::max_element(LC.begin(), LC.begin() + N);
  if (highest_row > NR || highest_column > NC)
    throw BandError("EMASEM: index beyond the matrix of " + std::to_string(NR) + " by " +
                    std::to_string(NC));
  for (std::size_t i = 0; i < m; ++i) {
    const int r = LR[i];
    if (r < 1) continue;
    for (std::size_t j = 0; j < n; ++j) {
      const int c = LC[j];
      if (c < 1) continue;
      A[static_cast<std::size_t>(c - 1) * nr + static_cast<std::size_t>(r - 1)] += FAC * S[j * lds + i];
    }
  }
}

bool band_fits(std::int64_t neq, std::int64_t mband, std::int64_t capacity) {
  if (neq <= 0 || mband <= 0) return capacity >= 0;
  // neq*mband <= capacity without forming a product that could overflow.
  return capacity >= 0 && neq <= capacity / mband;
}

std::int64_t band_capacity(std::int64_t maxd, std::int64_t neq) {
  return std::max<std::int64_t>(0, maxd - std::max<std::int64_t>(neq, 0) - 1);
}

}  // namespace kolv
