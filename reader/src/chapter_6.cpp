// Chapter 6: the beam count, the beam type with the materials and sections of that type, and the
// beam element cards of the mesh file. The reader checks and echoes the cards; the preprocessor
// gives the values their meaning.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <string>
#include <utility>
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
constexpr int section_number_limit = 50;  // sections and beam materials: rows 1 to 50 of the tables
constexpr int bar_point_limit = 5;         // bar points of a section that the solver holds
constexpr int beam_point_limit = 5;        // integration points along a beam's axis

// An input error whose detail line names a value that is not available.
[[noreturn]] void not_available(Reader& r, std::string_view header, const char* group, const char* name, int code_value,
                                int stop_code) {
  const Format detail(std::string("(' ") + name + " = ',I5,' IS NOT AVAILABLE ')");
  r.message.write_free({header});
  r.message.write_free({std::string(" ERROR IN CARD GROUP ") + group + " "});
  r.message.write(detail, {code_value});
  end_input_error(r.frame, 3, stop_code);
}

// Value n of the card read last: a material-change history, 0 for none or a history of chapter 9
// (checked with chapter 9).
void name_history(Reader& r, int n) {
  const int h = ivalue(r, n);
  if (h < 0) cards::out_of_range(r, "History", value(r, n), "0 or above");
  if (h > 0) r.named_histories.try_emplace(h, NamedNumber{r.last_card.group, "History", cards::last_place(r)});
}

