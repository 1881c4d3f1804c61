// Times MATSOL (elimination and solution of a band system) on one thread and on several, against
// LAPACK's dpbtrf and dpbtrs from OpenBLAS on one thread (and, when asked for, from the reference
// LAPACK), the elimination alone (TRIA against dpbtrf) the same way, and the out-of-core form
// against the in-memory one. First it shows what the machine gives several threads at all: a loop
// of vector multiplies and subtracts in registers on 1 and on several threads. Every side is timed the same way:
// the best of the same number of runs, each on a fresh copy of the band, wall and CPU time, the
// sides compared taking turns run by run. The
// LAPACK libraries are loaded from their files, each in its own namespace of symbols.

#include <dlfcn.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "options.hpp"
#include "solver/band_solver.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using kolv::bench::OptionValue;

struct Size {
  int neq;
  int mband;
};

// A dense symmetric band, diagonally dominant and so positive definite, row by row (entry (i, k)
// at (i-1)*mband + k-1), and a load vector.
struct Problem {
  int neq;
  int mband;
  std::vector<double> rows;
  std::vector<double> load;
};

Problem make_problem(Size size) {
  Problem p{size.neq, size.mband, std::vector<double>(static_cast<std::size_t>(size.neq) * size.mband, 0.0),
            std::vector<double>(static_cast<std::size_t>(size.neq))};
  std::mt19937_64 engine(12345);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int i = 0; i < size.neq; ++i) {
    double* row = p.rows.data() + static_cast<std::size_t>(i) * size.mband;
    row[0] = 2.0 * size.mband + 1.0;
    for (int k = 1; k < size.mband && i + k < size.neq; ++k) row[k] = value(engine);
    p.load[static_cast<std::size_t>(i)] = value(engine);
  }
  return p;
}

struct Timing {
  double wall = 1e300;
  double cpu = 1e300;  // of the whole process, all threads
};

// One side of a comparison: made ready afresh before each run, then timed; keeps its best wall and
// CPU times.
struct Contender {
  std::function<void()> prepare;
  std::function<void()> timed;
  Timing best;

  void run_once() {
    prepare();
    const std::clock_t cpu_start = std::clock();
    const auto wall_start = Clock::now();
    timed();
    best.wall = std::min(best.wall, std::chrono::duration<double>(Clock::now() - wall_start).count());
    best.cpu = std::min(best.cpu, static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC);
  }
};

// `repeats` rounds in which every contender runs once, in turn: a change of the machine's load while
// they run falls on every side alike, and each side gets the best of the same number of runs.
void race(const std::vector<Contender*>& contenders, int repeats) {
  for (int r = 0; r < repeats; ++r)
    for (Contender* c : contenders) c->run_once();
}

// The vector unit of our runs (--unit) and of the comparison (--compare-unit).
const char* const unit_names[] = {"automatic", "baseline", "avx2", "avx512", "avx2_128"};
kolv::VectorUnit our_unit = kolv::VectorUnit::automatic;

// MATSOL on a band in memory; the solution of the last run goes to `solution`.
Contender in_memory(const Problem& p, int threads, std::vector<double>& solution) {
  auto band = std::make_shared<kolv::BandSystem>();
  band->threads = threads;
  band->vector_unit = our_unit;
  return {[band, &p] {
            band->allocate(p.neq, p.mband);
            std::ranges::copy(p.rows, band->in_memory()->BANDK().begin());
            band->RLOAD = p.load;
          },
          [band, &solution] {
            kolv::MATSOL(1, *band);
            solution = band->RLOAD;
          },
          {}};
}

// Ours on one thread, each library, ours on several threads and any others, taking turns run by run.
void race_in_turn(Contender& one, std::vector<Contender>& libraries, Contender& several, int repeats,
                  std::span<Contender> others = {}) {
  std::vector<Contender*> field{&one};
  for (Contender& c : libraries) field.push_back(&c);
  field.push_back(&several);
  for (Contender& c : others) field.push_back(&c);
  race(field, repeats);
}

