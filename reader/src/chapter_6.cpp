// Chapter 6: the beam count, the beam type with the materials and sections of that type, and the
// beam element cards of the mesh file. The reader checks and echoes the cards; the preprocessor
// gives the values their meaning.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "card_io.hpp"
#include "kolv/debug_trace.hpp"

namespace kolv {

namespace {

using cards::echo;
using cards::ivalue;
using cards::preset;
using cards::real_card;
using cards::value;

const Format integers("(10(I5,1X))");
const Format reals("(10(E12.5,1X))");
const Format layered_section("(6(I5,1X),4(E12.5,1X))");
const Format zone_section("(3(I5,1X),5(E12.5,1X))");
const Format zone_card("(2(I5,1X),3(E12.5,1X))");
const Format equivalent_section("(4(I5,1X),2(E12.5,1X))");
const Format property_card("(8(E12.5,1X),I5)");
const Format shell_section("(4(I5,1X),4(E12.5,1X))");
const Format beam_card("(1X,I6,1X,9(I5,1X))");

constexpr int layer_limit = 20;
constexpr float no_limit = 1.0E30F;

// An input error whose detail line names a value that is not available.
[[noreturn]] void not_available(Reader& r, std::string_view header, const char* group, const char* name, int code_value,
                                int stop_code) {
  const Format detail(std::string("(' ") + name + " = ',I5,' IS NOT AVAILABLE ')");
  r.message.write_free({header});
  r.message.write_free({std::string(" ERROR IN CARD GROUP ") + group + " "});
  r.message.write(detail, {code_value});
  end_input_error(r.frame, 3, stop_code);
}

// A card of one integer, echoed.
int integer_card(Reader& r, const char* label) {
  cards::read(r, label, 1, 1);
  const int count = ivalue(r, 1);
  echo(r, integers, {count});
  return count;
}

// Whether a count card may be negative: a section or material count sizes the beam tables that
// reach the solver, while a negative point count means a curve without points.
enum class Negative { rejected, none };

// A count card: its count, echoed, then checked (beyond an integer, or below 0 where a negative
// count is rejected, is an input error of the card group, whose digits are the stop code).
int count_card(Reader& r, const char* label, const char* name, Negative negative = Negative::rejected) {
  const int count = integer_card(r, label);
  const int stop_code = cards::stop_code_of(label);
  if (negative == Negative::rejected) {
    cards::require_count(r, value(r, 1), label, name, stop_code);
  } else {
    cards::require_integer_count(r, value(r, 1), label, name, stop_code);
  }
  return count;
}

// The values of the shape card(s) of each shape code of a layered section: one or two cards.
struct ShapeCards {
  int code;
  std::array<int, 2> values;
};
constexpr std::array<ShapeCards, 15> shape_cards = {{{1, {0, 0}},
                                                     {2, {2, 0}},
                                                     {3, {4, 0}},
                                                     {4, {6, 0}},
                                                     {5, {8, 0}},
                                                     {6, {3, 0}},
                                                     {7, {7, 0}},
                                                     {8, {7, 0}},
                                                     {9, {2, 0}},
                                                     {10, {4, 0}},
                                                     {11, {3, 0}},
                                                     {15, {6, 0}},
                                                     {16, {6, 4}},
                                                     {19, {5, 0}},
                                                     {20, {5, 0}}}};

// Beam type 0: the three material lists and the layered sections with their shape cards.
void layered_sections(Reader& r) {
  WDEBUG(r.frame, 12.01F, 2);
  // The main material (E, nu, phi, c and four more) and two further materials (E, nu, yield value);
  // a linear analysis gives E and nu only.
  const bool nonlinear = r.NLOPT != 0 && r.NLOPT != 2;
  for (const std::size_t n : {nonlinear ? 8U : 2U, nonlinear ? 3U : 2U, nonlinear ? 3U : 2U}) {
    std::vector<float> list(n, 0.0F);
    read_list(r.frame, r.cards, "6.3.1", list);
    echo(r, reals, std::vector<FormatItem>(list.begin(), list.end()));
  }

  const int sections = count_card(r, "6.3.2.1", "The number of sections");
  WDEBUG(r.frame, 12.02F, 2);
  for (int s = 0; s < sections; ++s) {
    preset(r, 9, no_limit);
    preset(r, 10, no_limit);
    cards::read(r, "6.3.2.2.1", 8, 10);
    if (value(r, 5) > static_cast<float>(layer_limit)) preset(r, 5, static_cast<float>(layer_limit));
    if (value(r, 8) == 0.0F) preset(r, 8, 1.0F);
    const int NSTYPE = ivalue(r, 4);
    r.largest_named_history = std::max(r.largest_named_history, ivalue(r, 6));
    echo(r, layered_section,
         {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), NSTYPE, ivalue(r, 5), ivalue(r, 6), value(r, 7), value(r, 8),
          value(r, 9), value(r, 10)});
    const ShapeCards* shape = nullptr;
    for (const ShapeCards& c : shape_cards) {
      if (c.code == NSTYPE) shape = &c;
    }
    if (shape == nullptr) not_available(r, header_50, "6.3.2.2.2", "NSTYPE", NSTYPE, 6322);
    if (shape->values[1] == 0) {
      if (shape->values[0] > 0) real_card(r, "6.3.2.2.2", shape->values[0], shape->values[0]);
    } else {
      real_card(r, "6.3.2.2.2-1", shape->values[0], shape->values[0]);
      real_card(r, "6.3.2.2.2-2", shape->values[1], shape->values[1]);
    }
  }
  WDEBUG(r.frame, 12.03F, 2);
}

// Beam type 1: beam materials by model, then sections of three zones with a point curve.
void zone_sections(Reader& r) {
  WDEBUG(r.frame, 12.04F, 2);
  const int materials = count_card(r, "6.4.1.1", "The number of materials");
  WDEBUG(r.frame, 12.05F, 2);
  for (int m = 0; m < materials; ++m) {
    preset(r, 3, 0.0F);
    cards::read(r, "6.4.1.2.1", 2, 3);
    const int MODELNO = ivalue(r, 2);
    echo(r, integers, {ivalue(r, 1), MODELNO, ivalue(r, 3)});
    r.largest_named_history = std::max(r.largest_named_history, ivalue(r, 3));
    const ModelCards* model = property_cards(MaterialMode::beam, MODELNO);
    if (model == nullptr || MODELNO > deck_models(MaterialMode::beam)) {
      not_available(r, header_48, "6.4.1.2.1", "MODELNO", MODELNO, 64121);
    }
    cards::read_property_cards(r, MaterialMode::beam, *model);
  }
  WDEBUG(r.frame, 12.06F, 2);

  const int sections = count_card(r, "6.4.2.1", "The number of sections");
  for (int s = 0; s < sections; ++s) {
    preset(r, 7, no_limit);
    preset(r, 8, no_limit);
    cards::read(r, "6.4.2.2.1", 6, 8);
    if (value(r, 6) == 0.0F) preset(r, 6, 1.0F);
    echo(r, zone_section,
         {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), value(r, 4), value(r, 5), value(r, 6), value(r, 7), value(r, 8)});
    long long layers = 0;
    for (const char* zone : {"6.4.2.2.2-1", "6.4.2.2.2-2", "6.4.2.2.2-3"}) {
      cards::read(r, zone, 4, 4);
      echo(r, zone_card, {ivalue(r, 1), ivalue(r, 2), value(r, 3), value(r, 4)});
      layers += ivalue(r, 2);
    }
    if (layers > layer_limit) {
      cards::card_error(r, "6.4.2.2.2 ", " TOTAL NUMBER OF LAYERS EXCEEDS 20 ", 64222, header_48);
    }
    // A negative count: no point card; the preprocessor passes it on unchanged, with no point.
    const int points = count_card(r, "6.4.2.2.3", "The number of points", Negative::none);
    if (points > 0) {
      integer_card(r, "6.4.2.2.4-1");  // the curve's material row, not a count
      for (int k = 0; k < points; ++k) real_card(r, "6.4.2.2.4-2", 2, 2);
    }
  }
  WDEBUG(r.frame, 12.07F, 2);
}

