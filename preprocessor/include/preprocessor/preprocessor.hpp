#pragma once
// The preprocessor MervaQ7: its context (the shared state of one run), the driver and the pass
// routine MERVA.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "kolv/console.hpp"
#include "kolv/deck_frame.hpp"
#include "kolv/record_file.hpp"
#include "kolv/text_reader.hpp"
#include "kolv/text_writer.hpp"
#include "preprocessor/beam_edge_warnings.hpp"
#include "preprocessor/beam_sections.hpp"
#include "preprocessor/element_ranges.hpp"
#include "preprocessor/materials.hpp"
#include "preprocessor/midside_nodes.hpp"
#include "preprocessor/second_pass.hpp"
#include "preprocessor/work_arrays.hpp"

namespace kolv {

inline constexpr int element_limit = 99990;     // element numbers in all, in every edition
inline constexpr int node_limit = 99990;        // node count of card 4.1 without mid-side nodes
inline constexpr int node_limit_quadratic = 33330;
inline constexpr int range_pair_capacity = 100;  // step ranges of cards 3.2.2.1
inline constexpr int neighbour_record_bytes = 800;  // one record of "BW.TMP": 200 four-byte integers

// The element kinds of the element-kind table; an element inactive at the start holds its kind
// negated.
namespace element_kinds {
inline constexpr int continuum = 1;
inline constexpr int beam = 2;
inline constexpr int truss = 3;
}  // namespace element_kinds

// "KEYDIM.TMP": the model dimensions the reader left.
struct ModelDimensions {
  int quadratic = 0;  // q
  int NUMNP = 0;
  int NCONT = 0;
  int NBEAM = 0;
  int NTRUSS = 0;
  int NUMEST = 0;
  int activity_rows = 0;    // K
  int largest_history = 0;  // H
  int largest_NSTMCH = 0;   // P
  int NLOAD = 0;
  int NUMLH = 0;
  int NUMSP = 0;
  int history_elements = 0;  // E
  int history_nodes = 0;     // D
  int print_steps = 0;       // S
};

// The values the driver owns and hands to MERVA, so that the first pass can leave what the
// second pass is sized by.
struct PassValues {
  int NUMNP = 0;  // after pass 1 the highest node number of the node cards
  int NCONT = 0;  // after pass 1 the continuum element range
  std::int64_t NUMEL = 0;
  int H = 0;
  int P = 0;
  int NUMLH = 0;
  int NUMSP = 0;
  int NMID = 0;  // mid-side nodes created in pass 1
  int pass = 0;  // 0 before pass 1, 1 after it
};

// Values of chapters 1 to 7 that the solver input carries.
struct Controls {
  int run_kind = 0;  // card 1.1; 2: mesh-plot-only run
  std::string title;  // 60 columns
  int NLOPT = 0;      // card 3.1.1
  int NSTEP = 0;
  int output_interval = 0;
  float DEMAX = 0.0F;
  int NSUBMAX = 0;    // card 3.1.2
  int control_value_2 = 0;
  int NITER = 0;
  int iteration_scheme = 0;
  float TOL = 0.0F;
  float RELAX = 0.0F;
  int IRANGE = 0;     // second card 3.1.2
  int ITEMP = 0;
  int range_pairs = 0;  // step ranges of cards 3.2.2.1
  std::array<std::array<float, 2>, range_pair_capacity> ranges{};
  int KTYPE = 0;      // card 5.2.1
  int element_value_2 = 0;
  int INCOMP = 0;
  int NKOTYP = 0;     // card 5.2.2
  float water_level = 0.0F;
  int KTYPEB = 0;     // card 6.2
  int beam_points = 0;
  int NBLT = 0;
  int NTRST = 0;      // card 7.2
  int NTNT = 0;       // card 7.3
};

// The files MERVA keeps open over both passes.
struct PreprocessorFiles {
  TextWriter element_types;  // unit 37: "ELTYPE.DAT"
  TextReader deck;           // unit 5: the checked deck "MESSAGE.TMP"
  TextWriter solver_input;   // unit 6: "KVQ7DT.DAT", where input errors are written too
  TextWriter index;          // unit 9: "INDEX.DAT"
  RecordFile neighbours;     // unit 10: "BW.TMP"
};

struct Preprocessor {
  explicit Preprocessor(Console& console) : frame(DeckProgram::preprocessor, console) {}
  // The frame points at the solver input file of the same context.
  Preprocessor(const Preprocessor&) = delete;
  Preprocessor& operator=(const Preprocessor&) = delete;