// MATSOL on a band on the scratch file `file`, which the band's destruction removes.
Contender on_file(const Problem& p, int threads, const std::filesystem::path& file, std::vector<double>& solution) {
  auto band = std::shared_ptr<kolv::BandSystem>(new kolv::BandSystem, [](kolv::BandSystem* b) {
    if (kolv::OutOfCoreBand* rows = b->out_of_core()) rows->STIFF.close(true);
    delete b;
  });
  band->threads = threads;
  band->vector_unit = our_unit;
  return {[band, &p, file] {
            band->allocate_out_of_core(p.neq, p.mband, file);
            band->out_of_core()->STIFF.write_records(1, std::as_bytes(std::span<const double>(p.rows)));
            band->RLOAD = p.load;
          },
          [band, &solution] {
            kolv::MATSOL(1, *band);
            solution = band->RLOAD;
          },
          {}};
}

// TRIA alone on a band in memory; `band` keeps the factors of the last run.
Contender factorisation(const Problem& p, int threads, std::shared_ptr<kolv::BandSystem>& band,
                        kolv::VectorUnit unit = our_unit) {
  band = std::make_shared<kolv::BandSystem>();
  band->threads = threads;
  band->vector_unit = unit;
  return {[band, &p] {
            band->allocate(p.neq, p.mband);
            std::ranges::copy(p.rows, band->in_memory()->BANDK().begin());
          },
          [band] { kolv::TRIA(*band); },
          {}};
}

using Dpbtrf = void (*)(const char*, const int*, const int*, double*, const int*, int*, std::size_t);
using Dpbtrs = void (*)(const char*, const int*, const int*, const int*, const double*, const int*,
                        double*, const int*, int*, std::size_t);

struct Lapack {
  std::string name;
  Dpbtrf dpbtrf = nullptr;
  Dpbtrs dpbtrs = nullptr;
};

std::optional<Lapack> load_lapack(const std::string& name, const std::string& file,
                                  const std::string& blas_file) {
  // A BLAS loaded first under its own soname serves the LAPACK library that needs that soname.
  if (!blas_file.empty() && dlopen(blas_file.c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr) {
    std::printf("%s: %s\n", name.c_str(), dlerror());
    return std::nullopt;
  }
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::printf("%s: %s\n", name.c_str(), dlerror());
    return std::nullopt;
  }
  Lapack lapack{name};
  lapack.dpbtrf = reinterpret_cast<Dpbtrf>(dlsym(library, "dpbtrf_"));
  lapack.dpbtrs = reinterpret_cast<Dpbtrs>(dlsym(library, "dpbtrs_"));
  if (auto threads = reinterpret_cast<void (*)(int)>(dlsym(library, "openblas_set_num_threads")))
    threads(1);
  if (lapack.dpbtrf == nullptr || lapack.dpbtrs == nullptr) {
    std::printf("%s: no dpbtrf_/dpbtrs_ in %s\n", name.c_str(), file.c_str());
    return std::nullopt;
  }
  return lapack;
}

// Factorises and, unless factor_only, solves with LAPACK's upper band storage: A(i, j) at
// AB(kd+1+i-j, j).
Contender with_lapack(const Lapack& lapack, const Problem& p, std::vector<double>& solution, bool factor_only = false) {
  struct State {
    int n, kd, ldab, nrhs = 1, info = 0;
    std::vector<double> stored, ab;
  };
  auto st = std::make_shared<State>();
  st->n = p.neq;
  st->kd = p.mband - 1;
  st->ldab = st->kd + 1;
  st->stored.assign(static_cast<std::size_t>(st->ldab) * st->n, 0.0);
  for (int i = 0; i < st->n; ++i)
    for (int k = 0; k <= st->kd && i + k < st->n; ++k)
      st->stored[static_cast<std::size_t>(i + k) * st->ldab + static_cast<std::size_t>(st->kd - k)] =
          p.rows[static_cast<std::size_t>(i) * p.mband + k];
  return {[st, &p, &solution] {
            st->ab = st->stored;
            solution = p.load;
          },
          [st, lapack, &solution, factor_only] {
            lapack.dpbtrf("U", &st->n, &st->kd, st->ab.data(), &st->ldab, &st->info, 1);
            if (st->info == 0 && !factor_only)
              lapack.dpbtrs("U", &st->n, &st->kd, &st->nrhs, st->ab.data(), &st->ldab, solution.data(), &st->n,
                            &st->info, 1);
            if (st->info != 0) std::printf("%s: info = %d\n", lapack.name.c_str(), st->info);
          },
          {}};
}

