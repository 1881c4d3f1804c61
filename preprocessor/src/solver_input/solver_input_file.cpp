// The solver input file "KVQ7DT.DAT": the control records, the nodes (in the new order when the
// nodes are renumbered), the edge tractions, the elements, the activity rows, the material tables,
// the nodal loads with their load-time table and the material-change histories. The solver reads it
// free-format, one read a record, so the order of the values and the record breaks are what counts.

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "deck/deck_records.hpp"
#include "driver/second_pass_steps.hpp"
#include "kolv/card_reading.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/free_format.hpp"
#include "kolv/text_reader.hpp"

namespace kolv {

namespace {

const Format integers("(20(I5,1X))");
const Format title_record("(A60)");
const Format record_4("(7(I5,1X),2(E12.5,1X))");
const Format record_5("(5(I5,1X),2(E12.5,1X))");
const Format real_and_integers("(E12.5,1X,3(I5,1X))");
const Format body_force_record("(I5,1X,2(E12.5,1X),3(I5,1X))");
const Format reals("(10(E12.5,1X))");
const Format integer_list("(10(1X,I6))");
// write_nodes fills the first eight fields, up to the coordinates, and passes no value for the
// last two integer fields.
const Format node_record("(I6,5I3,1X,2(E14.7,1X),2I6)");
const Format continuum_record("(12(I5,1X),4(E12.5,1X))");
const Format beam_record_4("(I5,1X,5(E12.5,1X))");
const Format material_record("(I5,7(1X,E11.4),/,5X,5(1X,E11.4))");
const Format joint_curve_record("(8(1X,E11.4))");
const Format point_count_record("(I5)");
const Format point_record("(2(1X,E11.4))");
const Format load_record("(3(I5,1X),5(E12.5,1X))");
const Format load_values("(5(1X,E12.5))");

// The control records announce this count and WRMAT writes this many rows, so both must take it
// from here; without beams it is 0 even if a beam material table is filled.
int beam_material_rows(const Preprocessor& p) { return p.NBEAM > 0 ? p.materials.beam_count : 0; }
int beam_section_count(const Preprocessor& p) { return p.NBEAM > 0 ? p.sections.count : 0; }

// The number a node is written under: its new number when the nodes are renumbered; 0 stays 0.
int written_node(Preprocessor& p, int n) {
  if (n == 0 || p.renumbering_flag != 1) return n;
  // The table is indexed by the node number itself, with entry 0 unused, so a size of 101 covers
  // nodes 1 to 100.
  if (n < 1 || n >= static_cast<int>(p.arrays.renumbering.size())) {
    throw std::out_of_range("renumbering table: node " + std::to_string(n));
  }
  return p.arrays.renumbering[static_cast<std::size_t>(n)];
}

// The node whose new number is k, for every k: the renumbering table must be a permutation of the
// node numbers.
std::vector<int> nodes_in_new_order(Preprocessor& p, int nodes) {
  std::vector<int> node_of(static_cast<std::size_t>(nodes) + 1, 0);
  for (int n = 1; n <= nodes; ++n) {
    const int k = written_node(p, n);
    // A slot still at 0 is free. With three nodes and new numbers 2, 3, 2 the third node finds
    // slot 2 taken by node 1 and stops the run; if all nodes pass, every slot is filled exactly
    // once.
    if (k < 1 || k > nodes || node_of[static_cast<std::size_t>(k)] != 0) {
      throw std::logic_error("the renumbering table is not a permutation: node " + std::to_string(n) +
                             " has the new number " + std::to_string(k));
    }
    node_of[static_cast<std::size_t>(k)] = n;
  }
  return node_of;
}

std::vector<FormatItem> items_of(std::span<const std::int32_t> values) { return {values.begin(), values.end()}; }
std::vector<FormatItem> real_items(std::span<const float> values) { return {values.begin(), values.end()}; }

// "MidNode.dat", written by the first pass: the mid-side nodes, then their numbers by element.
class MidsideNodes {
 public:
  // The file is read strictly forward, so one reader serves both the node and the element step:
  // read_nodes, read_element_count, read_element for elements 1 to NCONT in order, then close.
  explicit MidsideNodes(Preprocessor& p) : p_(p), file_(p.frame.files, map_file_name("MidNode.dat")) {}

