#pragma once
// An independent plane-strain finite-element solution for checking the solver's continuum runs:
// eight-node serendipity quadrilaterals with 2 x 2 Gauss points, von Mises perfect plasticity
// integrated by the radial return with its consistent tangent, and a full Newton iteration in
// every load step. It shares nothing with the solver's code: its own shape functions, its own
// stress return and a dense elimination of the free degrees of freedom.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kolv::plane_strain_newton {

using Vec4 = std::array<double, 4>;                 // (xx, yy, xy, zz); engineering shear strain
using Mat4 = std::array<std::array<double, 4>, 4>;  // stress per strain, same component order

struct VonMises {
  double E = 0.0;
  double nu = 0.0;
  double yield_q = 0.0;  // the equivalent stress sqrt(3 J2) at yield

  double shear() const { return E / (2.0 * (1.0 + nu)); }
  double bulk() const { return E / (3.0 * (1.0 - 2.0 * nu)); }
};

// The result of one stress return: the new stress, whether the point flows plastically, and the
// tangent consistent with the return.
struct Return {
  Vec4 stress{};
  bool plastic = false;
  Mat4 tangent{};
};

// The radial return of a strain increment de from the stress `start` (tension positive).
inline Return radial_return(const VonMises& m, const Vec4& start, const Vec4& de) {
  const double G = m.shear();
  const double K = m.bulk();
  const double lambda = K - 2.0 * G / 3.0;
  constexpr std::array<std::size_t, 3> normal = {0, 1, 3};
  const double ev = de[0] + de[1] + de[3];
  Vec4 trial = start;
  for (std::size_t i : normal) trial[i] += lambda * ev + 2.0 * G * de[i];
  trial[2] += G * de[2];

  const double p = (trial[0] + trial[1] + trial[3]) / 3.0;
  const Vec4 s{trial[0] - p, trial[1] - p, trial[2], trial[3] - p};
  const double norm = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[3] * s[3] + 2.0 * s[2] * s[2]);
  const double q = std::sqrt(1.5) * norm;

  Return r;
  // Deviatoric projector in the (xx, yy, xy, zz) components with engineering shear strain.
  Mat4 dev{};
  for (std::size_t i : normal) {
    for (std::size_t j : normal) dev[i][j] = (i == j ? 1.0 : 0.0) - 1.0 / 3.0;
  }
  dev[2][2] = 0.5;
  double theta = 1.0;
  if (q > m.yield_q) {
    r.plastic = true;
    theta = m.yield_q / q;
  }
  for (std::size_t i = 0; i < 4; ++i) r.stress[i] = (i == 2 ? 0.0 : p) + theta * s[i];
  // Without hardening the derivative of the return is K 1 x 1 + 2 G theta (I_dev - n x n), n the
  // unit deviator of the trial stress and theta = yield_q / q of the trial stress.
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      const double volumetric = (i != 2 && j != 2) ? K : 0.0;
      double d = volumetric + 2.0 * G * theta * dev[i][j];
      if (r.plastic) d -= 2.0 * G * theta * (s[i] / norm) * (s[j] / norm);
      r.tangent[i][j] = d;
    }
  }
  return r;
}

struct Node {
  double x = 0.0;
  double y = 0.0;
  bool fix_x = false;
  bool fix_y = false;
};

// Element nodes counter-clockwise: corners at (-1, -1), (1, -1), (1, 1), (-1, 1) of the natural
// coordinates, then the mid-sides of the edges 1-2, 2-3, 3-4, 4-1 (node numbers from 1).
using Element = std::array<int, 8>;

