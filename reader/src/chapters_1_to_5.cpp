// Chapters 1 to 5: run kind, title, analysis controls, nodes, continuum elements with their
// materials and edge loads.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "card_io.hpp"
#include "kolv/debug_trace.hpp"
#include "kolv/material_cards.hpp"

namespace kolv {

namespace {

using cards::echo;
using cards::ivalue;
using cards::preset;
using cards::real_card;
using cards::value;

const Format integers("(10(I5,1X))");
const Format reals("(10(E12.5,1X))");
const Format card_3_1_1("(I9,1X,3(I5,1X),E12.5)");
const Format card_3_1_2("(4(I5,1X),2(E12.5,1X))");
const Format node_card("(6(I5,1X),2(E12.5,1X))");
const Format card_5_2_2("(I5,1X,2(E12.5,1X),2(I5,1X))");
const Format card_5_3_2_1("(2(I5,1X),(E12.5,1X),(I5,1X))");
const Format element_card("(1X,I6,1X,9(I5,1X),2(E12.5,1X))");
const Format model_not_available("(' MODELNO = ',I5,' IS NOT AVAILABLE ')");

constexpr int step_limit = 99999;
constexpr int output_interval_least = -9999;
constexpr int step_range_limit = 100;  // step ranges of card 3.2.1
constexpr int last_step = 100000;      // the steps of a range, as those of an activity row

// An input error of a control card that names the card's line; with `swapped`, a hint that the two
// control cards may stand in each other's place.
[[noreturn]] void control_card_error(Reader& r, std::string_view group, const std::string& detail, int stop_code,
                                     bool swapped) {
  std::vector<std::string> lines{std::string(header_52), " ERROR IN CARD GROUP " + std::string(group)};
  for (std::string& line : place_lines(r.cards, detail)) lines.push_back(std::move(line));
  if (swapped) lines.emplace_back(" Are cards 3.1.1 and 3.1.2 in each other's place?");
  placed_input_error_lines(r.frame, lines, lines.size(), stop_code);
}

void title_line(Reader& r) {
  std::string line;
  if (!r.cards.read_card(line)) {
    ReadResult end;
    end.status = ReadStatus::end_of_file;
    read_error(r.frame, r.cards, "2", end);
  }
  echo_text_line(r.message, line);
}

void chapters_1_to_3(Reader& r) {
  preset(r, 2, 5.0F);
  cards::read(r, "1.1", 1, 2);
  r.run_kind = ivalue(r, 1);
  echo(r, integers, {r.run_kind});
  // 1 analysis, 2 mesh plot only; a negative kind is an analysis that beeps at its end. The
  // programs would run any other kind as an analysis.
  if (r.run_kind == 0 || r.run_kind > 2) cards::out_of_range(r, "Run kind", value(r, 1), "1, 2 or below 0");

  title_line(r);

  // (The values are echoed first and checked with their names; each check also holds a value
  // beyond the integers.)
  cards::read(r, "3.1.1", 5, 5);
  r.NLOPT = cards::int_of(value(r, 1));
  r.quadratic = cards::int_of(value(r, 4));
  r.NSTEP = cards::int_of(value(r, 2));
  const int NOUTI = cards::int_of(value(r, 3));
  const float DEMAX = value(r, 5) == 0.0F ? 1.0E-5F : value(r, 5);
  echo(r, card_3_1_1, {r.NLOPT, r.NSTEP, NOUTI, r.quadratic, DEMAX});
  // NLOPT chooses one of four analyses and the quadratic flag sizes the node tables; a card 3.1.2
  // in the place of this one mostly shows in one of the two.
  if (r.NLOPT < 0 || r.NLOPT > 3) {
    control_card_error(r, "3.1.1", " NLOPT = " + cards::value_text(value(r, 1)) + " is not 0 to 3", 311, true);
  }
  // A run has at least one load step; the step numbers of the chain's files hold five digits.
  if (r.NSTEP < 1 || r.NSTEP > step_limit) {
    cards::line_error(r, "3.1.1", " NSTEP = " + cards::value_text(value(r, 2)) + " is not in 1 to 99999", 311);
  }
  if (r.quadratic != 0 && r.quadratic != 1) {
    control_card_error(r, "3.1.1", " Quadratic flag = " + cards::value_text(value(r, 4)) + " is not 0 or 1", 311, true);
  }
  // The output interval reaches the plot files in five columns, as NSTEP does; 0 or below means
  // no output at all.
  if (NOUTI < output_interval_least || NOUTI > step_limit) {
    control_card_error(r, "3.1.1", " NOUTI = " + cards::value_text(value(r, 3)) + " is not in -9999 to 99999", 311,
                       false);
  }
  // The strain increment of a sub-increment: a negative one would switch the sub-increments off.
  cards::real_where(r, 5, "DEMAX", DEMAX >= 0.0F, "0 or above");

  preset(r, 6, 1.0F);
  cards::read(r, "3.1.2", 5, 6);
  for (int i = 1; i <= 3; ++i) {
    if (value(r, i) == 0.0F) preset(r, i, 1.0F);
  }
  echo(r, card_3_1_2, {cards::int_of(value(r, 1)), cards::int_of(value(r, 2)), cards::int_of(value(r, 3)),
                       cards::int_of(value(r, 4)), value(r, 5), value(r, 6)});
  // Both counts set loops of the solver (sub-increments of every point, iterations of every step).
  for (const auto& [n, name] : {std::pair{1, "NSUBMAX"}, std::pair{3, "NITER"}}) {
    if (std::trunc(value(r, n)) > static_cast<float>(loop_count_limit)) {
      control_card_error(r, "3.1.2", " " + std::string(name) + " = " + cards::value_text(value(r, n)) +
                                         " is above " + std::to_string(loop_count_limit), 312, false);
    }
  }
  // A negative NSUBMAX would leave a nonlinear point without any update.
  cards::integer_in(r, 1, "NSUBMAX", 0, loop_count_limit);
  // The solver knows the schemes 0 and -1; any other would run as neither.
  cards::code_in(r, 4, "Iteration scheme", {0, -1}, "0 or -1");
  // The factor on the corrections of the later iterations: 0 or below would stop or turn them.
  cards::real_where(r, 6, "RELAX", value(r, 6) > 0.0F, "above 0");
  // Value 2 (not used) and NITER (below 2 it becomes 1) hold integers.
  ivalue(r, 2);
  ivalue(r, 3);

  cards::read(r, "3.1.2", 2, 2);
  const int IRANGE = ivalue(r, 1);
  echo(r, card_3_1_2, {IRANGE, ivalue(r, 2)});
  WDEBUG(r.frame, 4.0F, 1);

  if (IRANGE != 0) {
    cards::read(r, "3.2.1", 1, 1);
    const int ranges = cards::int_of(value(r, 1));
    echo(r, integers, {ranges});
    // A count of 0 or below: no step range (the preprocessor reads none either); the solver holds
    // 100 ranges.
    cards::require_integer_count(r, value(r, 1), "3.2.1", "The number of step ranges", 321);
    cards::integer_at_most(r, 1, "The number of step ranges", step_range_limit);
    for (int i = 0; i < ranges; ++i) {
      cards::read(r, "3.2.2.1", 2, 2);
      echo(r, reals, {value(r, 1), value(r, 2)});
      // The steps of a range, cut to whole numbers: from step 1, the first not after the last (a
      // range beyond NSTEP is never reached, as it is in an activity row).
      const int first = cards::integer_in(r, 1, "First step", 1, last_step);
      cards::integer_in(r, 2, "Last step", first, last_step);
    }
  }
}

// A node card: its number one of 1 to NUMNP, given once (the node tables hold NUMNP nodes, and a
// second card of a number would leave another node without one); each code 0 (free) or 1 (fixed).
// The programs would take another code as a fixed freedom in one place and count it in another.
void check_node_card(Reader& r) {
  const int NODE = cards::integer_in(r, 1, "NODE", 1, r.NUMNP, 100);
  if (static_cast<std::size_t>(NODE) >= r.node_given.size()) r.node_given.resize(static_cast<std::size_t>(NODE) + 1);
  if (r.node_given[static_cast<std::size_t>(NODE)]) {
    cards::line_error(r, r.mesh, "4.2", " node " + std::to_string(NODE) + " is given twice", 100);
  }
  r.node_given[static_cast<std::size_t>(NODE)] = true;
  r.highest_node = std::max(r.highest_node, NODE);
  static constexpr const char* codes[5] = {"IDX", "IDY", "IDT", "IEX", "IEY"};
  for (int k = 0; k < 5; ++k) cards::code_in(r, k + 2, codes[k], {0, 1}, "0 or 1");
}

void chapter_4(Reader& r) {
  cards::read(r, "4.1", 1, 1);
  r.NUMNP = cards::int_of(value(r, 1));
  echo(r, integers, {r.NUMNP});
  cards::require_count(r, value(r, 1), "4.1", "NUMNP", 41);
  r.card41_line = static_cast<int>(r.cards.record_number());
  WDEBUG(r.frame, 5.0F, 1);
  if (r.edition == 1 && r.NUMNP > node_and_element_limit) {
    WDEBUG(r.frame, 5.01F, 2);
    cards::limit_error(r, "4.1", " MAX. NUMBER OF NODES IS LIMITED TO " + node_and_element_limit_text(),
                       " NUMNP = " + std::to_string(r.NUMNP), 100);
  }
  WDEBUG(r.frame, 6.0F, 1);

  // The mesh file's header record gives the node count too: the two must agree.
  if (r.mesh_header_nodes != r.NUMNP) {
    cards::line_error(r, "4.1",
                      " NUMNP = " + std::to_string(r.NUMNP) + " but the mesh file's header gives " +
                          std::to_string(r.mesh_header_nodes),
                      100);
  }
  cards::skip_mesh_heading(r, "4.2");
  cards::skip_mesh_heading(r, "4.2");
  r.frame.node_mode = true;
  r.highest_node = 0;
  r.node_given.clear();
  for (int i = 0; i < r.NUMNP; ++i) {
    cards::expect_mesh_card(r, "4.2", "nodes", i, r.NUMNP, "4.1");
    preset(r, 5, 1.0F);
    preset(r, 6, 1.0F);
    cards::read(r, r.mesh, "4.2", 6, 8);
    echo(r, node_card, {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), ivalue(r, 5), ivalue(r, 6),
                        r.frame.XC, r.frame.YC});
    check_node_card(r);
  }
  r.frame.node_mode = false;
  cards::mesh_block_read(r, "nodes", r.NUMNP, "4.1");
}

// A material that copies another: its card's place, checked when all materials are read.
struct MaterialCopy {
  int MATNO;
  int source;
  cards::CardPlace place;
};

// How each material number is given: not at all, with property cards, or as a copy.
enum class Given : std::uint8_t { no, with_cards, copy };

void material(Reader& r, std::vector<Given>& given, std::vector<MaterialCopy>& copies) {
  preset(r, 3, 0.0F);
  preset(r, 4, 0.0F);
  cards::read(r, "5.3.2.1", 2, 4);
  const int MODELNO = ivalue(r, 2);
  const int k = ivalue(r, 4);
  const int MATNO = ivalue(r, 1);
  echo(r, card_5_3_2_1, {MATNO, MODELNO, value(r, 3), k});
  // The material tables have a row for each number 1 to 50; a second card of a number would
  // replace the first. The pore-water factor is a unit weight; a copy number names another material
  // (0: none, and a negative one would count as none).
  cards::integer_in(r, 1, "MATNO", 1, material_number_limit, 5321);
  if (given[static_cast<std::size_t>(MATNO)] != Given::no) cards::given_twice(r, "Material", MATNO, 5321);
  cards::real_where(r, 3, "Pore-water factor", value(r, 3) >= 0.0F, "0 or above", 5321);
  cards::integer_in(r, 4, "Copy", 0, material_number_limit, 5321);
  r.material_given[static_cast<std::size_t>(MATNO)] = true;
  given[static_cast<std::size_t>(MATNO)] = k >= 1 ? Given::copy : Given::with_cards;
  if (k >= 1) {  // a copy of another material: no property cards
    copies.push_back({MATNO, k, cards::last_place(r)});
    return;
  }
  const ModelCards* model = property_cards(MaterialMode::continuum, MODELNO);
  if (model == nullptr || MODELNO > deck_models(MaterialMode::continuum)) {
    r.message.write_free({header_48});
    r.message.write_free({" ERROR IN CARD GROUP 5.3.2.1  "});
    r.message.write(model_not_available, {MODELNO});
    for (const std::string& line : place_lines(r.cards, "")) r.message.write_free({line});
    end_input_error(r.frame, 4, 5321);
  }
  cards::read_property_cards(r, MaterialMode::continuum, *model);
}

// The nodes of a continuum element card must be nodes of the mesh: corner nodes I1 to I3 from 1 to
// the highest node number, I4 and the mid-side nodes 0 for none (also those that the preprocessor
// replaces under the quadratic flag: they reach its files as given). Its material must be one of
// the materials of chapter 5 and its thickness not negative. The message names the element and the
// line of the mesh file, where the user mends it.
void check_element_card(Reader& r, int NEL) {
  const std::string element = "Element " + std::to_string(NEL) + ":";
  for (int k = 1; k <= 8; ++k) {
    cards::require_mesh_node(r, "5.4", element + (k <= 4 ? " corner" : " mid-side") + " node", ivalue(r, k + 1),
                             k <= 3 ? 1 : 0);
  }
  const int MATC = ivalue(r, 10);
  // (A deck without material cards leaves the elements' materials to the preprocessor.)
  if (r.materials_read > 0 &&
      (MATC < 1 || MATC > material_number_limit || !r.material_given[static_cast<std::size_t>(MATC)])) {
    cards::line_error(r, r.mesh, "5.4", " material " + std::to_string(MATC) + " of element " + std::to_string(NEL) +
                                            " is not defined", 100);
  }
  if (value(r, 11) < 0.0F) {
    cards::line_error(r, r.mesh, "5.4", " " + element + " thickness THIC is below 0", 100);
  }
  // A negative DEN makes a joint whose node-order code is its integer part: corner 1 to 4.
  const float DEN = value(r, 12);
  if (DEN < 0.0F && !(DEN <= -1.0F && DEN > -5.0F)) {
    cards::out_of_range(r, element + " DEN", DEN, "0 or above, or -1 to -4", 100);
  }
}

void element_cards(Reader& r) {
  for (int i = 0; i < r.NCONT; ++i) {
    cards::expect_mesh_card(r, "5.4", "elements", i, r.NCONT, "5.1");
    cards::read(r, r.mesh, "5.4", 12, 12);
    const int NEL = ivalue(r, 1);
    echo(r, element_card, {NEL, ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), ivalue(r, 5), ivalue(r, 6),
                           ivalue(r, 7), ivalue(r, 8), ivalue(r, 9), ivalue(r, 10), value(r, 11), value(r, 12)});
    check_element_card(r, NEL);
    cards::element_kind_entry(r, "5.4", NEL) = value(r, 12) < 0.0F ? kind_continuum_negative_twelfth : kind_continuum;
  }
  cards::mesh_block_read(r, "continuum elements", r.NCONT, "5.1");
}

