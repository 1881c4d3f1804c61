// The generation of embedded trusses and springs, right after the truss cards: spring trusses get
// a fixed node at their open end, embedded trusses are cut at element edges (or into equal parts)
// and every truss end is given the continuum element that holds it. A deck that generates nothing
// gets its truss records in the checked deck; otherwise the generated nodes and all trusses go to
// the scratch files from which the user's mesh file is rewritten.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "card_io.hpp"
#include "kolv/debug_trace.hpp"
#include "kolv/file_names.hpp"

namespace kolv {

namespace {

const Format truss_record("(1X,I6,1X,9(I5,1X))");

// The place of a truss's card 7.5 in the mesh file (a generated segment: its parent's card).
cards::CardPlace card_place(const Reader& r, const TrussRow& row) {
  if (row.line == 0) return {};
  return {"Mesh file", r.mesh_name, row.line};
}

// A truss the generation cannot resolve: an input error of its card 7.5, naming it and its line.
[[noreturn]] void truss_error(Reader& r, const TrussRow& row, const std::string& detail) {
  cards::card_error_at(r, card_place(r, row), "7.5", {" Truss " + std::to_string(row.NEL) + ": " + detail + " "}, 100);
}

// The material of a truss by its number MATT; a number that no card 7.4.1 gives is an input error.
const TrussMaterial& material_of(Reader& r, const TrussRow& row) {
  const TrussMaterial* found = nullptr;
  for (const TrussMaterial& m : r.trusses.materials) {
    if (m.MATNO == row.MATT) found = &m;  // the last card of a number holds, as in the preprocessor
  }
  if (found == nullptr) truss_error(r, row, "material " + std::to_string(row.MATT) + " is not given in chapter 7");
  return *found;
}

bool is_spring(const TrussRow& row) { return row.I < 0 || row.J < 0; }

// The host elements of a node: its host list.
std::vector<int> hosts_of_node(Reader& r, int node) {
  std::vector<int> hosts;
  float x = 0.0F, y = 0.0F;
  PARENT_ELEMENT(r.host_mesh, r.trusses.excluded, 0, x, y, node, hosts);
  return hosts;
}

// One truss of an embedding material (code 1 or negative): its end hosts, and the cut when one end
// lies in a host and the two ends share none.
void embed_truss(Reader& r, int k, int divisions) {
  TrussTable& table = r.trusses.table;
  TrussRow& row = table.row(k);
  const int I = row.I;
  const int J = row.J;
  const std::vector<int> LI = hosts_of_node(r, I);
  const std::vector<int> LJ = hosts_of_node(r, J);
  if (LI.empty() && LJ.empty()) {
    row.NELPI = row.NELPJ = 0;
    return;
  }
  int side = 0;
  if (LI.empty()) {
    row.NELPI = 0;
    row.NELPJ = LJ.front();
    side = 1;
  } else if (LJ.empty()) {
    row.NELPI = LI.front();
    row.NELPJ = 0;
    side = -1;
  } else {
    int common = 0;
    for (const int a : LI) {
      for (const int b : LJ) {
        if (a == b) common = a;  // the last common pair wins
      }
    }
    if (common != 0) {
      row.NELPI = row.NELPJ = common;
      return;
    }
    row.NELPI = LI.front();
    row.NELPJ = LJ.front();
  }
  CROSS_ELEMENT(r.host_mesh, table, r.trusses.excluded, I, J, k, side, divisions);
}

void embed(Reader& r, int k) {
  TrussRow& row = r.trusses.table.row(k);
  const int ME = material_of(r, row).ME;
  if (ME == 0) {
    row.NELPI = row.NELPJ = 0;
  } else if (ME == 1 || ME < 0) {
    // More parts than the tables hold stop in the cut; the count is bounded before it is negated.
    const int divisions = ME == 1 ? 0 : (ME < -division_capacity ? division_capacity + 1 : -ME);
    embed_truss(r, k, divisions);
  } else if (ME == 2) {
    row.NELPI = end_node_host(r.host_mesh, r.trusses.excluded, row.I);
    row.NELPJ = end_node_host(r.host_mesh, r.trusses.excluded, row.J);
  }
}

// Each generated truss takes a number after the last truss card: it must fit the element tables
// and belong to no other element; the element total must stay within its limit.
void check_generated_numbers(Reader& r) {
  const TrussTable& table = r.trusses.table;
  for (int g = 1; g <= table.generated; ++g) {
    const TrussRow& row = table.row(table.NTRUSS + g);
    const long long number = std::llabs(static_cast<long long>(row.NEL));
    std::string problem;
    if (number > static_cast<long long>(element_kind_capacity)) {
      problem = " is above " + std::to_string(element_kind_capacity);
    } else {
      const auto n = static_cast<std::size_t>(number);
      const std::uint8_t kind = r.element_kind[n - 1];
      const bool continuum = n <= static_cast<std::size_t>(node_and_element_limit) && r.host_mesh.element_given[n];
      if (continuum || kind == kind_beam || kind == kind_truss) problem = " is another element's number";
    }
    if (!problem.empty()) {
      cards::card_error_at(r, card_place(r, row), "7.5",
                           {" Truss " + std::to_string(row.parent) + ": generated truss " + std::to_string(row.NEL) +
                            problem + " "},
                           100);
    }
  }
  if (r.edition == 1 &&
      static_cast<long long>(r.NCONT) + r.NBEAM + r.NTRUSS + table.generated > node_and_element_limit) {
    // The count of card 7.1 and the trusses generated from it.
    cards::card_error_at(
        r, {"Data file", r.data_name, static_cast<std::size_t>(r.card71_line)}, "7.1",
        {" MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO " + node_and_element_limit_text() + " ",
         " (with " + std::to_string(table.generated) + " generated trusses)"},
        100);
  }
}

void write_generated_nodes(const Reader& r) {
  static const Format heading(
      "('* COORDINATES FOR GENERATED EMBEDDED OR SPRING ELEMENTS',/,'*  NODE IDX IDY IDT IEX IEY',"
      "'      XC            YC')");
  static const Format node("(1X,I6,5(1X,I3),2(E13.6,1X))");
  const HostMesh& mesh = r.host_mesh;
  // The coordinates go into the user's mesh file: every real is written in full.
  TextWriter out(r.frame.files, map_file_name(generated_nodes_file), WriteMode::read_back);
  out.write(heading, std::initializer_list<FormatItem>{});
  for (int n = mesh.NUMNP + 1; n <= mesh.NUMNP + mesh.generated_nodes; ++n) {
    const auto i = static_cast<std::size_t>(n);
    const auto& c = mesh.codes[i];
    out.write(node, {n, int{c[0]}, int{c[1]}, int{c[2]}, int{c[3]}, int{c[4]}, mesh.XC[i], mesh.YC[i]});
  }
  out.close();
}

void write_all_trusses(const Reader& r) {
  static const Format heading(
      "('   TRUSS INDEX FOR GENERATED EMBEDMENT OR SPRING  ',/,'    NEL      I      J   MATT  NODEK  NELPI  NELPJ')");
  static const Format truss("(7(1X,I6))");
  TextWriter out(r.frame.files, map_file_name(truss_block_file), WriteMode::read_back);
  out.write(heading, std::initializer_list<FormatItem>{});
  for (const TrussRow& t : r.trusses.table.rows) out.write(truss, {t.NEL, t.I, t.J, t.MATT, t.NODEK, t.NELPI, t.NELPJ});
  out.close();
}

}  // namespace

void READSPRINGLENGTH(Reader& r) {
  SpringLengths& s = r.springs;
  std::fill(s.length.begin(), s.length.end(), 1.0F);
  const std::string name = "..\\Spring.inp";
  const std::filesystem::path path = map_file_name(name);
  if (!file_exists(r.frame.files, path)) return;
  const std::filesystem::path copy_path = map_file_name("TT506.TMP");
  std::vector<std::uint32_t> lines;
  std::vector<std::uint32_t> cut;
  {
    TextReader in(r.frame.files, path);
    CKCOMT(in, copy_path, r.frame.files, nullptr, &lines, &cut);
  }
  TextReader copy;
  open_copy(copy, copy_path, r.frame.files, name, "File", std::move(lines), std::move(cut));
  // A spring runs from its node to the node the reader makes at its length: a length above 0 (0
  // on a card "3" stands for 1.0).
  cards::read(r, copy, "1", 1, 1);
  cards::real_where(r, 1, "Spring length", cards::value(r, 1) > 0.0F, "above 0", 300);
  std::fill(s.length.begin(), s.length.end(), cards::value(r, 1));
  cards::read(r, copy, "2", 1, 1);
  const int n = cards::ivalue(r, 1);
  for (int i = 0; i < n; ++i) {
    cards::read(r, copy, "3", 2, 2);
    const int m = cards::ivalue(r, 1);
    if (m < 1 || m > SpringLengths::materials) {
      cards::line_error(r, copy, "3", " Spring material " + std::to_string(m) + " is outside 1 to 1000", 100);
    }
    cards::real_where(r, 2, "Spring length", cards::value(r, 2) >= 0.0F, "0 or above", 300);
    const float length = cards::value(r, 2);
    s.length[static_cast<std::size_t>(m - 1)] = length == 0.0F ? 1.0F : length;
  }
  copy.close();
  r.last_card = {};  // the copy is gone: no later message may name its card
  remove_file(r.frame.files, copy_path);
}

void SPRINGCOORDINATE(Reader& r, int k) {
  TrussRow& row = r.trusses.table.row(k);
  // A spring has one negative end, its direction (1 along x, 2 along y), and one node at the other.
  if (row.I < 0 && row.J < 0) truss_error(r, row, "both end nodes are negative");
  if (row.I == 0 || row.J == 0) truss_error(r, row, "a spring end is 0");
  const bool open_J = row.J < 0;
  const long long direction = -static_cast<long long>(open_J ? row.J : row.I);
  if (direction != 1 && direction != 2) {
    truss_error(r, row, "spring direction " + std::to_string(direction) + " is not 1 (x) or 2 (y)");
  }
  const int base = open_J ? row.I : row.J;
  if (base > node_and_element_limit) {
    truss_error(r, row, "end node " + std::to_string(base) + " is above " + node_and_element_limit_text());
  }
  const auto m = static_cast<std::size_t>(material_of(r, row).MATNO - 1);
  const float L = r.springs.length[m];
  r.springs.mark[m] = true;

  Point at = r.host_mesh.point(base);
  const float offset = open_J ? L : -L;
  if (direction == 1) {
    at.x += offset;
  } else {
    at.y += offset;
  }
  int N = 0;
  try {
    N = r.host_mesh.add_node(at, {1, 1, 1, 1, 1});
  } catch (const GenerationLimit& limit) {
    truss_error(r, row, limit.what());
  }
  (open_J ? row.J : row.I) = N;
}

void generate_embedded_trusses_and_springs(Reader& r) {
  TrussChapter& t = r.trusses;
  TrussTable& table = t.table;
  bool springs = false;
  for (const TrussRow& row : table.rows) springs = springs || is_spring(row);
  // The host mesh serves only a deck that generates (and only such a deck must have a count record
  // that agrees with its cards).
  if (springs || t.generation_flag) {
    READ_MESH(r.frame, r.mesh, r.host_mesh, r.NUMNP, r.NCONT);
  } else {
    r.host_mesh = HostMesh{};
  }
  WDEBUG(r.frame, 14.05F, 2);

  t.spring_count = 0;
  for (int k = 1; k <= table.NTRUSS; ++k) {
    if (!is_spring(table.row(k))) continue;
    ++t.spring_count;
    if (t.spring_count == 1) READSPRINGLENGTH(r);
    SPRINGCOORDINATE(r, k);
  }
  WDEBUG(r.frame, 14.06F, 2);

  if (t.generation_flag) {
    WDEBUG(r.frame, 14.07F, 2);
    for (int k = 1; k <= table.NTRUSS; ++k) {
      try {
        embed(r, k);
      } catch (const GenerationLimit& limit) {
        truss_error(r, table.row(k), limit.what());
      }
    }
    WDEBUG(r.frame, 14.08F, 2);
  }

  if (r.host_mesh.generated_nodes == 0 && !t.generation_flag) {
    WDEBUG(r.frame, 14.09F, 2);
    for (const TrussRow& row : table.rows) {
      cards::echo(r, truss_record, {row.NEL, row.I, row.J, row.MATT, row.NODEK, row.NELPI, row.NELPJ});
    }
    return;
  }

  check_generated_numbers(r);
  WDEBUG(r.frame, 14.1F, 2);
  if (r.host_mesh.generated_nodes > 0) {
    WDEBUG(r.frame, 14.11F, 2);
    write_generated_nodes(r);
    WDEBUG(r.frame, 14.12F, 2);
  }
  r.frame.console.line(free_format_record(std::initializer_list<FormatItem>{" AFTER PASS 793"}));
  WDEBUG(r.frame, 14.13F, 2);
  write_all_trusses(r);
  // The spring lengths reach the rewritten chapter 7 through the section A of their materials.
  if (t.spring_count > 0) write_truss_chapter_copy(r, true);
  WDEBUG(r.frame, 14.14F, 2);
}

}  // namespace kolv
