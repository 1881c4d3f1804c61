// The rewrite of the user's data and mesh files after a pass that generated embedded trusses or
// springs: the data file gets the new node count, the new chapter 7 (every embedding code 3, the new
// truss count) and the activity rows of the generated trusses; the mesh file the new counts, the
// generated nodes and a truss block with every truss and its hosts. Comment lines keep their
// places. Both files are replaced together, their originals kept beside them.

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "card_io.hpp"
#include "kolv/debug_trace.hpp"
#include "kolv/file_names.hpp"

namespace kolv {

namespace {

const Format count_card("(1X,I6,1X,9(I5,1X))");
const Format mesh_counts("('   NUMNP   NCONT   NBEAM  NTRUSS',/,4(2X,I6))");

bool is_comment(std::string_view line) { return !line.empty() && line.front() == '*'; }

// The lines of a text, without their line ends (LF or CRLF; normalise_line_ends has made every other
// line end one of these).
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(start, end - start));
    start = next;
  }
  return lines;
}

// The new content of a file, line by line.
class NewFile {
 public:
  // A line copied back: up to its last non-blank character, at most 132 columns.
  void copy(std::string_view line) { record(written_text(line)); }
  void copy(const std::vector<std::string>& lines, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i) copy(lines[i]);
  }
  void write(const Format& format, std::initializer_list<FormatItem> items) {
    for (const std::string& r : format_records(format, items, WriteMode::read_back)) record(r);
  }
  void record(std::string_view line) {
    text_ += line;
    text_ += '\n';
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

std::vector<std::string> scratch_lines(const Reader& r, const char* name) {
  TextReader in(r.frame.files, map_file_name(name));
  std::vector<std::string> lines;
  std::string line;
  while (in.read_line(line)) lines.push_back(line);
  return lines;
}

void remove_scratch(Reader& r, const char* name) { remove_file(r.frame.files, map_file_name(name)); }

// The failed rewrite: the file and what became of the user's files.
[[noreturn]] void rewrite_failed(Reader& r, const ReplacementError& e) {
  std::vector<std::string> lines = {std::string(header_52), " ERROR IN REWRITING THE DATA AND MESH FILES",
                                    " " + e.action() + ":"};
  const std::string path = e.path().string();
  constexpr std::size_t chunk = 57;
  for (std::size_t at = 0; at < path.size() && lines.size() < 6; at += chunk) lines.push_back("  " + path.substr(at, chunk));
  lines.push_back(e.files_unchanged ? " The data and mesh files are unchanged"
                                    : " Their originals are kept beside them (.orig)");
  input_error_lines(r.frame, lines, lines.size(), file_error_code);
}

}  // namespace

RewriteLines rewrite_lines(const RewriteCounts& n) {
  RewriteLines l;
  l.L4 = n.card_4_1_line;
  l.c = n.last_chapter_8_line;
  l.L8 = n.R8 > 0 ? l.c - n.R8 - 1 : l.c;
  const long long chapter_7_lines = 3LL + 2LL * n.NTNT + n.bond_slip_materials + (n.NLOPT != 0 ? n.NTNT : 0);
  l.L7 = l.L8 - chapter_7_lines;
  l.LN = static_cast<long long>(n.NUMNP) + 5;
  l.LT = static_cast<long long>(n.NUMNP) + 6 + (n.NCONT > 0 ? n.NCONT + 2LL : 0LL) + (n.NBEAM > 0 ? n.NBEAM + 2LL : 0LL);
  return l;
}

std::array<int, 4> rewritten_card_8_1(const std::array<int, 4>& card, int generated_rows) {
  std::array<int, 4> result = card;
  if (generated_rows > 0) result[0] += generated_rows;
  return result;
}

std::string rewritten_data_file(std::string_view original, const DeckRewrite& d) {
  const RewriteLines& at = d.lines;
  NewFile out;
  long long L = 0;
  for (const std::string_view line : lines_of(original)) {
    if (is_comment(line)) {
      out.copy(line);
      continue;
    }
    ++L;
    if (L == at.L4 && d.generated_nodes > 0) {
      out.write(count_card, {d.NUMNP + d.generated_nodes});
    } else if (L == at.L7) {
      // The new chapter 7: its heading, the new truss count in place of the old, the rest.
      for (std::size_t i = 0; i < 4 && i < d.chapter_7.size(); ++i) out.copy(d.chapter_7[i]);
      out.write(count_card, {d.NTRUSS + d.generated_trusses});
      out.copy(d.chapter_7, 5);
    } else if (L > at.L7 && L < at.L8) {
      // The old cards 7.2 to 7.4.4 are in the new chapter 7.
    } else if (L == at.L8 && d.generated_activity_rows > 0) {
      const std::array<int, 4> card = rewritten_card_8_1(d.card_8_1, d.generated_activity_rows);
      out.write(count_card, {card[0], card[1], card[2], card[3]});
    } else if (L == at.c && d.generated_activity_rows > 0) {
      out.copy(line);
      out.copy(d.activity_rows);
    } else {
      out.copy(line);
    }
  }
  if (L < at.c) throw std::runtime_error("the data file ends before the last card of chapter 8");
  return out.take();
}

