// The default post file "..\DefaultXY.Pos": a complete post file in the user's deck format with ready
// X-Y plot definitions for the first two history elements and the first two history nodes, each card
// preceded by comment lines that name it and list the quantities that could be chosen instead. Its
// comment-free copy "DefaultXY.Tmp" is what chapter 12 reads when the post file asks for no X-Y plot.

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "reader/reader.hpp"

namespace kolv {

namespace {

// Every record has a fixed width and keeps its trailing blanks.
constexpr std::size_t banner_width = 50;
constexpr std::size_t closing_width = 10;  // the last record of the head's first part and of a banner
constexpr std::size_t frame_width = 23;    // the rest of the head, and the tail
constexpr std::size_t block_width = 40;    // plot blocks

constexpr std::string_view stars = "**************************************************";
constexpr std::string_view blank_line = "*                                                *";
constexpr std::string_view double_rule = "*=================================================";
constexpr std::string_view single_rule = "*-------------------------------------------------";

struct Quantity {
  int number;
  std::string_view name;
};

// The menus: the quantities a block offers, in menu order.
constexpr std::array<Quantity, 17> continuum_stresses = {{{2, "STRESS-XX"},
                                                          {3, "STRESS-YY"},
                                                          {4, "STRESS-ZZ"},
                                                          {5, "STRESS-XY"},
                                                          {6, "STRESS-YZ"},
                                                          {7, "STRESS-XZ"},
                                                          {8, "PRESSURE"},
                                                          {9, "FLUID-PRES"},
                                                          {10, "TSTRESS-XX"},
                                                          {11, "TSTRESS-YY"},
                                                          {12, "TSTRESS-ZZ"},
                                                          {13, "TPRESSURE"},
                                                          {14, "D.STRES(Q)"},
                                                          {23, "TAU-COT."},
                                                          {26, "STRESS-1"},
                                                          {27, "STRESS-2"},
                                                          {28, "STRESS-3"}}};
constexpr std::array<Quantity, 8> continuum_strains = {{{15, "STRAIN-XX"},
                                                        {16, "STRAIN-YY"},
                                                        {17, "STRAIN-ZZ"},
                                                        {18, "STRAIN-XY"},
                                                        {19, "STRAIN-YZ"},
                                                        {20, "STRAIN-XZ"},
                                                        {21, "VOL-STRAIN"},
                                                        {22, "GAMMA-OCT."}}};
constexpr std::array<Quantity, 4> beam_stresses = {{{42, "STRESS-FT"}, {44, "STRESS-RT"}, {46, "STRESS-RB"}, {48, "STRESS-FB"}}};
constexpr std::array<Quantity, 4> beam_strains = {{{41, "STRAIN-FT"}, {43, "STRAIN-RT"}, {45, "STRAIN-RB"}, {47, "STRAIN-FB"}}};
constexpr std::array<Quantity, 2> beam_forces = {{{35, "THRUST"}, {36, "SHEAR-Y"}}};
constexpr std::array<Quantity, 1> beam_moment = {{{40, "MOMENT-Z"}}};
constexpr std::array<Quantity, 1> truss_stress = {{{62, "STRESS-XX"}}};
constexpr std::array<Quantity, 1> truss_strain = {{{63, "STRAIN-XX"}}};
constexpr std::array<Quantity, 1> truss_force = {{{61, "FORCE-XX"}}};
constexpr std::array<Quantity, 3> skeleton_displacements = {{{2, "X-DIS."}, {3, "Y-DIS."}, {4, "Z-DIS."}}};
constexpr std::array<Quantity, 3> fluid_displacements = {{{11, "R.FL.X-DIS"}, {12, "R.FL.Y-DIS"}, {13, "R.FL.Z-DIS"}}};

constexpr std::string_view unit_factors = "    1.0    1.0    1.0";
constexpr std::string_view strain_factors = "    1.0    1.0    100.";

class DefaultPostWriter {
 public:
  DefaultPostWriter(TextWriter& out, const ReaderUnitLabels& labels) : out_(out), labels_(labels) {}

  void head() {
    for (const std::string_view text : {stars, blank_line, std::string_view("*         POST FILE: PLOT-2D PLOT                *"),
                                        std::string_view("*         NPTYPE                                 *"), blank_line, stars}) {
      put(text, banner_width);
    }
    put("*", closing_width);
    frame({"*", double_rule, "*", "*", "* End of PLOT-2D Plot", "*", "* Card 11.1", "*  NPTYPE  IHOR  IVER", "    0", "*"});
  }

  void banner(int IPTYPE) {
    const std::string_view card = IPTYPE == 1 ? "*         IPTYPE = 1 (CARD 12.2)                 *"
                                              : "*         IPTYPE = 2 (CARD 12.3)                 *";
    for (const std::string_view text :
         {stars, blank_line, std::string_view("*         POST FILE: PLOT-XY PLOT                *"), card, blank_line,
          stars, blank_line, std::string_view("* Note: For Title and Units,                     *"),
          std::string_view("*       refer to  C:\\KOLV\\ZQ\\ZQDATA\\UNIT.DAT     *")}) {
      put(text, banner_width);
    }
    put("*", closing_width);
  }