// An edge-load row: N a material (by material) or a continuum element of the mesh (by element),
// given as a number or, after the first row of its kind, as the end of a range above the previous
// row's number; the edge KP 1 to 4; the curve KH 0 or below (the full load) or a curve of the
// load-time table; the kind KD 7 or below (0 and below: a uniform traction), as the solver's edge
// loads know no other and would drop the load. Returns |N|.
int check_edge_load(Reader& r, bool by_material, bool first, int previous) {
  const std::string what = by_material ? "Material N" : "Element N";
  const int N = ivalue(r, 1);
  const long long number = std::llabs(static_cast<long long>(N));
  if (N == 0 || (N < 0 && (first || number <= previous))) {
    cards::out_of_range(r, what, value(r, 1),
                        N == 0 ? "above 0" : first ? "above 0 on its kind's first row" : "above the row before");
  }
  const auto k = static_cast<std::size_t>(number);
  const bool given = by_material ? number >= 1 && number <= material_number_limit && r.material_given[k]
                                 : number >= 1 && k <= element_kind_capacity && r.element_given[k - 1] &&
                                       r.element_kind[k - 1] != kind_beam && r.element_kind[k - 1] != kind_truss;
  if (!given) {
    cards::out_of_range(r, what, value(r, 1), by_material ? "a material of chapter 5" : "a continuum element");
  }
  cards::integer_in(r, 2, "KP", 1, 4);
  const int KH = ivalue(r, 3);
  if (KH > 0) r.named_curves.try_emplace(KH, NamedNumber{"5.5.2.1", "KH", cards::last_place(r)});
  cards::integer_at_most(r, 4, "KD", 7);
  return static_cast<int>(number);
}