// Values first to last of the card read last, dimensions or areas: none below 0.
void not_negative(Reader& r, int first, int last, const char* name) {
  for (int i = first; i <= last; ++i) {
    cards::real_where(r, i, std::string(name) + " " + std::to_string(i), value(r, i) >= 0.0F, "0 or above");
  }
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
// count is rejected, is an input error of the card group, whose digits are the stop code); a count
// above `most` too.
int count_card(Reader& r, const char* label, const char* name, Negative negative = Negative::rejected,
               int most = std::numeric_limits<int>::max()) {
  cards::read(r, label, 1, 1);
  const int count = cards::int_of(value(r, 1));
  echo(r, integers, {count});
  const int stop_code = cards::stop_code_of(label);
  if (negative == Negative::rejected) {
    cards::require_count(r, value(r, 1), label, name, stop_code);
  } else {
    cards::require_integer_count(r, value(r, 1), label, name, stop_code);
  }
  if (count > most) cards::out_of_range(r, name, value(r, 1), std::to_string(most) + " or below");
  return count;
}

// The end conditions of a beam section (value 3 of a section card): rigid, a rotation released at
// end I (1), end J (-1) or both (2), a link (3), a one-component spring of end I (11 to 13) or end J
// (-11 to -13). The beam kernels would run any other code as a rigid beam or drop the beam.
constexpr std::initializer_list<int> end_conditions = {0, 1, -1, 2, 3, 11, 12, 13, -11, -12, -13};
constexpr std::string_view end_condition_set = "0, 1, -1, 2, 3, 11 to 13 or -11 to -13";

// The beam sections of chapter 6: the section count, and which numbers were given.
struct SectionNumbers {
  int count = 0;
  std::vector<bool> given = std::vector<bool>(section_number_limit + 1, false);
};

// The common values of a section card: its number S (1 to the section count, once), the end
// condition (value `type_at`), the material-change history (value `history_at`, 0 for none or a
// history of chapter 9; none when 0) and the self-weight per length (value `weight_at`, not below
// 0).
void check_section_card(Reader& r, SectionNumbers& sections, int type_at, int history_at, int weight_at) {
  const int S = cards::integer_in(r, 1, "Section number", 1, sections.count);
  if (sections.given[static_cast<std::size_t>(S)]) cards::given_twice(r, "Section", S);
  sections.given[static_cast<std::size_t>(S)] = true;
  cards::code_in(r, type_at, "Type", end_conditions, end_condition_set);
  if (history_at > 0) name_history(r, history_at);
  cards::real_where(r, weight_at, "Weight", value(r, weight_at) >= 0.0F, "0 or above");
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
void layered_sections(Reader& r, SectionNumbers& numbers) {
  WDEBUG(r.frame, 12.01F, 2);
  // The main material (E, nu, phi, c and four more) and two further materials (E, nu, yield value);
  // a linear analysis gives E and nu only.
  const bool nonlinear = r.NLOPT != 0 && r.NLOPT != 2;
  for (const std::size_t n : {nonlinear ? 8U : 2U, nonlinear ? 3U : 2U, nonlinear ? 3U : 2U}) {
    std::vector<float> list(n, 0.0F);
    read_list(r.frame, r.cards, "6.3.1", list);
    echo(r, reals, std::vector<FormatItem>(list.begin(), list.end()));
  }

  numbers.count = count_card(r, "6.3.2.1", "The number of sections", Negative::rejected, section_number_limit);
  WDEBUG(r.frame, 12.02F, 2);
  for (int s = 0; s < numbers.count; ++s) {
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
    check_section_card(r, numbers, 3, 6, 7);
    // The layers of the section (a larger number was cut to 20 above): the shapes of one zone take
    // them as given, the others split them with at least two a part or have layers of their own.
    const bool one_zone = NSTYPE == 2 || NSTYPE == 4 || NSTYPE == 9 || NSTYPE == 19;
    cards::integer_in(r, 5, "Layers", one_zone ? 1 : 0, layer_limit);
    const ShapeCards* shape = nullptr;
    for (const ShapeCards& c : shape_cards) {
      if (c.code == NSTYPE) shape = &c;
    }
    if (shape == nullptr) not_available(r, header_50, "6.3.2.2.2", "NSTYPE", NSTYPE, 6322);
    // The shape values are depths, widths, bar distances and areas.
    if (shape->values[1] == 0) {
      if (shape->values[0] > 0) {
        real_card(r, "6.3.2.2.2", shape->values[0], shape->values[0]);
        not_negative(r, 1, shape->values[0], "Shape value");
      }
    } else {
      real_card(r, "6.3.2.2.2-1", shape->values[0], shape->values[0]);
      not_negative(r, 1, shape->values[0], "Shape value");
      real_card(r, "6.3.2.2.2-2", shape->values[1], shape->values[1]);
      not_negative(r, 1, shape->values[1], "Shape value");
    }
  }
  WDEBUG(r.frame, 12.03F, 2);
}

// Beam type 1: beam materials by model, then sections of three zones with a point curve.
void zone_sections(Reader& r, SectionNumbers& numbers) {
  WDEBUG(r.frame, 12.04F, 2);
  const int materials =
      count_card(r, "6.4.1.1", "The number of materials", Negative::rejected, section_number_limit);
  WDEBUG(r.frame, 12.05F, 2);
  // The beam materials by number: each of 1 to 50 once.
  std::vector<bool> material_given(section_number_limit + 1, false);
  for (int m = 0; m < materials; ++m) {
    preset(r, 3, 0.0F);
    cards::read(r, "6.4.1.2.1", 2, 3);
    const int MODELNO = ivalue(r, 2);
    echo(r, integers, {ivalue(r, 1), MODELNO, ivalue(r, 3)});
    r.largest_named_history = std::max(r.largest_named_history, ivalue(r, 3));
    const int MATNO = cards::integer_in(r, 1, "MATNO", 1, section_number_limit);
    if (material_given[static_cast<std::size_t>(MATNO)]) cards::given_twice(r, "Material", MATNO);
    material_given[static_cast<std::size_t>(MATNO)] = true;
    name_history(r, 3);
    const ModelCards* model = property_cards(MaterialMode::beam, MODELNO);
    if (model == nullptr || MODELNO > deck_models(MaterialMode::beam)) {
      not_available(r, header_48, "6.4.1.2.1", "MODELNO", MODELNO, 64121);
    }
    cards::read_property_cards(r, MaterialMode::beam, *model);
  }
  WDEBUG(r.frame, 12.06F, 2);

  // A material row of a zone or of the bars: one of the beam materials.
  const auto material_row = [&r, &material_given](int n, const char* name) {
    const int row = ivalue(r, n);
    if (row < 1 || row > section_number_limit || !material_given[static_cast<std::size_t>(row)]) {
      cards::out_of_range(r, name, value(r, n), "a beam material of card 6.4.1.2.1");
    }
  };
  numbers.count = count_card(r, "6.4.2.1", "The number of sections", Negative::rejected, section_number_limit);
  for (int s = 0; s < numbers.count; ++s) {
    preset(r, 7, no_limit);
    preset(r, 8, no_limit);
    cards::read(r, "6.4.2.2.1", 6, 8);
    if (value(r, 6) == 0.0F) preset(r, 6, 1.0F);
    echo(r, zone_section,
         {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), value(r, 4), value(r, 5), value(r, 6), value(r, 7), value(r, 8)});
    check_section_card(r, numbers, 3, 0, 4);
    long long layers = 0;
    for (const char* zone : {"6.4.2.2.2-1", "6.4.2.2.2-2", "6.4.2.2.2-3"}) {
      cards::read(r, zone, 4, 4);
      echo(r, zone_card, {ivalue(r, 1), ivalue(r, 2), value(r, 3), value(r, 4)});
      // A zone of layers has a material; a zone without layers has none to give.
      const int zone_layers = cards::integer_in(r, 2, "Layers", 0, layer_limit);
      if (zone_layers > 0) material_row(1, "Material row");
      not_negative(r, 3, 4, "Zone value");
      layers += zone_layers;
    }
    if (layers > layer_limit) {
      cards::card_error(r, "6.4.2.2.2 ", " TOTAL NUMBER OF LAYERS EXCEEDS 20 ", 64222, header_48);
    }
    if (layers < 1) cards::card_error(r, "6.4.2.2.2 ", " The section has no layer ", 64222);
    // A negative count: no point card; the preprocessor passes it on unchanged, with no point. The
    // solver holds five points of a section.
    const int points = count_card(r, "6.4.2.2.3", "The number of points", Negative::none, bar_point_limit);
    if (points > 0) {
      integer_card(r, "6.4.2.2.4-1");  // the curve's material row, not a count
      material_row(1, "Bar material");
      for (int k = 0; k < points; ++k) real_card(r, "6.4.2.2.4-2", 2, 2);
    }
  }
  WDEBUG(r.frame, 12.07F, 2);
}

// Beam type 2: equivalent sections, each with its own elastic material.
void equivalent_sections(Reader& r, SectionNumbers& numbers) {
  WDEBUG(r.frame, 12.08F, 2);
  numbers.count = count_card(r, "6.5.1.1", "The number of sections", Negative::rejected, section_number_limit);
  for (int s = 0; s < numbers.count; ++s) {
    cards::read(r, "6.5.1.2", 6, 6);
    if (value(r, 6) == 0.0F) preset(r, 6, 1.0F);
    if (ivalue(r, 3) == 3) preset(r, 6, -1.0F);
    r.largest_named_history = std::max(r.largest_named_history, ivalue(r, 4));
    // Value 5 is the section's self-weight: a real, so that a fraction reaches the solver whole.
    echo(r, equivalent_section, {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), value(r, 5), value(r, 6)});
    check_section_card(r, numbers, 3, 4, 5);
    for (int i = 4; i <= 7; ++i) preset(r, i, 0.0F);
    cards::read(r, "6.5.1.3", 3, 7);
    echo(r, property_card, {value(r, 1), value(r, 2), value(r, 3), value(r, 4), value(r, 5), value(r, 6), value(r, 7)});
  }
  WDEBUG(r.frame, 12.09F, 2);
}