  // The codes of the mid-side nodes replace those held in memory; each node lies at the midpoint
  // of its two corners as they stand now, after the move of the thin elements' nodes.
  void read_nodes() {
    int count = 0;
    read("MidNode.dat", {&count});
    for (int i = 0; i < count; ++i) {
      int n = 0;
      std::array<int, degrees_of_freedom> codes{};
      float x = 0.0F;
      float y = 0.0F;
      int a = 0;
      int b = 0;
      // The coordinates x and y are read just to get through the record; the stored position is
      // computed below from the two corners.
      read("MidNode.dat", {&n, &codes[0], &codes[1], &codes[2], &codes[3], &codes[4], &x, &y, &a, &b});
      // Mid-side nodes are numbered after the NUMNP corner nodes. The three checks come before the
      // numbers are used as indices into the node tables.
      deck::require_in_range(p_, "MidNode.dat", "Mid-side node", n, p_.main.NUMNP + 1, total_node_count(p_));
      deck::require_in_range(p_, "MidNode.dat", "Corner node", a, 1, p_.main.NUMNP);
      deck::require_in_range(p_, "MidNode.dat", "Corner node", b, 1, p_.main.NUMNP);
      for (int k = 1; k <= degrees_of_freedom; ++k) {
        p_.node_code(n, k) = static_cast<std::int8_t>(codes[static_cast<std::size_t>(k - 1)]);
      }
      p_.X(n) = (p_.X(a) + p_.X(b)) * 0.5F;
      p_.Y(n) = (p_.Y(a) + p_.Y(b)) * 0.5F;
    }
  }
  void read_element_count() {
    int count = 0;
    // The count is read to move past its record and then dropped; the caller's loop over NCONT
    // decides how many element records are taken.
    read("MidNode.dat", {&count});
  }
  // The record of continuum element e: its mid-side nodes replace positions 5 to 8 of an active
  // element.
  void read_element(int e) {
    int number = 0;
    std::array<int, 4> nodes{};
    // The record is read before the element kind is tested, so that the file stays in step with
    // the element loop when an element is inactive.
    read("MidNode.dat", {&number, &nodes[0], &nodes[1], &nodes[2], &nodes[3]});
    if (p_.element_kind(e) < 1) return;
    for (int k = 5; k <= 8; ++k) p_.element_value(e, k) = nodes[static_cast<std::size_t>(k - 5)];
  }
  void close() { file_.close(); }