// The eight serendipity functions at (xi, eta) and their natural derivatives.
inline void serendipity(double xi, double eta, std::array<double, 8>& N, std::array<std::array<double, 2>, 8>& dN) {
  static constexpr std::array<std::array<double, 2>, 8> at = {
      {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
  for (std::size_t k = 0; k < 8; ++k) {
    const double a = at[k][0];
    const double b = at[k][1];
    if (k < 4) {
      N[k] = 0.25 * (1 + a * xi) * (1 + b * eta) * (a * xi + b * eta - 1);
      dN[k][0] = 0.25 * a * (1 + b * eta) * (2 * a * xi + b * eta);
      dN[k][1] = 0.25 * b * (1 + a * xi) * (a * xi + 2 * b * eta);
    } else if (a == 0.0) {
      N[k] = 0.5 * (1 - xi * xi) * (1 + b * eta);
      dN[k][0] = -xi * (1 + b * eta);
      dN[k][1] = 0.5 * b * (1 - xi * xi);
    } else {
      N[k] = 0.5 * (1 + a * xi) * (1 - eta * eta);
      dN[k][0] = 0.5 * a * (1 - eta * eta);
      dN[k][1] = -eta * (1 + a * xi);
    }
  }
}

// The history of one load step's Newton iteration: the out-of-balance norm relative to the load
// norm before each solution and after the last, and the Gauss points flowing plastically.
struct StepLog {
  std::vector<double> residuals;
  int plastic_points = 0;
};

class Model {
 public:
  Model(std::vector<Node> nodes, std::vector<Element> elements, VonMises material)
      : nodes_(std::move(nodes)), elements_(std::move(elements)), material_(material) {
    equation_.assign(2 * nodes_.size(), -1);
    for (std::size_t n = 0; n < nodes_.size(); ++n) {
      if (!nodes_[n].fix_x) equation_[2 * n] = free_++;
      if (!nodes_[n].fix_y) equation_[2 * n + 1] = free_++;
    }
    displacement_.assign(2 * nodes_.size(), 0.0);
    stress_.assign(elements_.size() * 4, Vec4{});
    plastic_.assign(elements_.size() * 4, false);
  }

  // Runs one load step to the total nodal loads (per node and direction, 2 n + d) by Newton's
  // method until the out-of-balance force is below tolerance times the load; throws when it does
  // not converge within max_iterations.
  StepLog step(const std::vector<double>& loads, double tolerance, int max_iterations) {
    const std::vector<double> start = displacement_;
    std::vector<double> f(free_);
    for (std::size_t k = 0; k < loads.size(); ++k) {
      if (equation_[k] >= 0) f[static_cast<std::size_t>(equation_[k])] += loads[k];
    }
    const double load_norm = norm(f);
    StepLog log;
    std::vector<Vec4> stress;
    std::vector<bool> plastic;
    for (int iteration = 0;; ++iteration) {
      std::vector<double> stiffness(static_cast<std::size_t>(free_) * static_cast<std::size_t>(free_));
      std::vector<double> residual = f;
      assemble(start, stiffness, residual, stress, plastic);
      const double r = norm(residual) / load_norm;
      log.residuals.push_back(r);
      if (r <= tolerance) break;
      if (iteration == max_iterations) {
        throw std::runtime_error("no convergence, relative residual " + std::to_string(r));
      }
      solve(stiffness, residual);
      for (std::size_t k = 0; k < displacement_.size(); ++k) {
        if (equation_[k] >= 0) displacement_[k] += residual[static_cast<std::size_t>(equation_[k])];
      }
    }
    stress_ = stress;
    plastic_ = plastic;
    log.plastic_points = static_cast<int>(std::count(plastic_.begin(), plastic_.end(), true));
    return log;
  }

  double displacement(int node, int direction) const {
    return displacement_[2 * static_cast<std::size_t>(node - 1) + static_cast<std::size_t>(direction)];
  }
  // The converged stress of Gauss point g (0 to 3) of element e (from 0).
  const Vec4& stress(std::size_t e, std::size_t g) const { return stress_[4 * e + g]; }
  bool plastic(std::size_t e, std::size_t g) const { return plastic_[4 * e + g]; }

 private:
  // Internal forces subtracted from the residual and the tangent stiffness of the free degrees of
  // freedom at the current displacements, the step starting from `start`.
  void assemble(const std::vector<double>& start, std::vector<double>& stiffness, std::vector<double>& residual,
                std::vector<Vec4>& stress, std::vector<bool>& plastic) const {
    stress.assign(elements_.size() * 4, Vec4{});
    plastic.assign(elements_.size() * 4, false);
    const double g = 1.0 / std::sqrt(3.0);
    const std::size_t n = static_cast<std::size_t>(free_);
    for (std::size_t e = 0; e < elements_.size(); ++e) {
      const Element& el = elements_[e];
      std::array<int, 16> dof{};
      for (std::size_t k = 0; k < 8; ++k) {
        const std::size_t node = static_cast<std::size_t>(el[k] - 1);
        dof[2 * k] = equation_[2 * node];
        dof[2 * k + 1] = equation_[2 * node + 1];
      }
      std::size_t point = 0;
      for (double xi : {-g, g}) {
        for (double eta : {-g, g}) {
          std::array<double, 8> N{};
          std::array<std::array<double, 2>, 8> dN{};
          serendipity(xi, eta, N, dN);
          double J[2][2] = {{0, 0}, {0, 0}};  // J[i][j] = d x_j / d xi_i
          for (std::size_t k = 0; k < 8; ++k) {
            const Node& nd = nodes_[static_cast<std::size_t>(el[k] - 1)];
            for (std::size_t i = 0; i < 2; ++i) {
              J[i][0] += dN[k][i] * nd.x;
              J[i][1] += dN[k][i] * nd.y;
            }
          }
          const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
          if (det <= 0.0) throw std::runtime_error("element with a non-positive Jacobian");
          // Rows: exx, eyy, gxy over the 16 element degrees of freedom.
          double B[3][16] = {};
          for (std::size_t k = 0; k < 8; ++k) {
            const double dx = (J[1][1] * dN[k][0] - J[0][1] * dN[k][1]) / det;
            const double dy = (-J[1][0] * dN[k][0] + J[0][0] * dN[k][1]) / det;
            B[0][2 * k] = dx;
            B[1][2 * k + 1] = dy;
            B[2][2 * k] = dy;
            B[2][2 * k + 1] = dx;
          }
          Vec4 de{};
          for (std::size_t c = 0; c < 16; ++c) {
            const std::size_t node = static_cast<std::size_t>(el[c / 2] - 1);
            const double du = displacement_[2 * node + c % 2] - start[2 * node + c % 2];
            for (std::size_t r = 0; r < 3; ++r) de[r] += B[r][c] * du;
          }
          const std::size_t index = 4 * e + point;
          const Return ret = radial_return(material_, stress_[index], de);
          stress[index] = ret.stress;
          plastic[index] = ret.plastic;
          const double dV = det;  // unit weights, unit thickness
          for (std::size_t a = 0; a < 16; ++a) {
            if (dof[a] < 0) continue;
            double force = 0.0;
            for (std::size_t r = 0; r < 3; ++r) force += B[r][a] * ret.stress[r];
            residual[static_cast<std::size_t>(dof[a])] -= force * dV;
            for (std::size_t b = 0; b < 16; ++b) {
              if (dof[b] < 0) continue;
              double k = 0.0;
              for (std::size_t r = 0; r < 3; ++r) {
                for (std::size_t c = 0; c < 3; ++c) k += B[r][a] * ret.tangent[r][c] * B[c][b];
              }
              stiffness[static_cast<std::size_t>(dof[a]) * n + static_cast<std::size_t>(dof[b])] += k * dV;
            }
          }
          ++point;
        }
      }
    }
  }

  // Gaussian elimination with partial pivoting; the right-hand side becomes the solution.
  void solve(std::vector<double>& A, std::vector<double>& b) const {
    const std::size_t n = static_cast<std::size_t>(free_);
    for (std::size_t c = 0; c < n; ++c) {
      std::size_t pivot = c;
      for (std::size_t r = c + 1; r < n; ++r) {
        if (std::fabs(A[r * n + c]) > std::fabs(A[pivot * n + c])) pivot = r;
      }
      if (A[pivot * n + c] == 0.0) throw std::runtime_error("singular stiffness");
      if (pivot != c) {
        for (std::size_t k = 0; k < n; ++k) std::swap(A[c * n + k], A[pivot * n + k]);
        std::swap(b[c], b[pivot]);
      }
      for (std::size_t r = c + 1; r < n; ++r) {
        const double f = A[r * n + c] / A[c * n + c];
        if (f == 0.0) continue;
        for (std::size_t k = c; k < n; ++k) A[r * n + k] -= f * A[c * n + k];
        b[r] -= f * b[c];
      }
    }
    for (std::size_t c = n; c-- > 0;) {
      double sum = b[c];
      for (std::size_t k = c + 1; k < n; ++k) sum -= A[c * n + k] * b[k];
      b[c] = sum / A[c * n + c];
    }
  }

  static double norm(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x * x;
    return std::sqrt(sum);
  }

  std::vector<Node> nodes_;
  std::vector<Element> elements_;
  VonMises material_;
  std::vector<int> equation_;
  int free_ = 0;
  std::vector<double> displacement_;
  std::vector<Vec4> stress_;
  std::vector<bool> plastic_;
};

}  // namespace kolv::plane_strain_newton