// Beam type 2: equivalent sections, each with its own elastic material.
void equivalent_sections(Reader& r) {
  WDEBUG(r.frame, 12.08F, 2);
  const int sections = count_card(r, "6.5.1.1", "The number of sections");
  for (int s = 0; s < sections; ++s) {
    cards::read(r, "6.5.1.2", 6, 6);
    if (value(r, 6) == 0.0F) preset(r, 6, 1.0F);
    if (ivalue(r, 3) == 3) preset(r, 6, -1.0F);
    r.largest_named_history = std::max(r.largest_named_history, ivalue(r, 4));
    // Value 5 is the section's self-weight: a real, so that a fraction reaches the solver whole.
    echo(r, equivalent_section, {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), value(r, 5), value(r, 6)});
    for (int i = 4; i <= 7; ++i) preset(r, i, 0.0F);
    cards::read(r, "6.5.1.3", 3, 7);
    echo(r, property_card, {value(r, 1), value(r, 2), value(r, 3), value(r, 4), value(r, 5), value(r, 6), value(r, 7)});
  }
  WDEBUG(r.frame, 12.09F, 2);
}

// Beam type 3: the main and the bar material, then shell-like sections of one zone with bar layers
// in two directions.
void shell_sections(Reader& r) {
  WDEBUG(r.frame, 12.08F, 2);
  const int sections = count_card(r, "6.6.1.1", "The number of sections");
  WDEBUG(r.frame, 12.09F, 2);
  preset(r, 3, 0.0F);
  preset(r, 4, 0.0F);
  for (int i = 5; i <= 8; ++i) preset(r, i, 1.0F);
  real_card(r, "6.6.1.2-1", 2, 8, 8);
  preset(r, 3, 0.0F);
  real_card(r, "6.6.1.2-2", 2, 3, 3);
  for (int s = 0; s < sections; ++s) {
    preset(r, 7, no_limit);
    preset(r, 8, no_limit);
    cards::read(r, "6.6.1.3", 6, 8);
    if (value(r, 6) == 0.0F) preset(r, 6, 1.0F);
    r.largest_named_history = std::max(r.largest_named_history, ivalue(r, 4));
    echo(r, shell_section,
         {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), value(r, 5), value(r, 6), value(r, 7), value(r, 8)});
    for (const char* label : {"6.6.1.4-1", "6.6.1.4-2"}) {
      cards::read(r, label, 5, 5);
      echo(r, property_card, {value(r, 1), value(r, 2), value(r, 3), value(r, 4), value(r, 5)});
    }
  }
  WDEBUG(r.frame, 12.1F, 2);
}