 private:
  void read(std::string_view what, std::initializer_list<ValueTarget> targets) {
    const ReadResult result = read_free(file_, targets);
    if (!result) read_error(p_.frame, file_, what, result);
  }
  Preprocessor& p_;
  TextReader file_;
};

bool midside_nodes_exist(const Preprocessor& p) { return p.q == 1 && p.main.NMID >= 1; }

// The counts written here tell the reader how many records of each kind follow, so they must come
// from the same values as the loops of the later writers. A count for an absent element type is
// written as 0 even when its table holds data.
void write_control_records(Preprocessor& p, TextWriter& out) {
  const Controls& c = p.controls;
  const StagesAndLoads& s = p.stages_and_loads;
  const bool continuum = p.main.NCONT > 0;
  const bool beams = p.NBEAM > 0;
  // Without beams the value is 0; beam condition code 0 forces 3; otherwise NBLT is passed on,
  // except that 3 becomes 0. So NBLT = 3 gives 3 under KTYPEB 0 but 0 under KTYPEB 2.
  const int KBEAM = !beams ? 0 : c.KTYPEB == 0 ? 3 : c.NBLT == 3 ? 0 : c.NBLT;
  const int rule_kind = beams ? p.sections.points.rule_kind : 0;

  out.write(integers, {c.run_kind});
  out.write(title_record, {c.title});
  out.write(integers,
            {continuum ? c.KTYPE : 0, beams ? c.KTYPEB : 0, KBEAM, c.NSTEP, c.output_interval, 1, 0, rule_kind});
  out.write(record_4, {c.NLOPT, s.ISTAGE, s.removal_iterations, continuum ? c.NKOTYP : 0,
                       histories_written(p) ? s.IHTAB : 0, c.NITER, c.iteration_scheme, c.TOL});
  // The records per history: the largest point count, with the closing records of the histories.
  int JMAX = std::max(p.main.P, 1);
  // A closing record can make a history longer than its point count: with P = 4 and a history of
  // four points plus its closing record, JMAX becomes 5. write_histories takes its record counts
  // from the same history_records.
  if (histories_written(p)) {
    for (int h = 1; h <= s.IHTAB; ++h) JMAX = std::max(JMAX, history_records(p, h));
  }
  out.write(record_5, {c.IRANGE, p.NUMEST, c.ITEMP, p.main.H, JMAX, c.RELAX});
  out.write(real_and_integers, {continuum ? c.water_level : 0.0F, p.main.NUMNP});
  // The solver reads the step ranges for a positive option only; any other option has none.
  if (c.IRANGE > 0) WRANGE(out, c.range_pairs, c.ranges);

  const int beam_rows = beam_material_rows(p);
  // The beam row count stands twice because WRMAT writes two beam tables of equal length, BMAT and
  // then RMAT.
  out.write(integers, {total_node_count(p), p.NTRUSS, p.NBEAM, p.main.NCONT, beam_rows, beam_rows});
  out.write(integers, {continuum ? p.materials.largest_material : 0, beam_section_count(p), s.NLOAD, IBMPT(p),
                       p.renumbering_flag});
  out.write(real_and_integers, {c.DEMAX, c.NSUBMAX, c.control_value_2});
  out.write(integers, {s.NUMLH, s.NUMSP});
  const BodyForce& b = s.body_force;
  out.write(body_force_record, {b.value_1, b.GX0, b.GY0, b.ICX, b.ICY});
  // A profile record follows only when its code, written in the record before, is at least 1; x
  // comes before y.
  if (b.ICX >= 1) out.write(reals, real_items(b.x_profile));
  if (b.ICY >= 1) out.write(reals, real_items(b.y_profile));
  out.write(integer_list, {continuum ? c.INCOMP : 0, s.NHS, s.NHD, 1, s.NPRT});
  for (const auto list : {history_element_list(p), history_node_list(p), print_step_list(p)}) {
    // An empty list gets no record at all rather than a blank one, since the record breaks carry
    // meaning in this file.
    if (!list.empty()) out.write(integer_list, items_of(list));
  }
}

void write_nodes(Preprocessor& p, TextWriter& out, MidsideNodes* midside) {
  // The mid-side nodes must be in memory before the loop below, because it writes their codes and
  // coordinates along with those of the corner nodes.
  if (midside != nullptr) {
    deck::checkpoint(p, 18.01F);
    midside->read_nodes();
  }
  const int nodes = total_node_count(p);
  const bool renumbered = p.renumbering_flag == 1;
  const std::vector<int> node_of = renumbered ? nodes_in_new_order(p, nodes) : std::vector<int>{};
  for (int k = 1; k <= nodes; ++k) {
    // The loop runs over the new numbers so that the records come out in ascending order. If node
    // 7 has the new number 2, the second record carries the number 2 with the codes and
    // coordinates of node 7.
    const int n = renumbered ? node_of[static_cast<std::size_t>(k)] : k;
    out.write(node_record, {k, p.node_code(n, 1), p.node_code(n, 2), p.node_code(n, 3), p.node_code(n, 4),
                            p.node_code(n, 5), p.X(n), p.Y(n)});
  }
  if (renumbered) {
    deck::checkpoint(p, 18.02F);
    std::vector<FormatItem> numbers;
    numbers.reserve(static_cast<std::size_t>(nodes));
    // This list runs the other way, over the old numbers: its n-th entry is the new number of node
    // n.
    for (int n = 1; n <= nodes; ++n) numbers.emplace_back(written_node(p, n));
    out.write(integer_list, numbers);
  }
}

// The number of rows was announced as NUMEST in the control records.
void write_edge_tractions(Preprocessor& p, TextWriter& out) {
  for (int r = 1; r <= p.NUMEST; ++r) {
    std::vector<FormatItem> row;
    for (int k = 1; k <= edge_traction_row_values; ++k) row.emplace_back(sorted_edge_traction(p, r, k));
    out.write(reals, row);
  }
}

void write_continuum_elements(Preprocessor& p, TextWriter& out, MidsideNodes* midside) {
  deck::checkpoint(p, 18.03F);
  if (midside != nullptr) {
    deck::checkpoint(p, 18.04F);
    midside->read_element_count();
  }
  deck::checkpoint(p, 18.05F);
  const int order = continuum_rule_order(p);
  for (int e = 1; e <= p.main.NCONT; ++e) {
    // This must come before the kind test, as inactive elements have a record in the mid-side file
    // too, and before positions 5 to 8 are written below.
    if (midside != nullptr) midside->read_element(e);
    if (p.element_kind(e) < 1) {
      // An inactive element keeps its place with a record of the same 15 values as an active one:
      // the negated number, eleven integer zeros and three real zeros.
      std::vector<FormatItem> record(12, FormatItem(0));
      record[0] = FormatItem(-e);
      record.insert(record.end(), 3, FormatItem(0.0F));
      out.write(continuum_record, record);
      continue;
    }
    std::vector<FormatItem> record = {e};
    // The element table keeps the old node numbers; they are translated only on the way out, and
    // an empty position stays 0.
    for (int k = 1; k <= 8; ++k) record.emplace_back(written_node(p, p.element_value(e, k)));
    record.insert(record.end(), {p.element_value(e, 9), order, 2, p.THIC(e), p.DEN(e), p.first_row(e)});
    out.write(continuum_record, record);
  }
  deck::checkpoint(p, 18.06F);
  if (midside != nullptr) {
    deck::checkpoint(p, 18.07F);
    midside->close();
  }
}

void write_beams(Preprocessor& p, TextWriter& out) {
  deck::checkpoint(p, 19.0F);
  for (int b = 1; b <= p.NBEAM; ++b) {
    const int e = p.main.NCONT + b;
    // An inactive beam writes the same five records as an active one, filled with zeros after its
    // negated number, so a change to the records below has to be repeated here.
    if (p.element_kind(e) < 1) {
      out.write(integers, {-e, 0, 0, 0, 0, 0, 0, 0});
      out.write(integers, {0, 0, 0, 0, 0, 0, 0, 0});
      out.write(reals, {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F});
      out.write(beam_record_4, {0, 0.0F, 0.0F, 0.0F, 0.0F});
      out.write(reals, {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F});
      continue;
    }
    const BeamSectionTables& t = p.sections;
    const int S = p.element_value(e, 3);
    std::vector<FormatItem> first = {e, written_node(p, p.element_value(e, 1)), written_node(p, p.element_value(e, 2))};
    std::vector<FormatItem> second;
    // The first five integer words fill up the record begun by the element number and its two
    // nodes; the remaining words form the second record.
    for (int w = 1; w <= section_integer_words; ++w) (w <= 5 ? first : second).emplace_back(t.integer(S, w));
    out.write(integers, first);
    out.write(integers, second);
    std::vector<FormatItem> third;
    for (int w = 3; w <= 10; ++w) third.emplace_back(t.real(S, w));
    out.write(reals, third);
    // Real words 1 and 2 are held back for this fourth record, which is why the third starts at
    // word 3. Word 1 is an integer kept in a real table, so it is converted back for the integer
    // field.
    out.write(beam_record_4,
              {whole_number(t.real(S, 1)), t.real(S, 2), t.flag(S), t.first_limit(S), t.second_limit(S)});
    std::vector<FormatItem> fifth;
    for (int w = 11; w <= 17; ++w) fifth.emplace_back(t.real(S, w));
    out.write(reals, fifth);
  }
}

// The host record of a truss end: the host continuum element and its eight node positions.
void write_host(Preprocessor& p, TextWriter& out, int host) {
  std::vector<FormatItem> record = {host};
  // A host number below 1 means that the end has no host: the eight positions are written as 0 and
  // the element table is not indexed with that number.
  for (int k = 1; k <= 8; ++k) record.emplace_back(host < 1 ? 0 : written_node(p, p.element_value(host, k)));
  out.write(integer_list, record);
}

void write_trusses(Preprocessor& p, TextWriter& out) {
  deck::checkpoint(p, 20.0F);
  const int first = p.main.NCONT + p.NBEAM;
  for (int t = 1; t <= p.NTRUSS; ++t) {
    const int e = first + t;
    // An inactive truss gets four records; the two host records that end an active truss are left
    // out.
    if (p.element_kind(e) < 1) {
      out.write(integers, {-e, 0, 0, 0, 0});
      out.write(reals, {0.0F, 0.0F, 0.0F, 0.0F});
      out.write(reals, {0.0F, 0.0F, 0.0F, 0.0F, 0.0F});
      out.write(reals, {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F});
      continue;
    }
    // Position 3 of the element is the material row; check_truss_references has already confirmed
    // its range for active trusses.
    const auto row = p.materials.truss.row(p.element_value(e, 3));
    // Entries 9 and 10 of the row are whole numbers stored as reals. They go out here as integers,
    // so the real records below step from entry 8 to entry 11.
    out.write(integers, {e, written_node(p, p.element_value(e, 1)), written_node(p, p.element_value(e, 2)),
                         whole_number(row[9]), whole_number(row[10])});
    out.write(reals, {row[0], row[1], row[2], row[3]});
    out.write(reals, {row[4], row[5], row[6], row[7], row[8]});
    out.write(reals, {row[11], row[12], row[13], row[14], row[15], row[16]});
    write_host(p, out, p.element_value(e, 5));
    write_host(p, out, p.element_value(e, 6));
  }
}

void write_activity_rows(Preprocessor& p, TextWriter& out) {
  for (int i = 1; i <= p.stages_and_loads.ISTAGE; ++i) {
    out.write(integers,
              {activity_entry(p, 1, i), activity_entry(p, 2, i), activity_entry(p, 3, i), activity_entry(p, 4, i)});
  }
}

// The loads, with the node of each load replaced by its new number under renumbering, and the
// load-time table: the times, then the values curve by curve.
void write_loads(Preprocessor& p, TextWriter& out) {
  const StagesAndLoads& s = p.stages_and_loads;
  // Without loads the load-time table is left out as well, whatever NUMLH and NUMSP say.
  if (s.NLOAD < 1) return;
  for (int i = 1; i <= s.NLOAD; ++i) {
    // The reference writes the new number back into the load table. This function may therefore
    // run only once, and anything that needs the old node numbers of the loads has to run before
    // it.
    std::int32_t& node = load_value(p, i, 1);
    node = written_node(p, node);
    out.write(load_record, {node, load_value(p, i, 2), load_value(p, i, 3), load_magnitude(p, i)});
  }
  std::vector<FormatItem> values;
  for (int j = 1; j <= s.NUMSP; ++j) values.emplace_back(time_point(p, j));
  out.write(load_values, values);
  values.clear();
  // The time index runs fastest: two curves over three times give the three values of curve 1,
  // then the three of curve 2, in one continuous list.
  for (int c = 1; c <= s.NUMLH; ++c) {
    for (int j = 1; j <= s.NUMSP; ++j) values.emplace_back(load_time_value(p, j, c));
  }
  out.write(load_values, values);
}

// Each history with its identifier, its record count and its points; a history whose last step
// lies below NSTEP + 1 closes with its last values at NSTEP + 1, the step of the solver's extra
// element pass.
void write_histories(Preprocessor& p, TextWriter& out) {
  if (!histories_written(p)) return;
  const StagesAndLoads& s = p.stages_and_loads;
  for (int h = 1; h <= s.IHTAB; ++h) {
    const int points = history_point_count(p, h);
    const int records = history_records(p, h);
    out.write(integers, {s.history_identifiers[static_cast<std::size_t>(h - 1)]});
    // The announced count includes the closing record, so it must agree with the condition below
    // that writes it.
    out.write(integers, {records});
    for (int j = 1; j <= points; ++j) {
      out.write(reals, {history_point(p, h, j, 1), history_point(p, h, j, 2), history_point(p, h, j, 3)});
    }
    // With NSTEP = 10 and a last point at step 8, the extra record repeats the two values of step
    // 8 at step 11.
    if (records > points) {
      out.write(reals, {static_cast<float>(p.controls.NSTEP + 1), history_point(p, h, points, 2),
                        history_point(p, h, points, 3)});
    }
  }
}

// A truss names its material and the host elements of its ends by number: they must be in their
// tables before anything is written.
void check_truss_references(Preprocessor& p) {
  const int first = p.main.NCONT + p.NBEAM;
  for (int t = 1; t <= p.NTRUSS; ++t) {
    const int e = first + t;
    // Inactive trusses are skipped, since write_trusses does not look up their material or hosts.
    if (p.element_kind(e) < 1) continue;
    deck::require_in_range(p, "7.5", "MATT", p.element_value(e, 3), 1, material_rows);
    for (const int end : {5, 6}) {
      const int host = p.element_value(e, end);
      // A number below 1 stands for no host and passes; a positive one must name a continuum
      // element, because write_host reads eight node positions from it.
      if (host >= 1) deck::require_in_range(p, "7.5", "Host element", host, 1, p.main.NCONT);
    }
  }
}

}  // namespace

// Writes the count and then one pair a record; pairs must hold at least count entries.
void WRANGE(TextWriter& out, int count, std::span<const std::array<float, 2>> pairs) {
  static const Format count_record("(I5)");
  static const Format pair_record("(2E12.5)");
  out.write(count_record, {count});
  for (int i = 0; i < count; ++i) {
    const auto& pair = pairs[static_cast<std::size_t>(i)];
    out.write(pair_record, {pair[0], pair[1]});
  }
}

// Writes the continuum materials, their JCUR rows, the two beam tables and then the points of the
// beam sections. The row counts must match those given in the control records, which are built
// from the same helpers and fields.
void WRMAT(Preprocessor& p) {
  TextWriter& out = p.files.solver_input;
  const MaterialTables& m = p.materials;
  // The pore water value is a thirteenth-hour addition to nothing but continuum rows: the beam
  // tables pass a null pointer and their records end with the table's own slots.
  const auto material = [&out](int i, const MaterialTable& table, const float* pore_water) {
    std::vector<FormatItem> record = {i};
    for (int k = 1; k <= material_slots; ++k) record.emplace_back(table.at(i, k));
    if (pore_water != nullptr) record.emplace_back(*pore_water);
    out.write(material_record, record);
  };
  if (p.main.NCONT > 0) {
    const int NMATC = m.largest_material;
    // Material rows count from 1 but the pore water list from 0, so material 3 takes entry 2.
    for (int i = 1; i <= NMATC; ++i) material(i, m.CMAT, &m.pore_water.at(static_cast<std::size_t>(i - 1)));
    for (int i = 1; i <= NMATC; ++i) {
      std::vector<FormatItem> record;
      for (int k = 1; k <= JCUR_slots; ++k) record.emplace_back(m.JCUR.at(i, k));
      out.write(joint_curve_record, record);
    }
  }
  if (p.NBEAM > 0) {
    const int rows = beam_material_rows(p);
    for (int i = 1; i <= rows; ++i) material(i, m.BMAT, nullptr);
    for (int i = 1; i <= rows; ++i) material(i, m.RMAT, nullptr);
    const BeamSectionTables& t = p.sections;
    for (int c = 1; c <= beam_section_count(p); ++c) {
      int n = t.integer(c, 12);
      // A section without points still writes a count of 1 and its first pair, so that at least
      // one point record follows each count.
      if (n == 0) n = 1;
      out.write(point_count_record, {n});
      for (int k = 1; k <= n; ++k) out.write(point_record, {t.pair(c, k)[0], t.pair(c, k)[1]});
    }
  }
}

void write_solver_input(Preprocessor& p) {
  // This runs before the first record goes out, so a bad truss reference stops the run without a
  // partly written set of records.
  check_truss_references(p);
  TextWriter& out = p.files.solver_input;
  deck::checkpoint(p, 18.0F);
  write_control_records(p, out);

  std::optional<MidsideNodes> midside;
  if (midside_nodes_exist(p)) midside.emplace(p);
  // A null pointer tells the node and element writers that there are no mid-side nodes. The reader
  // itself lives in this function because its position in the file must carry over from one writer
  // to the next.
  MidsideNodes* midside_file = midside ? &*midside : nullptr;
  write_nodes(p, out, midside_file);
  write_edge_tractions(p, out);
  if (p.main.NCONT != 0) write_continuum_elements(p, out, midside_file);
  if (p.NBEAM != 0) write_beams(p, out);
  if (p.NTRUSS != 0) write_trusses(p, out);

  write_element_types(p);
  deck::checkpoint(p, 21.0F);
  write_activity_rows(p, out);
  deck::checkpoint(p, 22.0F);
  WRMAT(p);
  deck::checkpoint(p, 23.0F);
  // LOAD_CNF lists the loads under their old node numbers and so has to come before write_loads,
  // which overwrites those numbers in the table.
  LOAD_CNF(p);
  write_loads(p, out);
  write_histories(p, out);
  out.write_free({0});
  deck::checkpoint(p, 24.0F);
}

}  // namespace kolv
