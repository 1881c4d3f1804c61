/*
 * Turns a StructuredMesh description into the four text files of a deck. The counting methods
 * derive nodes and elements from nx, ny, the shape and the quadratic switch; write_user_deck puts
 * those counts into the file heads and then writes the cards in loops that must yield the same
 * numbers. Its node cards, element cards and loads take their node numbers from one table built by
 * node_numbers, so scrambling renames the nodes without moving the geometry, the supports or the
 * loads. square_mesh and the two fits functions only use the counts and write nothing.
 */
#include "mesh_generator.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

namespace kolv::bench {

namespace {

constexpr std::int64_t element_limit = 99990;
constexpr std::int64_t node_limit = 99990;
// Compared with the corner nodes alone, since the deck lists no mid-side nodes.
constexpr std::int64_t node_limit_quadratic = 33330;

std::ofstream open_file(const std::filesystem::path& path) {
  std::ofstream out(path);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return out;
}

// The node number of grid point (i, j) for every point, row by row, or a random permutation of it.
std::vector<std::int32_t> node_numbers(const StructuredMesh& mesh) {
  // Grid point (i, j) sits at index j * (nx + 1) + i, while the numbers stored start at 1. With nx
  // = 2, point (1, 1) is index 4 and has number 5 before any scrambling.
  std::vector<std::int32_t> numbers(static_cast<std::size_t>(mesh.corner_nodes()));
  std::iota(numbers.begin(), numbers.end(), 1);
  if (mesh.scrambled) {
    // Fisher-Yates with a fixed engine, so that a seed gives the same deck everywhere.
    std::mt19937_64 engine(mesh.seed);
    // size() - 1 is unsigned and would wrap around on an empty vector; a mesh with nx and ny of at
    // least 1 has four points or more.
    for (std::size_t i = numbers.size() - 1; i > 0; --i) {
      // The standard fixes the output of this engine but not that of
      // std::uniform_int_distribution, so the plain remainder keeps the permutation equal across
      // libraries. k may equal i, which leaves the entry in place.
      const std::size_t k = static_cast<std::size_t>(engine() % (i + 1));
      std::swap(numbers[i], numbers[k]);
    }
  }
  return numbers;
}

}  // namespace

std::int64_t StructuredMesh::corner_nodes() const { return static_cast<std::int64_t>(nx + 1) * (ny + 1); }

std::int64_t StructuredMesh::midside_nodes() const {
  if (!quadratic) return 0;
  // Horizontal edges are nx in each of ny + 1 rows, vertical ones ny in each of nx + 1 columns.
  // For 2 x 3 cells that is 2 * 4 + 3 * 3 = 17; triangles add one diagonal per cell, giving 23.
  const std::int64_t edges = static_cast<std::int64_t>(nx) * (ny + 1) + static_cast<std::int64_t>(ny) * (nx + 1);
  return edges + (shape == CellShape::triangle ? static_cast<std::int64_t>(nx) * ny : 0);
}

std::int64_t StructuredMesh::elements() const {
  return static_cast<std::int64_t>(nx) * ny * (shape == CellShape::triangle ? 2 : 1);
}

std::string StructuredMesh::name() const {
  std::string n = shape == CellShape::quadrilateral ? (quadratic ? "quad8" : "quad4") : (quadratic ? "tri6" : "tri3");
  return scrambled ? n + " scrambled" : n;
}

StructuredMesh square_mesh(CellShape shape, bool quadratic, std::int64_t nodes, bool scrambled) {
  StructuredMesh mesh;
  mesh.shape = shape;
  mesh.quadratic = quadratic;
  mesh.scrambled = scrambled;
  // Nodes per cell for large meshes: 1 corner, 2 or 3 edges.
  const double per_cell = !quadratic ? 1.0 : shape == CellShape::quadrilateral ? 3.0 : 4.0;
  // A first guess from nodes = per_cell * side * side, which ignores the extra row and column of
  // nodes at the border; the stepping below corrects for them. At least one cell per side remains
  // for small targets.
  const int side = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(nodes) / per_cell))));
  mesh.nx = mesh.ny = side;
  // The nearest square: step the side while that brings the node count closer.
  const auto distance = [nodes](const StructuredMesh& m) { return std::llabs(m.total_nodes() - nodes); };
  // For quad4 and 1000 nodes the guess is 32, with 33 * 33 = 1089 nodes. Stepping down, 31 gives
  // 1024 and is closer, 30 gives 961 and is not, so 31 stays.
  for (int step : {-1, 1}) {
    for (;;) {
      StructuredMesh next = mesh;
      next.nx = next.ny = mesh.nx + step;
      // A tie counts as no improvement, so every accepted step strictly shortens the distance and
      // the loop must end.
      if (next.nx < 1 || distance(next) >= distance(mesh)) break;
      mesh = next;
    }
  }
  return mesh;
}