  DeckFrame frame;
  int IDMAL = 0;          // allocation switch of the set-up file
  std::int64_t MTOTL = MTOTL_words;
  // The largest array, in bytes, that the preprocessor asks for; a larger one is not enough memory.
  std::int64_t memory_limit_bytes = 4 * MTOTL_words;
  int edition = 1;        // edition code of "PROGRAM.DAT"
  ModelDimensions dims;   // "KEYDIM.TMP" as read
  int q = 0;              // quadratic-element flag; card 3.1.1 overwrites the value of "KEYDIM.TMP"
  int NUMEST = 0;         // edge-traction records (rows, once the second pass has built them)
  PassValues main;
  int NBEAM = 0;          // beam and truss ranges after the element ranges
  int NTRUSS = 0;

  ALLOCATABLE_A arrays;
  ArraySizes sizes;       // what the arrays are carved by at present
  Controls controls;
  MaterialTables materials;
  BeamSectionTables sections;  // beam sections of chapter 6
  ElementNumbers numbers;  // of the current pass
  ElementRanges ranges;
  int card_nodes = 0;      // count of card 4.1 in the current pass
  int renumbering_flag = 0;
  int embedded_truss_flag = 0;
  MidsideNodeTable midside;    // the corner pairs of the mid-side nodes (first pass)
  BeamEdgeWarnings beam_edge_warnings;  // beams along edges with a mid-side node (first pass)
  int thin_element_count = 0;  // thin elements found in the second pass

  // The second pass from chapter 8 on: activity, body force, histories, loads and lists.
  StagesAndLoads stages_and_loads;

  PreprocessorFiles files;

  // Table entries by node number n, element number e and continuum card i, all from 1. An entry
  // outside its table is a fault of the program (std::out_of_range), never a write past it.
  std::int8_t& node_code(std::int64_t n, int k);  // k: 1 IDX ... 5 IEY
  std::uint8_t& node_flag(std::int64_t n);
  float& X(std::int64_t n);
  float& Y(std::int64_t n);
  float& thickness_factor(std::int64_t n);
  std::int32_t& reference_node(std::int64_t n);
  std::int16_t& element_kind(std::int64_t e);
  std::int32_t& element_value(std::int64_t e, int k);  // k: 1 to 9
  float& THIC(std::int64_t e);
  float& DEN(std::int64_t e);
  float& first_row(std::int64_t e);
  std::int32_t& element_order(std::int64_t i);

  // How many entries the tables hold at present.
  std::int64_t node_capacity() const;          // node numbers of the node-code and node-flag arrays
  std::int64_t element_capacity() const;       // element numbers of the element tables
  std::int64_t continuum_capacity() const;     // continuum numbers of the element reals
  std::int64_t order_capacity() const;         // continuum cards of the element order list
};

// The whole run: start-up, the two passes and the end. Ends with a StopError after an input error;
// file errors come out as FileError.
void run_preprocessor(Preprocessor& p);
// Its parts: the start-up up to the allocation of the work arrays; the first pass; the second pass
// with the arrays allocated again before it.
void start_preprocessor(Preprocessor& p);
void first_pass(Preprocessor& p);
void second_pass(Preprocessor& p);

// The program: runs the preprocessor and returns the process exit status.
int preprocessor_main(Console& console, std::ostream& err);
// The same for a context built by the caller (with its own file store, for instance).
int run_preprocessor_program(Preprocessor& p, std::ostream& err);

// Start-up files.
int read_setup_file(Preprocessor& p);     // "Merva\Merva_Q7.dat": IDMAL
int read_edition_code(Preprocessor& p);  // "PROGRAM.DAT"
ModelDimensions read_model_dimensions(Preprocessor& p);  // "KEYDIM.TMP"

// The sizes of the first pass, and of the second once the first has left its values.
ArraySizes first_pass_sizes(const Preprocessor& p);
ArraySizes second_pass_sizes(const Preprocessor& p);
// Allocates the seven arrays for the first pass (checkpoints 0.21 to 0.27).
void allocate_work_arrays(Preprocessor& p);
// Before the second pass: allocates again the node-code array, the integer work array and the
// element table where they were released or are too small, and carves the integer partitions anew.
void recreate_work_arrays(Preprocessor& p);

// The pass routine: the pass flag tells which pass runs.
void MERVA(Preprocessor& p);

}  // namespace kolv