// What the machine gives several threads: each thread runs a loop of independent vector multiplies
// and subtracts on a tile of accumulators held in registers, as the elimination's inner loop does
// but without memory traffic; returns the wall time of `threads` threads running it at once.
double multiply_subtract_loop(int threads, long steps) {
  auto loop = [steps](double* out) {
    typedef double Pair __attribute__((vector_size(16)));
    Pair acc[3][3];
    Pair u[3] = {{0.5, 0.25}, {0.125, 1.0}, {2.0, 4.0}};
    volatile double factor[3] = {1e-9, 2e-9, 3e-9};
    const double c[3] = {factor[0], factor[1], factor[2]};
    for (int x = 0; x < 3; ++x)
      for (int v = 0; v < 3; ++v) acc[x][v] = Pair{1.0 * x, 1.0 * v};
    for (long k = 0; k < steps; ++k) {
#pragma GCC unroll 3
      for (int x = 0; x < 3; ++x)
#pragma GCC unroll 3
        for (int v = 0; v < 3; ++v) {
          const Pair product = c[x] * u[v];
          acc[x][v] -= product;
        }
#if defined(__x86_64__)
      asm volatile("" : "+x"(u[0]), "+x"(u[1]), "+x"(u[2]));  // new coefficients as far as the compiler knows
#endif
    }
    double sum = 0.0;
    for (int x = 0; x < 3; ++x)
      for (int v = 0; v < 3; ++v) sum += acc[x][v][0] + acc[x][v][1];
    *out = sum;
  };
  std::vector<double> sums(static_cast<std::size_t>(threads));
  const auto start = Clock::now();
  std::vector<std::thread> others;
  for (int t = 1; t < threads; ++t) others.emplace_back(loop, &sums[static_cast<std::size_t>(t)]);
  loop(&sums[0]);
  for (std::thread& t : others) t.join();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

#if defined(__x86_64__)
// The inner loop of a row strip on packs that stay in the first-level cache: a tile of H rows by
// NV vectors of L receives 64 pivots, one multiply and one subtract per entry and pivot, over and
// over. Returns four-wide multiply-subtract pairs per second.
template <class V, int L, int H, int NV>
[[gnu::always_inline]] inline double tile_loop_rate(const double* c, const double* u, long rounds) {
  constexpr int W = 12, K = 64;
  V acc[H][NV];
#pragma GCC unroll 16
  for (int x = 0; x < H; ++x)
#pragma GCC unroll 8
    for (int v = 0; v < NV; ++v) std::memcpy(&acc[x][v], u + (x * NV + v) % W, sizeof(V));
  const auto start = Clock::now();
  for (long r = 0; r < rounds; ++r) {
    for (int k = 0; k < K; ++k) {
      const double* ck = c + k * W;
      const double* uk = u + k * W;
#pragma GCC unroll 16
      for (int x = 0; x < H; ++x) {
        const double cx = ck[x];
#pragma GCC unroll 8
        for (int v = 0; v < NV; ++v) {
          V uv;
          std::memcpy(&uv, uk + v * L, sizeof(V));
          const V product = cx * uv;
          acc[x][v] -= product;
        }
      }
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  V total{};  // every accumulator in use, so that none of the work can be left out
#pragma GCC unroll 16
  for (int x = 0; x < H; ++x)
#pragma GCC unroll 8
    for (int v = 0; v < NV; ++v) total += acc[x][v];
  double sum = 0.0;
  for (int l = 0; l < L; ++l) sum += total[l];
  volatile double sink = sum;
  (void)sink;
  return static_cast<double>(rounds) * K * H * NV * L / 4 / seconds;
}

typedef double Four __attribute__((vector_size(32)));
typedef double Two __attribute__((vector_size(16)));
[[gnu::target("avx2")]] double four_wide_rate(const double* c, const double* u, long rounds) {
  return tile_loop_rate<Four, 4, 4, 3>(c, u, rounds);
}
[[gnu::target("avx2")]] double two_wide_rate(const double* c, const double* u, long rounds) {
  return tile_loop_rate<Two, 2, 2, 6>(c, u, rounds);
}
// The same tile of 4 rows by 3 vectors of 4 with one fused multiply-add per entry and pivot, as the
// libraries compute (barred in the elimination, as it rounds once instead of twice).
[[gnu::target("avx2,fma")]] double fused_rate(const double* c, const double* u, long rounds) {
  constexpr int W = 12, K = 64;
  __m256d acc[4][3];
#pragma GCC unroll 4
  for (int x = 0; x < 4; ++x)
#pragma GCC unroll 3
    for (int v = 0; v < 3; ++v) acc[x][v] = _mm256_loadu_pd(u + 4 * v);
  const auto start = Clock::now();
  for (long r = 0; r < rounds; ++r) {
    for (int k = 0; k < K; ++k) {
      const __m256d u0 = _mm256_loadu_pd(u + k * W), u1 = _mm256_loadu_pd(u + k * W + 4),
                    u2 = _mm256_loadu_pd(u + k * W + 8);
#pragma GCC unroll 4
      for (int x = 0; x < 4; ++x) {
        const __m256d cx = _mm256_broadcast_sd(c + k * W + x);
        acc[x][0] = _mm256_fnmadd_pd(cx, u0, acc[x][0]);
        acc[x][1] = _mm256_fnmadd_pd(cx, u1, acc[x][1]);
        acc[x][2] = _mm256_fnmadd_pd(cx, u2, acc[x][2]);
      }
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  __m256d total = _mm256_setzero_pd();
#pragma GCC unroll 4
  for (int x = 0; x < 4; ++x)
#pragma GCC unroll 3
    for (int v = 0; v < 3; ++v) total = _mm256_add_pd(total, acc[x][v]);
  double sum[4];
  _mm256_storeu_pd(sum, total);
  volatile double sink = sum[0] + sum[1] + sum[2] + sum[3];
  (void)sink;
  return static_cast<double>(rounds) * K * 12 / seconds;
}

// Prints the three rates, each the best of `repeats` runs taking turns.
void print_tile_loop_rates(int repeats) {
  if (!__builtin_cpu_supports("avx2")) return;
  std::vector<double> c(64 * 12), u(64 * 12);
  for (std::size_t i = 0; i < c.size(); ++i) {
    c[i] = 1e-9 * static_cast<double>(i % 7);
    u[i] = 1e-9 * static_cast<double>(i % 5);
  }
  const long rounds = 200'000;
  double four = 0.0, two = 0.0, fused = 0.0;
  const bool fma = __builtin_cpu_supports("fma");
  for (int r = 0; r < repeats; ++r) {
    four = std::max(four, four_wide_rate(c.data(), u.data(), rounds));
    two = std::max(two, two_wide_rate(c.data(), u.data(), rounds));
    if (fma) fused = std::max(fused, fused_rate(c.data(), u.data(), rounds));
  }
  std::printf("the inner loop on packs in the first-level cache, 10^9 four-wide updates per second on 1 thread:\n"
              "multiply and subtract, tile of 4 x 3 vectors of 4 (avx2) %.2f, of 2 x 6 vectors of 2 (avx2_128) %.2f",
              four / 1e9, two / 1e9);
  if (fma) std::printf("; fused multiply-add, 4 x 3 vectors of 4 %.2f", fused / 1e9);
  std::printf("\n");
}
#endif

double largest_relative_difference(const std::vector<double>& a, const std::vector<double>& b) {
  double scale = 0.0, difference = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    scale = std::max(scale, std::abs(b[i]));
    difference = std::max(difference, std::abs(a[i] - b[i]));
  }
  return scale > 0.0 ? difference / scale : difference;
}

bool same_bits(std::span<const double> a, std::span<const double> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The factors of a band in memory.
std::span<const double> factors_of(const kolv::BandSystem& band) { return band.in_memory()->BANDK(); }

void print_line(const std::string& what, const Timing& t, const std::string& note = "") {
  std::printf("              %-26s %8.3f %8.3f   %s\n", what.c_str(), t.wall, t.cpu, note.c_str());
}

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

bool parse_unit(const std::string& text, kolv::VectorUnit& unit) {
  for (int u = 0; u < static_cast<int>(std::size(unit_names)); ++u)
    if (text == unit_names[u]) {
      unit = static_cast<kolv::VectorUnit>(u);
      return true;
    }
  return false;
}

std::vector<Size> parse_sizes(const std::string& text) {
  std::vector<Size> sizes;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    Size s{};
    if (std::sscanf(item.c_str(), "%dx%d", &s.neq, &s.mband) != 2 || s.neq < 1 || s.mband < 1) return {};
    sizes.push_back(s);
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string lib = "/usr/lib/x86_64-linux-gnu/";
  std::string reference_lapack;
  std::string reference_blas = lib + "blas/libblas.so.3";
  std::string openblas = lib + "openblas-pthread/libopenblas.so.0";
  std::vector<Size> sizes{{20000, 400}, {40000, 800}};
  int repeats = 3;
  int threads = 0;
  bool out_of_core = true;
  bool compare = false;
  kolv::VectorUnit other_unit = kolv::VectorUnit::automatic;
  const char* const usage =
      "usage: band_bench [--quick] [--sizes NEQxMBAND,...] [--repeats N] [--threads N] [--no-out-of-core]\n"
      "                  [--unit U] [--compare-unit U] [--openblas FILE]\n"
      "                  [--reference-lapack FILE [--reference-blas FILE]]\n"
      "U: automatic, baseline, avx2, avx512 or avx2_128\n";
  const auto unit_of = [](const OptionValue& v) {
    kolv::VectorUnit unit{};
    if (!parse_unit(v.text(), unit)) v.reject("unknown vector unit " + v.text());
    return unit;
  };
  try {
    kolv::bench::OptionParser(usage)
        .flag("--quick", [&] { sizes = {{4000, 100}, {8000, 200}}; })
        .option("--sizes",
                [&](const OptionValue& v) {
                  sizes = parse_sizes(v.text());
                  if (sizes.empty()) v.reject("--sizes takes NEQxMBAND,..., not " + v.text());
                })
        .option("--repeats", [&](const OptionValue& v) { repeats = v.integer(); })
        .option("--threads", [&](const OptionValue& v) { threads = v.integer(); })
        .flag("--no-out-of-core", [&] { out_of_core = false; })
        .option("--unit", [&](const OptionValue& v) { our_unit = unit_of(v); })
        .option("--compare-unit",
                [&](const OptionValue& v) {
                  compare = true;
                  other_unit = unit_of(v);
                })
        .option("--reference-lapack", [&](const OptionValue& v) { reference_lapack = v.text(); })
        .option("--reference-blas", [&](const OptionValue& v) { reference_blas = v.text(); })
        .option("--openblas", [&](const OptionValue& v) { openblas = v.text(); })
        .parse(argc, argv);
  } catch (const kolv::bench::UsageError& e) {
    std::fprintf(stderr, "band_bench: %s\n", e.problem().c_str());
    std::fputs(usage, stdout);
    return 2;
  }
  if (repeats < 1 || threads < 0) {
    std::fputs(usage, stdout);
    return 2;
  }
  setenv("OPENBLAS_NUM_THREADS", "1", 1);
  std::vector<Lapack> lapacks;
  if (auto l = load_lapack("OpenBLAS", openblas, "")) lapacks.push_back(*l);
  if (!reference_lapack.empty())
    if (auto l = load_lapack("reference LAPACK", reference_lapack, reference_blas)) lapacks.push_back(*l);

  // The thread count of the several-thread runs: --threads, else KOLV_THREADS, else all cores.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  if (threads == 0) {
    const char* text = std::getenv("KOLV_THREADS");
    threads = text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : static_cast<int>(cores);
  }
  const kolv::VectorUnit unit = kolv::vector_unit_used(our_unit);
  other_unit = kolv::vector_unit_used(other_unit);
  std::printf("MATSOL (small-diagonal rule, elimination, solution) against dpbtrf + dpbtrs, then the elimination\n"
              "alone (TRIA) against dpbtrf; vector unit %s;\n"
              "threads: 1 and %d (%u cores); LAPACK on 1 thread; best of %d runs each, wall and CPU seconds\n",
              unit_names[static_cast<int>(unit)], threads, cores, repeats);

  // The machine's own scaling: the same work per thread on 1 and on `threads` threads, taking turns.
  double loop_one = 1e300, loop_many = 1e300;
  for (int r = 0; r < repeats; ++r) {
    loop_one = std::min(loop_one, multiply_subtract_loop(1, 100'000'000));
    loop_many = std::min(loop_many, multiply_subtract_loop(threads, 100'000'000));
  }
  std::printf("the machine: a loop of vector multiplies and subtracts in registers does %.2f times the work of\n"
              "1 thread on %d threads (%.3f s against %.3f s for %d times the work)\n",
              threads * loop_one / loop_many, threads, loop_many, loop_one, threads);
#if defined(__x86_64__)
  print_tile_loop_rates(repeats);
#endif

  const auto file = std::filesystem::temp_directory_path() / ("band_bench_" + std::to_string(getpid()) + "_STIFF.TMP");
  for (const Size size : sizes) {
    const Problem problem = make_problem(size);
    std::printf("\n%6d x %-5d %-26s %8s %8s\n", size.neq, size.mband, "", "wall", "CPU");
    std::vector<double> one, several;
    std::vector<std::vector<double>> theirs(lapacks.size());
    Contender ours = in_memory(problem, 1, one);
    Contender many = in_memory(problem, threads, several);
    std::vector<Contender> libraries;
    for (std::size_t l = 0; l < lapacks.size(); ++l) libraries.push_back(with_lapack(lapacks[l], problem, theirs[l]));
    race_in_turn(ours, libraries, many, repeats);
    print_line("ours, 1 thread", ours.best);
    for (std::size_t l = 0; l < lapacks.size(); ++l)
      print_line(lapacks[l].name + ", 1 thread", libraries[l].best,
                 format("ours/theirs = %.2f", ours.best.wall / libraries[l].best.wall) +
                     format("   largest relative difference %.1e", largest_relative_difference(one, theirs[l])));
    print_line("ours, " + std::to_string(threads) + " threads", many.best,
               format("1 thread/%.0f threads = ", threads) + format("%.2f", ours.best.wall / many.best.wall) +
                   "   same bits: " + (same_bits(one, several) ? "yes" : "no"));
    // The elimination alone (TRIA; dpbtrf for the libraries), the same way.
    std::shared_ptr<kolv::BandSystem> factors_one, factors_many;
    Contender eliminate_one = factorisation(problem, 1, factors_one);
    Contender eliminate_many = factorisation(problem, threads, factors_many);
    std::vector<Contender> library_factors;
    for (std::size_t l = 0; l < lapacks.size(); ++l)
      library_factors.push_back(with_lapack(lapacks[l], problem, theirs[l], true));
    // With --compare-unit, the elimination with the other unit on 1 and N threads takes its turns too.
    std::shared_ptr<kolv::BandSystem> other_one, other_many;
    std::vector<Contender> others;
    if (compare) {
      others.push_back(factorisation(problem, 1, other_one, other_unit));
      others.push_back(factorisation(problem, threads, other_many, other_unit));
    }
    race_in_turn(eliminate_one, library_factors, eliminate_many, repeats, others);
    print_line("elimination, 1 thread", eliminate_one.best);
    for (std::size_t l = 0; l < lapacks.size(); ++l)
      print_line(lapacks[l].name + " dpbtrf, 1 thread", library_factors[l].best,
                 format("ours/theirs = %.2f", eliminate_one.best.wall / library_factors[l].best.wall));
    print_line("elimination, " + std::to_string(threads) + " threads", eliminate_many.best,
               format("1 thread/%.0f threads = ", threads) +
                   format("%.2f", eliminate_one.best.wall / eliminate_many.best.wall) +
                   "   same bits: " + (same_bits(factors_of(*factors_one), factors_of(*factors_many)) ? "yes" : "no"));
    if (compare) {
      const std::string name = unit_names[static_cast<int>(other_unit)];
      print_line("  " + name + ", 1 thread", others[0].best,
                 format("ours/this = %.2f", eliminate_one.best.wall / others[0].best.wall) +
                     "   same bits: " + (same_bits(factors_of(*factors_one), factors_of(*other_one)) ? "yes" : "no"));
      print_line("  " + name + ", " + std::to_string(threads) + " threads", others[1].best,
                 format("ours/this = %.2f", eliminate_many.best.wall / others[1].best.wall) +
                     format("   1 thread/%.0f threads = ", threads) +
                     format("%.2f", others[0].best.wall / others[1].best.wall) +
                     "   same bits: " + (same_bits(factors_of(*factors_one), factors_of(*other_many)) ? "yes" : "no"));
    }
    if (!out_of_core) continue;
    // Out of core against in memory on the same thread count, taking turns as well.
    for (const int t : {1, threads}) {
      std::vector<double> from_file, from_memory;
      Contender ooc = on_file(problem, t, file, from_file);
      Contender memory = in_memory(problem, t, from_memory);
      race({&ooc, &memory}, repeats);
      print_line("out of core, " + std::to_string(t) + (t == 1 ? " thread" : " threads"), ooc.best,
                 format("out of core/in memory = %.2f", ooc.best.wall / memory.best.wall) +
                     "   same bits: " + (same_bits(one, from_file) ? "yes" : "no"));
      if (threads == 1) break;
    }
  }
  return 0;
}
