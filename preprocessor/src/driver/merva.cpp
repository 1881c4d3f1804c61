// MERVA, the pass routine: reads chapters 1 to 7 of the checked deck into the node, element and
// material tables, settles the element ranges, and ends the first pass with the node numbering.

#include <algorithm>
#include <optional>
#include <utility>

#include "deck/chapters.hpp"
#include "deck/deck_records.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "preprocessor/node_renumbering.hpp"

namespace kolv {

namespace {

constexpr std::uint8_t flag_unused = 255;

void open_pass_files(Preprocessor& p) {
  PreprocessorFiles& f = p.files;
  f.element_types.open(p.frame.files, map_file_name("ELTYPE.DAT"));
  f.deck.open(p.frame.files, map_file_name("MESSAGE.TMP"));
  // The reader's map of the deck's records to the user's lines; without it the messages name no line.
  if (std::optional<RecordPlaces> places = RecordPlaces::read(p.frame.files, map_file_name("MESSAGE.LIN"))) {
    f.deck.set_record_places(std::move(*places));
  }
  f.solver_input.open(p.frame.files, map_file_name("KVQ7DT.DAT"), WriteMode::read_back);
  p.frame.message_unit = &f.solver_input;
  f.index.open(p.frame.files, map_file_name("INDEX.DAT"));
  f.neighbours.open(p.frame.files, map_file_name("BW.TMP"), neighbour_record_bytes, true);
}

// Nodes the node tables are cleared for: (2q+1) x NUMNP, as far as the tables reach.
std::int64_t nodes_to_clear(const Preprocessor& p) {
  ArraySizes s;
  s.NUMNP = p.main.NUMNP;
  s.q = p.q;
  return std::min(node_numbers(s), p.node_capacity());
}

void start_first_pass(Preprocessor& p) {
  deck::checkpoint(p, 1.0F);
  open_pass_files(p);
  p.renumbering_flag = 0;
  p.embedded_truss_flag = 0;
  p.NUMEST = 0;

  // No mid-side nodes until the first pass has made them.
  TextWriter midside(p.frame.files, map_file_name("MidNode.dat"), WriteMode::read_back);
  midside.write(Format("(20(I5,1X))"), {0});
  midside.close();

  const auto flags = static_cast<std::size_t>(nodes_to_clear(p));
  std::fill_n(p.arrays.node_flags.begin() + 1, flags, flag_unused);
  if (p.q == 1) {
    const auto corner_pairs = p.arrays.partition(IntegerPartition::corner_pairs);
    IZERO(corner_pairs, static_cast<std::int64_t>(corner_pairs.size()));
  }
  deck::checkpoint(p, 2.0F);
}

void clear_tables(Preprocessor& p) {
  MaterialTables& m = p.materials;
  m.JCUR.clear();
  m.joint_values.fill(0.0F);

  const auto codes = static_cast<std::size_t>(5 * nodes_to_clear(p));
  std::fill_n(p.arrays.node_codes.begin() + 1, codes, std::int8_t{1});
  const auto reference_nodes = p.arrays.partition(IntegerPartition::reference_nodes);
  const std::int64_t nodes = std::min<std::int64_t>(
      {p.main.NUMNP, p.node_capacity(), static_cast<std::int64_t>(reference_nodes.size())});
  SZERO(p.arrays.partition(RealPartition::x), nodes);
  SZERO(p.arrays.partition(RealPartition::y), nodes);
  SZERO(p.arrays.partition(RealPartition::thickness_factors), nodes);
  IZERO(reference_nodes, nodes);

  const std::int64_t elements = std::min(p.main.NUMEL, p.element_capacity());
  std::fill_n(p.arrays.element_kinds.begin() + 1, static_cast<std::size_t>(elements), std::int16_t{0});
  IZERO(p.arrays.partition(IntegerPartition::element_order), std::min(elements, p.order_capacity()));
  SZERO(p.arrays.partition(RealPartition::first_row), elements);

  p.numbers = ElementNumbers{};
}

void end_first_pass(Preprocessor& p) {
  deck::checkpoint(p, 9.1F);
  WRINDX(p);
  deck::checkpoint(p, 9.2F);
  COMPBW(p);
  deck::checkpoint(p, 9.7F);
  // Debug option 1 keeps the input node numbers.
  if (p.frame.debug.option == 1) p.renumbering_flag = 0;
  p.main.pass = 1;
  p.files.deck.rewind();
}

}  // namespace

void MERVA(Preprocessor& p) {
  const bool first_pass = p.main.pass == 0;
  if (first_pass) start_first_pass(p);
  deck::checkpoint(p, 3.0F);
  clear_tables(p);
  deck::errors_from_records(p, true);
  read_control_chapters(p);
  read_nodes(p);
  read_continuum_elements(p);
  if (first_pass) collect_midside_edges(p);
  read_beams(p);
  if (first_pass) end_beam_edge_warnings(p);
  read_trusses(p);
  deck::errors_from_records(p, false);
  settle_element_ranges(p);
  deck::checkpoint(p, 9.0F);
  if (first_pass) {
    end_first_pass(p);
  } else {
    continue_second_pass(p);
  }
}

}  // namespace kolv