  void tail() { frame({"*", double_rule, "*", "*", "* End of PLOT-XY Plot", "*", "* Card 12.1", "*  IPTYPE", "    0", "*"}); }

  // The blocks of one history element, by its kind; a continuum element with a negative twelfth
  // value gets none.
  void element_blocks(int element, int kind) {
    const std::string stress = " Stress " + labels_.stress;
    const std::string strain = " Strain (%) ";
    const std::string force = " Force " + labels_.force;
    constexpr std::string_view continuum = "*  [Continuum Element]";
    constexpr std::string_view beam = "*  [Beam Element]";
    constexpr std::string_view truss = "*  [Truss Element]";
    switch (kind) {
      case kind_continuum:
        element_block(element, continuum, continuum_stresses, {2, 3, 4}, unit_factors, stress, "TAU-COT.");
        element_block(element, continuum, continuum_stresses, {26, 27, 28}, unit_factors, stress, "TAU-COT.");
        element_block(element, continuum, continuum_stresses, {8, 14}, unit_factors, stress, "TAU-OCT.");
        element_block(element, continuum, continuum_strains, {15, 16}, strain_factors, strain);
        element_block(element, continuum, continuum_strains, {21, 22}, strain_factors, strain);
        stress_path_block(element);
        break;
      case kind_beam:
        element_block(element, beam, beam_stresses, {42, 44, 46, 48}, unit_factors, stress);
        element_block(element, beam, beam_strains, {41, 43, 45, 47}, strain_factors, strain);
        element_block(element, beam, beam_forces, {35, 36}, unit_factors, force);
        element_block(element, beam, beam_moment, {40}, unit_factors, " Moment " + labels_.moment);
        break;
      case kind_truss:
        element_block(element, truss, truss_stress, {62}, unit_factors, stress);
        element_block(element, truss, truss_strain, {63}, strain_factors, strain);
        element_block(element, truss, truss_force, {61}, unit_factors, force);
        break;
      default:
        break;
    }
  }

  void node_block(int node) {
    block_cards(2, node, 2);
    block({"*", "*  [Skeleton Displacement]", "*"});
    menu(skeleton_displacements, {2, 3});
    block({"*", "*  [Relative Fluid Displacement]", "*"});
    menu(fluid_displacements, {2, 3});
    block({"* Card 12.3.6", "*  TMFAC  SND  SNV  SNA  NC  ANGLE", "    1.0   1.0  1.0  1.0  0   0.0", "* Card 12.3.7"});
    put(single_rule, banner_width);
    text_lines(" Displacement " + labels_.length);
  }

 private:
  void put(std::string_view text, std::size_t width) {
    std::string record(text);
    record.resize(width, ' ');
    out_.record(record);
  }
  void frame(std::initializer_list<std::string_view> texts) {
    for (const std::string_view text : texts) put(text, text == double_rule ? banner_width : frame_width);
  }
  void block(std::initializer_list<std::string_view> texts) {
    for (const std::string_view text : texts) put(text, block_width);
  }
  // A number field (I5).
  void number(int value) {
    static const Format field("(I5)");
    out_.write(field, {value});
  }

  // Records 1 to 19 of a block: cards 12.1 to 12.x.5 with IPLOT 0 and one number.
  void block_cards(int IPTYPE, int number_of_block, int NDPG) {
    const bool elements = IPTYPE == 1;
    const std::string p = elements ? "* Card 12.2." : "* Card 12.3.";
    block({"*", "* Card 12.1", "*  IPTYPE", elements ? "    1" : "    2"});
    block({p + "1", "*  IPLOT", "    0", p + "2", elements ? "*  NUMBER OF ELEMENTS" : "*  NUMBER OF NODES", "    1",
           p + "3", elements ? "*  ELEMENT NO" : "*  NODE NO"});
    number(number_of_block);
    block({p + "4", "*  NDPG"});
    number(NDPG);
    block({p + "5", "*  Kx        Ky", "*  --        --"});
  }

  // Two records per quantity: its name, and its curve pair (time on the x axis), a card when the
  // block selects it and a comment otherwise.
  template <std::size_t N>
  void menu(const std::array<Quantity, N>& quantities, std::initializer_list<int> selected,
            std::string_view tau_name = "TAU-COT.") {
    for (const Quantity& q : quantities) {
      const std::string_view name = q.number == 23 ? tau_name : q.name;
      put("*  TIME      " + std::string(name), block_width);
      bool chosen = false;
      for (const int s : selected) chosen = chosen || s == q.number;
      put(std::string(chosen ? " " : "*") + "  1         " + std::to_string(q.number), block_width);
    }
  }