// Beam type 3: the main and the bar material, then shell-like sections of one zone with bar layers
// in two directions.
void shell_sections(Reader& r, SectionNumbers& numbers) {
  WDEBUG(r.frame, 12.08F, 2);
  numbers.count = count_card(r, "6.6.1.1", "The number of sections", Negative::rejected, section_number_limit);
  WDEBUG(r.frame, 12.09F, 2);
  preset(r, 3, 0.0F);
  preset(r, 4, 0.0F);
  for (int i = 5; i <= 8; ++i) preset(r, i, 1.0F);
  real_card(r, "6.6.1.2-1", 2, 8, 8);
  preset(r, 3, 0.0F);
  real_card(r, "6.6.1.2-2", 2, 3, 3);
  for (int s = 0; s < numbers.count; ++s) {
    preset(r, 7, no_limit);
    preset(r, 8, no_limit);
    cards::read(r, "6.6.1.3", 6, 8);
    if (value(r, 6) == 0.0F) preset(r, 6, 1.0F);
    r.largest_named_history = std::max(r.largest_named_history, ivalue(r, 4));
    echo(r, shell_section,
         {ivalue(r, 1), ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), value(r, 5), value(r, 6), value(r, 7), value(r, 8)});
    check_section_card(r, numbers, 3, 4, 5);
    // The depth, then the bar distances from the faces and the bar areas of the two directions
    // (the first value of the second card is no dimension).
    for (const auto& [label, first] : {std::pair{"6.6.1.4-1", 1}, std::pair{"6.6.1.4-2", 2}}) {
      cards::read(r, label, 5, 5);
      echo(r, property_card, {value(r, 1), value(r, 2), value(r, 3), value(r, 4), value(r, 5)});
      not_negative(r, first, 5, "Value");
    }
  }
  WDEBUG(r.frame, 12.1F, 2);
}

