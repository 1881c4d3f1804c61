// Chapters 1 to 5: run kind, title, analysis controls, nodes, continuum elements with their
// materials and edge loads.

#include <algorithm>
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

  title_line(r);

  cards::read(r, "3.1.1", 5, 5);
  r.NLOPT = ivalue(r, 1);
  r.quadratic = ivalue(r, 4);
  r.NSTEP = ivalue(r, 2);
  const int NOUTI = ivalue(r, 3);
  const float DEMAX = value(r, 5) == 0.0F ? 1.0E-5F : value(r, 5);
  echo(r, card_3_1_1, {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), DEMAX});
  // NLOPT chooses one of four analyses and the quadratic flag sizes the node tables; a card 3.1.2
  // in the place of this one mostly shows in one of the two.
  if (r.NLOPT < 0 || r.NLOPT > 3) {
    control_card_error(r, "3.1.1", " NLOPT = " + cards::value_text(value(r, 1)) + " is not 0 to 3", 311, true);
  }
  // A run has at least one load step; the step numbers of the chain's files hold five digits.
  if (r.NSTEP < 1 || r.NSTEP > step_limit) {
    cards::line_error(r, "3.1.1", " NSTEP = " + std::to_string(r.NSTEP) + " is not in 1 to 99999", 311);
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

  preset(r, 6, 1.0F);
  cards::read(r, "3.1.2", 5, 6);
  for (int i = 1; i <= 3; ++i) {
    if (value(r, i) == 0.0F) preset(r, i, 1.0F);
  }
  echo(r, card_3_1_2, {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), value(r, 5), value(r, 6)});
  // Both counts set loops of the solver (sub-increments of every point, iterations of every step).
  for (const auto& [n, name] : {std::pair{1, "NSUBMAX"}, std::pair{3, "NITER"}}) {
    if (ivalue(r, n) > loop_count_limit) {
      control_card_error(r, "3.1.2", " " + std::string(name) + " = " + cards::value_text(value(r, n)) +
                                         " is above " + std::to_string(loop_count_limit), 312, false);
    }
  }

  cards::read(r, "3.1.2", 2, 2);
  const int IRANGE = ivalue(r, 1);
  echo(r, card_3_1_2, {IRANGE, ivalue(r, 2)});
  WDEBUG(r.frame, 4.0F, 1);

  if (IRANGE != 0) {
    cards::read(r, "3.2.1", 1, 1);
    const int ranges = ivalue(r, 1);
    echo(r, integers, {ranges});
    // A count of 0 or below: no step range (the preprocessor reads none either).
    cards::require_integer_count(r, value(r, 1), "3.2.1", "The number of step ranges", 321);
    for (int i = 0; i < ranges; ++i) {
      cards::read(r, "3.2.2.1", 2, 2);
      echo(r, reals, {value(r, 1), value(r, 2)});
    }
  }
}

void chapter_4(Reader& r) {
  cards::read(r, "4.1", 1, 1);
  r.NUMNP = ivalue(r, 1);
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
  for (int i = 0; i < r.NUMNP; ++i) {
    cards::expect_mesh_card(r, "4.2", "nodes", i, r.NUMNP, "4.1");
    preset(r, 5, 1.0F);
    preset(r, 6, 1.0F);
    cards::read(r, r.mesh, "4.2", 6, 8);
    echo(r, node_card, {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), ivalue(r, 5), ivalue(r, 6),
                        r.frame.XC, r.frame.YC});
    r.highest_node = std::max(r.highest_node, ivalue(r, 1));
  }
  r.frame.node_mode = false;
  cards::mesh_block_read(r, "nodes", r.NUMNP, "4.1");
}

void material(Reader& r) {
  preset(r, 3, 0.0F);
  preset(r, 4, 0.0F);
  cards::read(r, "5.3.2.1", 2, 4);
  const int MODELNO = ivalue(r, 2);
  const int k = ivalue(r, 4);
  echo(r, card_5_3_2_1, {ivalue(r, 1), MODELNO, value(r, 3), k});
  const int MATNO = ivalue(r, 1);
  if (MATNO >= 1 && MATNO <= material_number_limit) r.material_given[static_cast<std::size_t>(MATNO)] = true;
  if (k >= 1) return;  // a copy of another material: no property cards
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

void chapter_5(Reader& r) {
  cards::read(r, "5.1", 1, 1);
  r.NCONT = ivalue(r, 1);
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
  preset(r, 2, 0.0F);
  cards::read(r, "5.2.2", 1, 2);
  echo(r, card_5_2_2, {ivalue(r, 1), value(r, 2)});
  // No initial-stress procedure, or one of its two kinds.
  if (ivalue(r, 1) < 0 || ivalue(r, 1) > 2) {
    cards::line_error(r, "5.2.2", " NKOTYP = " + cards::value_text(value(r, 1)) + " is not 0, 1 or 2", 522);
  }

  cards::read(r, "5.3.1", 1, 1);
  const int materials = ivalue(r, 1);
  echo(r, integers, {materials});
  // A count of 0 or below: no material card (the preprocessor reads none either).
  cards::require_integer_count(r, value(r, 1), "5.3.1", "The number of materials", 531);
  WDEBUG(r.frame, 8.0F, 1);
  r.material_given.assign(material_number_limit + 1, false);
  r.materials_read = std::max(materials, 0);
  for (int m = 0; m < materials; ++m) material(r);

  WDEBUG(r.frame, 9.0F, 1);
  cards::skip_mesh_heading(r, "5.4");
  cards::skip_mesh_heading(r, "5.4");
  element_cards(r);
  WDEBUG(r.frame, 10.0F, 1);

  preset(r, 2, 0.0F);
  cards::read(r, "5.5.1", 1, 2);
  r.NUMEST = ivalue(r, 1);
  echo(r, integers, {r.NUMEST, ivalue(r, 2)});
  // A count of 0 or below: no edge-load row; it reaches "KEYDIM.TMP" as given.
  cards::require_integer_count(r, value(r, 1), "5.5.1", "NUMEST", 551);
  for (int i = 0; i < r.NUMEST; ++i) real_card(r, "5.5.2.1", 7, 7);
}

}  // namespace

void read_chapters_1_to_5(Reader& r) {
  r.NUMNP = r.NCONT = r.NUMEST = 0;
  chapters_1_to_3(r);
  chapter_4(r);
  chapter_5(r);
}

}  // namespace kolv