// The beam element cards of the mesh file; each number marks its element as a beam.
void beam_elements(Reader& r) {
  WDEBUG(r.frame, 13.0F, 1);
  cards::skip_mesh_heading(r, "6.5");
  cards::skip_mesh_heading(r, "6.5");
  for (int i = 0; i < r.NBEAM; ++i) {
    cards::expect_mesh_card(r, "6.5", "beams", i, r.NBEAM, "6.1");
    preset(r, 5, 0.0F);
    cards::read(r, r.mesh, "6.5", 4, 5);
    const int NEL = ivalue(r, 1);
    echo(r, beam_card, {NEL, ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), ivalue(r, 5)});
    // NODEK reaches the mesh files: 0 (none) or a node of the mesh.
    cards::require_mesh_node(r, "6.5", "Beam " + std::to_string(NEL) + ": NODEK", ivalue(r, 5), 0);
    cards::element_kind_entry(r, "6.5", NEL) = kind_beam;
  }
  cards::mesh_block_read(r, "beams", r.NBEAM, "6.1");
}

}  // namespace

void read_chapter_6(Reader& r) {
  r.largest_named_history = 0;
  // The preprocessor and the solver test the count for "not 0": a negative one would run the
  // element ranges backwards.
  r.NBEAM = count_card(r, "6.1", "The number of beam elements");
  if (r.NBEAM == 0) return;
  WDEBUG(r.frame, 11.0F, 1);
  if (r.edition == 1 && static_cast<long long>(r.NCONT) + r.NBEAM > node_and_element_limit) {
    WDEBUG(r.frame, 11.01F, 2);
    cards::limit_error(r, "6.1", " Max. total number of elements is limited to " + node_and_element_limit_text() + " ",
                       " NCONT + NBEAM = " + std::to_string(static_cast<long long>(r.NCONT) + r.NBEAM), 61);
  }

  cards::read(r, "6.2", 3, 6);
  const int NBLT = ivalue(r, 3);
  echo(r, integers, {ivalue(r, 1), ivalue(r, 2), NBLT});
  WDEBUG(r.frame, 12.0F, 1);
  switch (NBLT) {
    case 0:
      layered_sections(r);
      break;
    case 1:
      zone_sections(r);
      break;
    case 2:
      equivalent_sections(r);
      break;
    case 3:
      shell_sections(r);
      break;
    default:
      WDEBUG(r.frame, 12.11F, 2);
      not_available(r, header_52, "6.2", "NBLT", NBLT, 62);
  }
  beam_elements(r);
}

}  // namespace kolv
