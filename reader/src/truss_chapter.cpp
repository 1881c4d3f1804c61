// Chapter 7: the truss count, the truss materials with their copy "TT706.TMP" (chapter 7 as the
// rewritten data file will hold it), and the truss element cards of the mesh file; then the
// generation of embedded trusses and springs.

#include <string>
#include <vector>

#include "card_io.hpp"
#include "kolv/debug_trace.hpp"
#include "kolv/file_names.hpp"

namespace kolv {

namespace {

using cards::echo;
using cards::ivalue;
using cards::preset;
using cards::value;

const Format integers("(10(I5,1X))");
const Format reals("(10(E12.5,1X))");

constexpr int material_limit = 500;  // truss materials of chapter 7

// A material whose trusses the generation step embeds in continuum elements.
bool embeds(int ME) { return ME == 1 || ME == 2 || ME < 0; }

// A count above the table that holds what it counts.
void check_limit(Reader& r, int count, const char* group, const char* name, int limit) {
  if (count > limit) {
    cards::card_error(r, group, std::string(" ") + name + " is greater than " + std::to_string(limit) + " ", 100);
  }
}

void truss_material(Reader& r) {
  TrussChapter& t = r.trusses;
  TrussMaterial m;
  preset(r, 2, 0.0F);
  preset(r, 3, 0.0F);
  cards::read(r, "7.4.1", 1, 3);
  m.MATNO = ivalue(r, 1);
  m.ME = ivalue(r, 2);
  m.MS = ivalue(r, 3);
  echo(r, integers, {m.MATNO, m.ME, m.MS});
  if (m.MATNO < 1 || m.MATNO > material_number_limit) {
    cards::card_error(
        r, "7.4.1",
        " MATNO " + std::to_string(m.MATNO) + " is outside 1 to " + std::to_string(material_number_limit) + " ", 100);
  }
  // The truss material table has one row a number: a second card would replace the first.
  for (const TrussMaterial& other : t.materials) {
    if (other.MATNO == m.MATNO) cards::given_twice(r, "Material", m.MATNO, 100);
  }
  // The embedding codes: 0, 1, 2 and 3, or -n for n equal parts (at most 100); the chain would run
  // a larger code as 3. A negative bond-slip code would set the reader and the preprocessor apart.
  cards::integer_in(r, 2, "ME", -division_capacity, 3);
  cards::integer_at_least(r, 3, "MS", 0);
  if (embeds(m.ME)) t.generation_flag = true;

  cards::read(r, "7.4.2", 4, 4);
  for (int i = 0; i < 4; ++i) m.card_7_4_2[static_cast<std::size_t>(i)] = value(r, i + 1);
  echo(r, reals, {m.card_7_4_2[0], m.card_7_4_2[1], m.card_7_4_2[2], m.card_7_4_2[3]});
  cards::real_where(r, 2, "WL", value(r, 2) >= 0.0F, "0 or above");
  if (r.NLOPT != 0) {
    cards::read(r, "7.4.3", 5, 5);
    for (int i = 0; i < 5; ++i) m.card_7_4_3[static_cast<std::size_t>(i)] = value(r, i + 1);
    echo(r, reals, std::vector<FormatItem>(m.card_7_4_3.begin(), m.card_7_4_3.end()));
  }
  if (m.MS != 0) {
    ++t.bond_slip_materials;
    cards::read(r, "7.4.4", 6, 6);
    for (int i = 0; i < 6; ++i) m.card_7_4_4[static_cast<std::size_t>(i)] = value(r, i + 1);
    echo(r, reals, std::vector<FormatItem>(m.card_7_4_4.begin(), m.card_7_4_4.end()));
  }
  t.materials.push_back(m);
}

// A truss card: its positive ends nodes of the mesh, two different ones (the generation step tells
// what is wrong with a spring's negative end); its material one of chapter 7 (the preprocessor
// would give a truss of another number a material of zeros).
void check_truss_card(Reader& r, const TrussRow& row) {
  const std::string truss = "Truss " + std::to_string(row.NEL) + ":";
  const bool spring = row.I < 0 || row.J < 0;
  if (!spring || row.I > 0) cards::require_mesh_node(r, "7.5", truss + " node I", row.I, 1);
  if (!spring || row.J > 0) cards::require_mesh_node(r, "7.5", truss + " node J", row.J, 1);
  if (row.I == row.J) cards::line_error(r, r.mesh, "7.5", " " + truss + " I and J are one node", 100);
  bool given = false;
  for (const TrussMaterial& m : r.trusses.materials) given = given || m.MATNO == row.MATT;
  if (!given) {
    cards::card_error_at(r, cards::place_of(r.mesh), "7.5",
                         {" " + truss + " material " + std::to_string(row.MATT) + " is not given in chapter 7 "}, 100);
  }
}

// The truss element cards 7.5 of the mesh file into the truss table; they are echoed after the
// generation step.
void truss_cards(Reader& r) {
  cards::skip_mesh_heading(r, "7.5");
  cards::skip_mesh_heading(r, "7.5");
  TrussTable& table = r.trusses.table;
  table.NTRUSS = r.NTRUSS;
  table.rows.reserve(static_cast<std::size_t>(r.NTRUSS));
  for (int k = 0; k < r.NTRUSS; ++k) {
    cards::expect_mesh_card(r, "7.5", "trusses", k, r.NTRUSS, "7.1");
    preset(r, 5, 1.0F);
    preset(r, 6, 0.0F);
    preset(r, 7, 0.0F);
    cards::read(r, r.mesh, "7.5", 4, 7);
    TrussRow row;
    row.NEL = ivalue(r, 1);
    row.I = ivalue(r, 2);
    row.J = ivalue(r, 3);
    row.MATT = ivalue(r, 4);
    row.NODEK = ivalue(r, 5);
    row.NELPI = ivalue(r, 6);
    row.NELPJ = ivalue(r, 7);
    cards::element_kind_entry(r, "7.5", row.NEL) = kind_truss;
    check_truss_card(r, row);
    if (row.NELPI < 0 || row.NELPJ < 0) {
      cards::line_error(r, r.mesh, "7.5",
                        " Truss " + std::to_string(row.NEL) + ": host element " +
                            std::to_string(row.NELPI < 0 ? row.NELPI : row.NELPJ) + " is below 0 ",
                        100);
    }
    row.line = static_cast<std::uint32_t>(r.mesh.last_source_line());
    table.rows.push_back(row);
  }
}

}  // namespace

void write_truss_chapter_copy(const Reader& r, bool springs_scaled) {
  static const Format head(
      "('* MODIFIED TRUSS DATA FOR EMBEDDED OR SPRING ELEMENTS',/,'*',/,'* Card 7.1',/,'* NTRUSS',/,2X,I6)");
  static const Format card_7_2("('*',/,'* Card 7.2',/,'*  NTRST',/,2X,I6)");
  static const Format card_7_3("('*',/,'* Card 7.3',/,'*    NTNT    MATP1    MATP2    MATP3    ',/,4(3X,I6))");
  static const Format card_7_4_1(
      "('*----- Material No: ',I3,'  ----------------------------------------------- ',/,'*',/,"
      "'* Card 7.4.1',/,'*   MATNO     ME     MS',/,2X,3(1X,I6))");
  static const Format card_7_4_2(
      "('*',/,'* Card 7.4.2',/,'*   A            WL           E            STRSI',/,2X,4(E12.5,1X))");
  static const Format card_7_4_3(
      "('*',/,'* Card 7.4.3',/,'*   SIGYC        SIGYT        EPSILONF     I            YMAX',/,2X,5(E12.5,1X))");
  static const Format card_7_4_4(
      "('*',/,'* Card 7.4.4',/,'*   Kslip        Cmax         Cres         Umax         Ures',"
      "'         Dslip',/,2X,6(E12.5,1X))");

  const TrussChapter& t = r.trusses;
  // The values go back into the user's data file: every real is written in full.
  TextWriter copy(r.frame.files, map_file_name(truss_chapter_file), WriteMode::read_back);
  copy.write(head, {r.NTRUSS});
  copy.write(card_7_2, {t.NTRST});
  copy.write(card_7_3, {t.NTNT, t.excluded.MATP1, t.excluded.MATP2, t.excluded.MATP3});
  for (const TrussMaterial& m : t.materials) {
    copy.write(card_7_4_1, {m.MATNO, m.MATNO, embeds(m.ME) ? 3 : m.ME, m.MS});
    // A spring's length scales the section of its material once, in the rewritten card.
    const auto n = static_cast<std::size_t>(m.MATNO - 1);
    const float A = springs_scaled && r.springs.mark[n] ? m.card_7_4_2[0] * r.springs.length[n] : m.card_7_4_2[0];
    copy.write(card_7_4_2, {A, m.card_7_4_2[1], m.card_7_4_2[2], m.card_7_4_2[3]});
    if (r.NLOPT != 0) copy.write(card_7_4_3, std::vector<FormatItem>(m.card_7_4_3.begin(), m.card_7_4_3.end()));
    if (m.MS != 0) copy.write(card_7_4_4, std::vector<FormatItem>(m.card_7_4_4.begin(), m.card_7_4_4.end()));
  }
  copy.close();
}

void read_truss_chapter(Reader& r) {
  r.trusses = TrussChapter{};
  TrussChapter& t = r.trusses;
  cards::read(r, "7.1", 1, 1);
  r.NTRUSS = cards::int_of(value(r, 1));
  r.card71_line = static_cast<int>(r.cards.last_source_line());
  echo(r, integers, {r.NTRUSS});
  cards::require_count(r, value(r, 1), "7.1", "NTRUSS", 71);
  if (r.NTRUSS == 0) return;

  WDEBUG(r.frame, 14.0F, 1);
  if (r.edition == 1 && static_cast<long long>(r.NCONT) + r.NBEAM + r.NTRUSS > node_and_element_limit) {
    WDEBUG(r.frame, 14.01F, 2);
    const long long total = static_cast<long long>(r.NCONT) + r.NBEAM + r.NTRUSS;
    cards::limit_error(r, "7.1", " MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO " + node_and_element_limit_text() + " ",
                       " NCONT + NBEAM + NTRUSS = " + std::to_string(total), 100);
  }
  check_limit(r, r.NTRUSS, "7.1", "NTRUSS", truss_row_capacity);
  WDEBUG(r.frame, 14.02F, 2);

  cards::read(r, "7.2", 1, 1);
  t.NTRST = ivalue(r, 1);
  echo(r, integers, {t.NTRST});

  for (int i = 2; i <= 4; ++i) preset(r, i, 0.0F);
  cards::read(r, "7.3", 1, 4);
  t.NTNT = cards::int_of(value(r, 1));
  t.excluded = {ivalue(r, 2), ivalue(r, 3), ivalue(r, 4)};
  echo(r, integers, {t.NTNT, t.excluded.MATP1, t.excluded.MATP2, t.excluded.MATP3});
  cards::require_count(r, value(r, 1), "7.3", "NTNT", 73);
  check_limit(r, t.NTNT, "7.3", "NTNT", material_limit);
  // Continuum materials that host no embedded truss: 0 for none, or a material number.
  for (int i = 2; i <= 4; ++i) cards::integer_in(r, i, "MATP" + std::to_string(i - 1), 0, material_number_limit);
  t.generation_flag = false;

  WDEBUG(r.frame, 14.03F, 2);
  for (int m = 0; m < t.NTNT; ++m) truss_material(r);
  WDEBUG(r.frame, 14.04F, 2);
  // Kept after closing: it replaces chapter 7 of the data file when the deck is rewritten.
  write_truss_chapter_copy(r, false);

  truss_cards(r);
  generate_embedded_trusses_and_springs(r);
}

}  // namespace kolv