  template <std::size_t N>
  void element_block(int element, std::string_view heading, const std::array<Quantity, N>& quantities,
                     std::initializer_list<int> selected, std::string_view factors, const std::string& y_label,
                     std::string_view tau_name = "TAU-COT.") {
    block_cards(1, element, static_cast<int>(selected.size()));
    block({"*", heading, "*"});
    menu(quantities, selected, tau_name);
    if (N >= 2) put("*", block_width);
    block({"* Card 12.2.6", "*  TMFAC  STFAC  SNFAC", factors, "* Card 12.2.7"});
    put(single_rule, banner_width);
    text_lines(y_label);
  }

  // The title (the unit-system title), the x label (time) and the y label, each after its comment,
  // and the closing rule. A title with '*' in column 1 would drop out of the comment-free copy and
  // shift every later line: it is written behind a blank.
  void text_lines(const std::string& y_label) {
    put("*  TITLE", block_width);
    const std::string& title = labels_.title;
    put(!title.empty() && title[0] == '*' ? " " + title.substr(0, unit_title_columns - 1) : title, unit_title_columns);
    put("*  X - LABEL", block_width);
    out_.record(" Time " + labels_.time);
    put("*  Y - LABEL", block_width);
    out_.record(y_label);
    put(double_rule, banner_width);
  }

  // The sixth block of a continuum element: one curve, effective mean pressure against deviatoric
  // stress.
  void stress_path_block(int element) {
    block({"*", "*", "* Card 12.1", "*  IPTYPE", "    1", "* Card 12.2.1", "*  IPLOT", "    1", "* Card 12.2.2",
           "*  NUMBER OF ELEMENTS", "    1", "* Card 12.2.3", "*  ELEMENT NO"});
    number(element);
    block({"* Card 12.2.4", "*  NDPG", "    1", "* Card 12.2.5", "*  Kx   Ky", "    8   14", "* Card 12.2.6",
           "*  TMFAC  STFAC  SNFAC", unit_factors, "* Card 12.2.7"});
    put(single_rule, banner_width);
    block({"*  TITLE", " Stress Path", "*  X - LABEL"});
    out_.record(" Effective Mean Pressure " + labels_.stress);
    put("*  Y - LABEL", block_width);
    out_.record(" Deviatoric Stress " + labels_.stress);
    put("*", block_width);
    put(double_rule, banner_width);
  }

  TextWriter& out_;
  const ReaderUnitLabels& labels_;
};

// The kind of a history element; a number outside the table counts as continuum, like a number that
// no element card set.
int history_element_kind(const Reader& r, int element) {
  if (element < 1 || static_cast<std::size_t>(element) > element_kind_capacity) return kind_continuum;
  return r.element_kind[static_cast<std::size_t>(element - 1)];
}

// Whether the default post file is one of the deck files the project file names: then it is the
// user's own file and is not replaced.
bool is_deck_file(const Reader& r, const std::filesystem::path& path) {
  for (const std::string* name : {&r.mesh_name, &r.data_name, &r.post_name}) {
    const std::filesystem::path deck = map_file_name(*name);
    std::error_code error;
    if (r.frame.files == nullptr && std::filesystem::equivalent(path, deck, error)) return true;
    if (std::filesystem::absolute(path, error).lexically_normal() ==
        std::filesystem::absolute(deck, error).lexically_normal()) {
      return true;
    }
  }
  return false;
}

// How many entries of a list get blocks: the first two, none for a count below 1.
std::size_t first_two(int count, const std::vector<int>& list) {
  return count < 1 ? 0 : std::min<std::size_t>({static_cast<std::size_t>(count), 2, list.size()});
}

}  // namespace

void DEFAULT_XYPLOT(Reader& r, int edition) {
  r.default_post = false;
  const int elements = r.list_counts[0];
  const int nodes = r.list_counts[1];
  if (edition != 1 || (elements == 0 && nodes == 0)) return;
  const std::filesystem::path path = map_file_name(default_post_file);
  if (is_deck_file(r, path)) return;

  READ_UNIT(r.frame, r.unit_labels);
  // The reader reads the file back free-format: a number wider than its field is written in full.
  TextWriter out(r.frame.files, path, WriteMode::read_back);
  DefaultPostWriter writer(out, r.unit_labels);
  writer.head();
  if (elements != 0) {
    writer.banner(1);
    for (std::size_t i = 0; i < first_two(elements, r.lists[0]); ++i) {
      const int element = r.lists[0][i];
      writer.element_blocks(element, history_element_kind(r, element));
    }
  }
  if (nodes != 0) {
    writer.banner(2);
    for (std::size_t i = 0; i < first_two(nodes, r.lists[1]); ++i) writer.node_block(r.lists[1][i]);
  }
  writer.tail();
  out.close();

  TextReader in(r.frame.files, path);
  CKCOMT(in, map_file_name(default_post_copy), r.frame.files, nullptr, &r.default_post_lines);
  r.default_post = true;
}

}  // namespace kolv
