#pragma once
// Structured meshes for the benchmarks, written as user decks (project, mesh, data and post files in
// the reader's format): a rectangle of nx x ny cells of unit size, each cell one quadrilateral or two
// triangles, with or without mid-side nodes (the preprocessor makes them), node numbers row by row or
// scrambled. The bottom row is held vertically, the left column horizontally; by default one nodal
// load acts on the top right corner, elastic, in one load step without print steps.

#include <cstdint>
#include <filesystem>
#include <string>

namespace kolv::bench {

enum class CellShape { quadrilateral, triangle };

struct StructuredMesh {
  CellShape shape = CellShape::quadrilateral;
  bool quadratic = false;  // mid-side nodes on every edge
  int nx = 1;
  int ny = 1;
  bool scrambled = false;  // node numbers in a random order
  unsigned seed = 1;

  std::int64_t corner_nodes() const;
  std::int64_t midside_nodes() const;
  std::int64_t total_nodes() const { return corner_nodes() + midside_nodes(); }
  std::int64_t elements() const;
  // "quad4", "quad8", "tri3" or "tri6", with " scrambled" when the numbers are scrambled.
  std::string name() const;
};

// A square mesh of the shape whose total node count (mid-side nodes included) is about `nodes`.
StructuredMesh square_mesh(CellShape shape, bool quadratic, std::int64_t nodes, bool scrambled);

// Whether the standard edition takes the mesh (node count of card 4.1 at most 99990, or 33330 with
// mid-side nodes; at most 99990 elements), and whether any edition does (at most 99990 elements).
bool fits_standard_edition(const StructuredMesh& mesh);
bool fits_any_edition(const StructuredMesh& mesh);

// The analysis of a benchmark deck.
struct DeckSettings {
  int NSTEP = 1;
  int NITER = 10;
  bool print_every_step = false;
  // Nonlinear soil of unit weight 20 under gravity (modulus 200000, straight meridian, friction
  // angle 30 degrees, cohesion 50, tensile strength 100), its right column held horizontally too,
  // with a strip load of 1000 on the left eighth of the top raised in equal parts over the steps;
  // otherwise elastic, weightless, with the one corner load.
  bool soil_under_strip_load = false;
};

// Writes "<stem>.msh", "<stem>.dat", "<stem>.pos" and the project file `project_file` into folder.
void write_user_deck(const StructuredMesh& mesh, const std::filesystem::path& folder, const std::string& stem,
                     const std::string& project_file, const DeckSettings& settings = {});

}  // namespace kolv::bench