// The beam element cards of the mesh file; each number marks its element as a beam.
void beam_elements(Reader& r, const SectionNumbers& numbers) {
  WDEBUG(r.frame, 13.0F, 1);
  cards::skip_mesh_heading(r, "6.5");
  cards::skip_mesh_heading(r, "6.5");
  for (int i = 0; i < r.NBEAM; ++i) {
    cards::expect_mesh_card(r, "6.5", "beams", i, r.NBEAM, "6.1");
    preset(r, 5, 0.0F);
    cards::read(r, r.mesh, "6.5", 4, 5);
    const int NEL = ivalue(r, 1);
    echo(r, beam_card, {NEL, ivalue(r, 2), ivalue(r, 3), ivalue(r, 4), ivalue(r, 5)});
    // The end nodes are two nodes of the mesh; NODEK reaches the mesh files: 0 (none) or a node.
    const std::string beam = "Beam " + std::to_string(NEL) + ":";
    cards::require_mesh_node(r, "6.5", beam + " node I", ivalue(r, 2), 1);
    cards::require_mesh_node(r, "6.5", beam + " node J", ivalue(r, 3), 1);
    if (ivalue(r, 2) == ivalue(r, 3)) cards::line_error(r, r.mesh, "6.5", " " + beam + " I and J are one node", 100);
    cards::require_mesh_node(r, "6.5", beam + " NODEK", ivalue(r, 5), 0);
    // The section: one of the sections of chapter 6.
    const int MSEC = ivalue(r, 4);
    if (MSEC < 1 || MSEC > section_number_limit || !numbers.given[static_cast<std::size_t>(MSEC)]) {
      cards::line_error(r, r.mesh, "6.5", " " + beam + " section " + std::to_string(MSEC) + " is not given", 100);
    }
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
  // The beam conditions 0 to 3; the kernels would run another as plane strain or uniaxial stress in
  // one place and not in another.
  r.KTYPEB = cards::integer_in(r, 1, "KTYPEB", 0, 3);
  // The points along the axis: 1 to 5 (the rule tables of the solver), negative for equal segments.
  cards::integer_in(r, 2, "IPT", -beam_point_limit, beam_point_limit);
  SectionNumbers numbers;
  switch (NBLT) {
    case 0:
      layered_sections(r, numbers);
      break;
    case 1:
      zone_sections(r, numbers);
      break;
    case 2:
      equivalent_sections(r, numbers);
      break;
    case 3:
      shell_sections(r, numbers);
      break;
    default:
      WDEBUG(r.frame, 12.11F, 2);
      not_available(r, header_52, "6.2", "NBLT", NBLT, 62);
  }
  beam_elements(r, numbers);
}

}  // namespace kolv
