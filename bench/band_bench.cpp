// Times MATSOL (elimination and solution of a band system) against LAPACK's dpbtrf and dpbtrs from
// the reference LAPACK and from OpenBLAS on one thread, and the out-of-core form against the
// in-memory one. The LAPACK libraries are loaded from their files, each in its own namespace of
// symbols, so both can be timed in one run.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "solver/band_solver.hpp"

namespace {

using Clock = std::chrono::steady_clock;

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

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Best time of `repeats` runs of MATSOL(1) on a fresh copy of the problem.
double time_ours(const Problem& p, std::vector<double>& solution, int repeats) {
  double best = 1e300;
  for (int r = 0; r < repeats; ++r) {
    kolv::BandSystem band;
    band.allocate(p.neq, p.mband);
    band.BANDK = p.rows;
    band.RLOAD = p.load;
    const auto start = Clock::now();
    kolv::MATSOL(1, band);
    best = std::min(best, seconds_since(start));
    solution = band.RLOAD;
  }
  return best;
}

double time_out_of_core(const Problem& p, const std::filesystem::path& file, std::vector<double>& solution) {
  kolv::BandSystem band;
  band.allocate_out_of_core(p.neq, p.mband, file);
  for (int i = 1; i <= p.neq; ++i)
    band.write_row(i, std::span<const double>(p.rows).subspan(static_cast<std::size_t>(i - 1) * p.mband, p.mband));
  band.RLOAD = p.load;
  const auto start = Clock::now();
  kolv::MATSOL(1, band);
  const double t = seconds_since(start);
  solution = band.RLOAD;
  band.STIFF.close(true);
  return t;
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

// Factorises and solves with LAPACK's upper band storage: A(i, j) at AB(kd+1+i-j, j).
double time_lapack(const Lapack& lapack, const Problem& p, std::vector<double>& solution) {
  const int n = p.neq;
  const int kd = p.mband - 1;
  const int ldab = kd + 1;
  std::vector<double> ab(static_cast<std::size_t>(ldab) * n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k <= kd && i + k < n; ++k)
      ab[static_cast<std::size_t>(i + k) * ldab + static_cast<std::size_t>(kd - k)] =
          p.rows[static_cast<std::size_t>(i) * p.mband + k];
  solution = p.load;
  const int nrhs = 1;
  int info = 0;
  const auto start = Clock::now();
  lapack.dpbtrf("U", &n, &kd, ab.data(), &ldab, &info, 1);
  if (info == 0) lapack.dpbtrs("U", &n, &kd, &nrhs, ab.data(), &ldab, solution.data(), &n, &info, 1);
  const double t = seconds_since(start);
  if (info != 0) std::printf("%s: info = %d\n", lapack.name.c_str(), info);
  return t;
}

double largest_relative_difference(const std::vector<double>& a, const std::vector<double>& b) {
  double scale = 0.0, difference = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    scale = std::max(scale, std::abs(b[i]));
    difference = std::max(difference, std::abs(a[i] - b[i]));
  }
  return scale > 0.0 ? difference / scale : difference;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string lib = "/usr/lib/x86_64-linux-gnu/";
  std::string reference_lapack = lib + "lapack/liblapack.so.3";
  std::string reference_blas = lib + "blas/libblas.so.3";
  std::string openblas = lib + "openblas-pthread/libopenblas.so.0";
  bool quick = false;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--quick") quick = true;
    else if (arg == "--reference-lapack" && a + 1 < argc) reference_lapack = argv[++a];
    else if (arg == "--reference-blas" && a + 1 < argc) reference_blas = argv[++a];
    else if (arg == "--openblas" && a + 1 < argc) openblas = argv[++a];
    else {
      std::printf("usage: band_bench [--quick] [--reference-lapack FILE] [--reference-blas FILE] [--openblas FILE]\n");
      return 2;
    }
  }
  setenv("OPENBLAS_NUM_THREADS", "1", 1);
  std::vector<Lapack> lapacks;
  if (auto l = load_lapack("reference LAPACK", reference_lapack, reference_blas)) lapacks.push_back(*l);
  if (auto l = load_lapack("OpenBLAS", openblas, "")) lapacks.push_back(*l);

  kolv::VectorUnit unit = kolv::VectorUnit::baseline;
  for (auto u : {kolv::VectorUnit::avx2, kolv::VectorUnit::avx512})
    if (kolv::vector_unit_available(u)) unit = u;
  const char* unit_names[] = {"automatic", "baseline", "avx2", "avx512"};
  std::printf("MATSOL (elimination and solution), one thread; vector unit %s\n",
              unit_names[static_cast<int>(unit)]);

  const std::vector<Size> sizes = quick ? std::vector<Size>{{4000, 100}, {8000, 200}}
                                        : std::vector<Size>{{20000, 400}, {40000, 800}};
  for (const Size size : sizes) {
    const Problem problem = make_problem(size);
    std::vector<double> ours;
    const double ours_time = time_ours(problem, ours, 2);
    std::printf("\n%6d x %-4d  ours            %8.3f s\n", size.neq, size.mband, ours_time);
    for (const Lapack& lapack : lapacks) {
      std::vector<double> theirs;
      const double t = time_lapack(lapack, problem, theirs);
      std::printf("              %-16s%8.3f s   ours/%s = %.2f   largest relative difference %.1e\n",
                  lapack.name.c_str(), t, lapack.name.c_str(), ours_time / t,
                  largest_relative_difference(ours, theirs));
    }
  }

  // The out-of-core form reads and writes one record per row operation; a smaller band.
  const Size size = quick ? Size{1000, 50} : Size{4000, 100};
  const Problem problem = make_problem(size);
  std::vector<double> in_memory, out_of_core;
  const double memory_time = time_ours(problem, in_memory, 1);
  const auto file = std::filesystem::temp_directory_path() / ("band_bench_" + std::to_string(getpid()) + "_STIFF.TMP");
  const double file_time = time_out_of_core(problem, file, out_of_core);
  std::printf("\n%6d x %-4d  in memory       %8.3f s\n              out of core     %8.3f s   out of core/in memory = %.0f   same bits: %s\n",
              size.neq, size.mband, memory_time, file_time, file_time / memory_time,
              std::memcmp(in_memory.data(), out_of_core.data(), in_memory.size() * sizeof(double)) == 0 ? "yes" : "no");
  return 0;
}