void chapter_5(Reader& r) {
  cards::read(r, "5.1", 1, 1);
  r.NCONT = cards::int_of(value(r, 1));
  echo(r, integers, {r.NCONT});
  cards::require_count(r, value(r, 1), "5.1", "NCONT", 51);
  if (r.NCONT == 0) return;
  WDEBUG(r.frame, 7.0F, 1);
  if (r.edition == 1 && r.NCONT > node_and_element_limit) {
    WDEBUG(r.frame, 7.01F, 2);
    cards::limit_error(r, "5.1", " Max. continuum element is limited to " + node_and_element_limit_text(),
                       " NCONT = " + std::to_string(r.NCONT), 100);
  }

  cards::read(r, "5.2.1", 3, 3);
  echo(r, integers, {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3)});
  // The element kernels know axisymmetry (0), plane strain (1) and plane stress (2) only.
  r.KTYPE = cards::code_in(r, 1, "KTYPE", {0, 1, 2}, "0, 1 or 2");
  preset(r, 2, 0.0F);
  cards::read(r, "5.2.2", 1, 2);
  echo(r, card_5_2_2, {cards::int_of(value(r, 1)), value(r, 2)});
  // No initial-stress procedure, or one of its two kinds.
  if (cards::int_of(value(r, 1)) < 0 || cards::int_of(value(r, 1)) > 2) {
    cards::line_error(r, "5.2.2", " NKOTYP = " + cards::value_text(value(r, 1)) + " is not 0, 1 or 2", 522);
  }

  cards::read(r, "5.3.1", 1, 1);
  const int materials = cards::int_of(value(r, 1));
  echo(r, integers, {materials});
  // A count of 0 or below: no material card (the preprocessor reads none either).
  cards::require_integer_count(r, value(r, 1), "5.3.1", "The number of materials", 531);
  // Each material number 1 to 50 once.
  cards::integer_at_most(r, 1, "The number of materials", material_number_limit);
  WDEBUG(r.frame, 8.0F, 1);
  r.material_given.assign(material_number_limit + 1, false);
  r.materials_read = std::max(materials, 0);
  std::vector<Given> given(material_number_limit + 1, Given::no);
  std::vector<MaterialCopy> copies;
  for (int m = 0; m < materials; ++m) material(r, given, copies);
  // A copy takes the values of a material given with its property cards, or of a copy made before
  // it: the preprocessor copies in card order, so a copy of a later copy, of itself or of a number
  // without a card would get zeros.
  std::vector<bool> has_values(material_number_limit + 1, false);
  for (std::size_t m = 1; m < given.size(); ++m) has_values[m] = given[m] == Given::with_cards;
  for (const MaterialCopy& c : copies) {
    if (!has_values[static_cast<std::size_t>(c.source)]) {
      cards::out_of_range(r, c.place, "5.3.2.1", "Copy", std::to_string(c.source),
                          "a material with values before it", 5321);
    }
    has_values[static_cast<std::size_t>(c.MATNO)] = true;
  }

  WDEBUG(r.frame, 9.0F, 1);
  cards::skip_mesh_heading(r, "5.4");
  cards::skip_mesh_heading(r, "5.4");
  element_cards(r);
  WDEBUG(r.frame, 10.0F, 1);

  preset(r, 2, 0.0F);
  cards::read(r, "5.5.1", 1, 2);
  r.NUMEST = cards::int_of(value(r, 1));
  echo(r, integers, {r.NUMEST, ivalue(r, 2)});
  // A count of 0 or below: no edge-load row; it reaches "KEYDIM.TMP" as given.
  cards::require_integer_count(r, value(r, 1), "5.5.1", "NUMEST", 551);
  // The rows by material come first: at most all of them.
  const int by_material = r.NUMEST > 0 ? cards::integer_in(r, 2, "M", 0, r.NUMEST) : 0;
  int previous = 0;
  for (int i = 0; i < r.NUMEST; ++i) {
    real_card(r, "5.5.2.1", 7, 7);
    previous = check_edge_load(r, i < by_material, i == 0 || i == by_material, previous);
  }
}

}  // namespace

void read_chapters_1_to_5(Reader& r) {
  r.NUMNP = r.NCONT = r.NUMEST = 0;
  r.named_curves.clear();
  r.named_histories.clear();
  chapters_1_to_3(r);
  chapter_4(r);
  chapter_5(r);
}

}  // namespace kolv