std::string rewritten_mesh_file(std::string_view original, const DeckRewrite& d) {
  const RewriteLines& at = d.lines;
  NewFile out;
  long long L = 0;
  for (const std::string_view line : lines_of(original)) {
    if (is_comment(line)) {
      out.copy(line);
      continue;
    }
    ++L;
    if (L == 2) {
      out.write(mesh_counts, {d.NUMNP + d.generated_nodes, d.NCONT, d.NBEAM, d.NTRUSS + d.generated_trusses});
    } else if (L == 3) {
      // The old counts: written with the line before.
    } else if (L == at.LN && d.generated_nodes > 0) {
      out.copy(line);
      out.copy(d.nodes);
    } else if (L == at.LT) {
      // A truss block with every truss replaces the old one and whatever followed it.
      out.copy(d.trusses);
      for (int i = 0; i < 2; ++i) out.record(free_format_record(std::initializer_list<FormatItem>{" 0    "}));
      return out.take();
    } else {
      out.copy(line);
    }
  }
  throw std::runtime_error("the mesh file ends before its truss block");
}

void rewrite_user_files(Reader& r) {
  WDEBUG(r.frame, 15.08F, 2);
  const TrussChapter& t = r.trusses;
  RewriteCounts counts;
  counts.card_4_1_line = r.card41_line;
  counts.last_chapter_8_line = static_cast<int>(r.cards.record_number());
  counts.R8 = r.activity.card_8_1[0];
  counts.NTNT = t.NTNT;
  counts.bond_slip_materials = t.bond_slip_materials;
  counts.NLOPT = r.NLOPT;
  counts.NUMNP = r.NUMNP;
  counts.NCONT = r.NCONT;
  counts.NBEAM = r.NBEAM;

  DeckRewrite d;
  d.lines = rewrite_lines(counts);
  d.card_8_1 = r.activity.card_8_1;
  d.NUMNP = r.NUMNP;
  d.NCONT = r.NCONT;
  d.NBEAM = r.NBEAM;
  d.NTRUSS = r.NTRUSS;
  d.generated_nodes = r.host_mesh.generated_nodes;
  d.generated_trusses = t.table.generated;
  d.generated_activity_rows = static_cast<int>(r.activity.generated_rows.size());
  d.chapter_7 = scratch_lines(r, truss_chapter_file);
  if (d.generated_activity_rows > 0) d.activity_rows = scratch_lines(r, generated_activity_file);
  if (d.generated_nodes > 0) d.nodes = scratch_lines(r, generated_nodes_file);
  d.trusses = scratch_lines(r, truss_block_file);

  r.frame.console.line(free_format_record(std::initializer_list<FormatItem>{" BEFORE REWIND 4"}));
  std::vector<FileReplacement> files(2);
  files[0].target = map_file_name(r.data_name);
  files[1].target = map_file_name(r.mesh_name);
  // The lines are counted as the reading pass counted them (a byte-order mark dropped, a lone
  // carriage return a line end); the originals are kept as they were.
  std::array<std::string, 2> texts;
  for (std::size_t i = 0; i < files.size(); ++i) {
    files[i].original = read_whole_file(r.frame.files, files[i].target);
    texts[i] = files[i].original;
    normalise_line_ends(texts[i]);
  }
  files[0].content = rewritten_data_file(texts[0], d);
  files[1].content = rewritten_mesh_file(texts[1], d);
  try {
    replace_files_together(files, r.frame.files, r.rewrite_observer);
  } catch (const ReplacementError& e) {
    rewrite_failed(r, e);
  }
  r.frame.console.line(" Data file rewritten; its original is kept as " + files[0].backup.string());
  r.frame.console.line(" Mesh file rewritten; its original is kept as " + files[1].backup.string());

  remove_scratch(r, truss_chapter_file);
  if (d.generated_activity_rows > 0) remove_scratch(r, generated_activity_file);
  if (d.generated_nodes > 0) remove_scratch(r, generated_nodes_file);
  remove_scratch(r, truss_block_file);
}

}  // namespace kolv