bool fits_any_edition(const StructuredMesh& mesh) { return mesh.elements() <= element_limit; }

bool fits_standard_edition(const StructuredMesh& mesh) {
  const std::int64_t limit = mesh.quadratic ? node_limit_quadratic : node_limit;
  return fits_any_edition(mesh) && mesh.corner_nodes() <= limit;
}

// The folder must exist already, because opening a file does not create it and open_file then
// throws. Each file has its own block, so its stream is closed before the next one is opened.
void write_user_deck(const StructuredMesh& mesh, const std::filesystem::path& folder, const std::string& stem,
                     const std::string& project_file, const DeckSettings& settings) {
  const std::vector<std::int32_t> number = node_numbers(mesh);
  const auto node = [&](int i, int j) {
    return number[static_cast<std::size_t>(j) * static_cast<std::size_t>(mesh.nx + 1) + static_cast<std::size_t>(i)];
  };

  {
    std::ofstream prj = open_file(folder / project_file);
    prj << "* Generated benchmark mesh: " << mesh.name() << "\nMesh file\n"
        << stem << ".msh\nData file\n"
        << stem << ".dat\nPost file\n"
        << stem << ".pos\n";
  }
  {
    std::ofstream pos = open_file(folder / (stem + ".pos"));
    pos << "0\n0\n";
  }
  {
    std::ofstream msh = open_file(folder / (stem + ".msh"));
    msh << "Generated mesh " << mesh.name() << "\n" << mesh.nx << " x " << mesh.ny << " cells\n";
    msh << ' ' << mesh.corner_nodes() << ' ' << mesh.elements() << " 0 0\nNodes\n NODE IDX IDY IDT IEX IEY X Y\n";
    // Node cards in the order of their numbers; the elements' unit weight in their DEN column.
    const char* const den = settings.soil_under_strip_load ? " 20.0\n" : " 0.0\n";
    // The inverse of the node table: point[n] is the grid position of node n. Slot 0 stays unused
    // because numbers start at 1.
    std::vector<std::pair<int, int>> point(static_cast<std::size_t>(mesh.corner_nodes()) + 1);
    for (int j = 0; j <= mesh.ny; ++j) {
      for (int i = 0; i <= mesh.nx; ++i) point[static_cast<std::size_t>(node(i, j))] = {i, j};
    }
    for (std::size_t n = 1; n < point.size(); ++n) {
      const auto [i, j] = point[n];
      // The bottom left corner gets both IDX and IDY, since the two conditions are tested
      // separately.
      const int IDX = i == 0 || (settings.soil_under_strip_load && i == mesh.nx) ? 1 : 0;
      const int IDY = j == 0 ? 1 : 0;
      msh << n << ' ' << IDX << ' ' << IDY << " 1 1 1 " << i << ".0 " << j << ".0\n";
    }
    msh << "Continuum elements\n NEL I1 I2 I3 I4 M5 M6 M7 M8 MATC THIC DEN\n";
    std::int64_t e = 0;
    for (int j = 0; j < mesh.ny; ++j) {
      for (int i = 0; i < mesh.nx; ++i) {
        // Corners run counterclockwise from the lower left. With nx = 2 and ordered numbers, the
        // first cell is 1, 2, 5, 4.
        const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
        if (mesh.shape == CellShape::quadrilateral) {
          msh << ++e << ' ' << a << ' ' << b << ' ' << c << ' ' << d << " 0 0 0 0 1 1.0" << den;
        } else {
          // Both triangles share the diagonal from a to c, the one midside_nodes counts per cell,
          // and keep the counterclockwise turn. The fifth zero fills the I4 column.
          msh << ++e << ' ' << a << ' ' << b << ' ' << c << " 0 0 0 0 0 1 1.0" << den;
          msh << ++e << ' ' << a << ' ' << c << ' ' << d << " 0 0 0 0 0 1 1.0" << den;
        }
      }
    }
  }
  {
    std::ofstream dat = open_file(folder / (stem + ".dat"));
    const bool soil = settings.soil_under_strip_load;
    dat << "* 1.1\n1\n* title\nGenerated benchmark mesh " << mesh.name() << "\n"
        << "* 3.1.1 NLOPT NSTEP interval quadratic DEMAX\n"
        << (soil ? 1 : 0) << ' ' << settings.NSTEP << " 1 " << (mesh.quadratic ? 1 : 0) << (soil ? " 0.001" : " 0.0")
        << "\n* 3.1.2\n10 1 " << settings.NITER << " 0 0.001\n0 0\n"
        << "* 4.1\n"
        << mesh.corner_nodes() << "\n"
        << "* 5.1 to 5.5.1\n"
        << mesh.elements() << "\n1 0 0\n0\n1\n"
        << (soil ? "1 3 0.0 0\n200000.0 0.3 0.0\n30.0 50.0 0.8 100.0 100.0 100.0\n" : "1 1 0.0 0\n30000.0 0.3 0.0\n")
        << "0\n"
        << "* 6.1, 7.1, 8.1\n0\n0\n0\n"
        << "* 9.1\n" << (soil ? "0 0.0 -1.0\n" : "0 0.0 0.0\n");
    // The loads and their load-time curve, which reaches 1 at the last step and keeps it for the
    // extra pass.
    std::vector<std::pair<int, double>> loads;
    if (soil) {
      const int strip = std::max(1, mesh.nx / 8);
      // End nodes carry half a load because only one loaded cell adjoins them. With nx = 32 the
      // strip is 4 cells wide and the five loads are -500, three times -1000 and -500, together
      // -4000, or 1000 per unit of width.
      for (int i = 0; i <= strip; ++i) loads.emplace_back(node(i, mesh.ny), (i == 0 || i == strip) ? -500.0 : -1000.0);
    } else {
      loads.emplace_back(node(mesh.nx, mesh.ny), -10.0);
    }
    dat << "* 10.1 to 10.3\n" << loads.size() << "\n";
    for (const auto& [n, value] : loads) dat << n << " 2 1 " << value << "\n";
    dat << "1 " << settings.NSTEP + 2 << "\n";
    // NSTEP + 2 points, matching the count just written. NSTEP = 4 gives 0, 0.25, 0.5, 0.75, 1 and
    // 1. NSTEP must be at least 1, as it is the divisor.
    for (int t = 0; t <= settings.NSTEP + 1; ++t) {
      dat << t << ".0 " << std::min(1.0, static_cast<double>(t) / settings.NSTEP) << "\n";
    }
    dat << "* 10.5.1 to 10.7.1\n0\n0\n";
    if (settings.print_every_step) {
      dat << settings.NSTEP << "\n";
      // Ten step numbers to a line, and the last one always ends its line: for NSTEP = 12 the
      // breaks come after 10 and 12.
      for (int k = 1; k <= settings.NSTEP; ++k) dat << k << (k % 10 == 0 || k == settings.NSTEP ? "\n" : " ");
    } else {
      dat << "0\n";
    }
  }
}

}  // namespace kolv::bench
