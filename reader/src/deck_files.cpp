/*
 * Reads the project file for the mesh, data and post file names, then strips comment lines from
 * the mesh and post files into temporary copies. FILETYPE drives this: it resolves the names
 * first, because the copies are opened by them, then has CKCOMT write each copy and reads the mesh
 * header from the records kept in memory. Along with a copy go two lists, the source line of each
 * record and the records with values past the card width. They are tied to their reader so that
 * positions in a copy can be traced back to the user's file.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "kolv/card_reading.hpp"
#include "kolv/dialog.hpp"
#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/free_format.hpp"
#include "reader/reader.hpp"

namespace kolv {

namespace {

// Only an asterisk in column 1 makes a comment. An empty or blank line therefore counts as a
// record and takes a place in the sequence.
bool is_comment(const std::string& line) { return !line.empty() && line[0] == '*'; }

// The next line of the project file that is not a comment; the project-file stop when it ends.
std::string next_project_line(Reader& r, TextReader& project, const char* what) {
  std::string line;
  do {
    if (!project.read_line(line)) {
      input_error_lines(r.frame,
                        std::vector<std::string>{std::string(header_52), " ERROR IN THE PROJECT FILE",
                                                 std::string(" The file ends before ") + what,
                                                 " File: " + project.path().string()},
                        4, file_error_code);
    }
  } while (is_comment(line));
  // Text past the card width is dropped here without a message; shorter lines are not padded,
  // which FILEPATH does for itself.
  if (line.size() > card_columns) line.resize(card_columns);
  return line;
}

// Strips blanks only, so a tab at either end stays. All-blank input gives an empty string.
std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

// Returns the source line number of each kept record; cut receives record indexes, and kept, when
// given, the records' text.
std::vector<std::uint32_t> copy_without_comments(Reader& r, const std::string& name, const char* copy,
                                                 std::vector<std::uint32_t>& cut, std::string* kept = nullptr) {
  TextReader in(r.frame.files, map_file_name(name));
  std::vector<std::uint32_t> lines;
  CKCOMT(in, map_file_name(copy), r.frame.files, kept, &lines, &cut);
  return lines;
}

}  // namespace

// A bare name is taken relative to the parent folder: "  MESH.DAT" becomes "..\MESH.DAT", while
// "D:\A\M.DAT" is only trimmed. The separator must lie in the first 30 columns to count, and a
// blank name yields just the folder prefix.
std::string FILEPATH(std::string_view name) {
  std::string line(name.substr(0, std::min(name.size(), card_columns)));
  line.resize(card_columns, ' ');
  // Either separator marks a name with a folder in front of it.
  if (line.substr(0, 30).find_first_of("\\/") != std::string::npos) return trimmed(line);
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "..\\";
  const std::size_t last_column = 129;
  // The name may reach column 129 at most. With two leading blanks, first is 2 and 127 characters
  // are taken, indexes 2 to 128; a name starting beyond that leaves nothing to append.
  return "..\\" + trimmed(line.substr(first, first < last_column ? last_column - first : 0));
}

// Source lines are numbered from 1 and records from 0. For the lines "*a", "1 2", "*b", "3 4",
// lines becomes {2, 4}, and if the last one runs past the card width, cut becomes {1}. Null
// pointers switch off the matching output.
void CKCOMT(TextReader& in, const std::filesystem::path& out, FileStore* store, std::string* kept,
            std::vector<std::uint32_t>* lines, std::vector<std::uint32_t>* cut) {
  TextWriter copy(store, out);
  std::string record;
  record.reserve(card_columns);
  if (kept != nullptr) {
    kept->clear();
    // Kept text cannot outgrow the source, apart from one line end added to a last line that lacks
    // it.
    kept->reserve(in.text_size() + 1);
  }
  if (lines != nullptr) lines->clear();
  if (cut != nullptr) cut->clear();
  std::string_view line;
  std::uint32_t number = 0;
  std::uint32_t records = 0;
  while (in.read_view(line)) {
    ++number;
    if (!line.empty() && line[0] == '*') continue;
    if (lines != nullptr) lines->push_back(number);
    // Tested on the full line, before it is shortened to a card, and before the count rises, so
    // that the index stays zero-based.
    if (cut != nullptr && holds_values_beyond_card(line)) cut->push_back(records);
    ++records;
    const std::string_view card = line.substr(0, std::min(line.size(), card_columns));
    record.assign(card);
    // A tab separates values as a blank does.
    const bool tabs = card.find('\t') != std::string_view::npos;
    // One blank replaces one tab, which leaves the length and the column positions unchanged.
    if (tabs) std::replace(record.begin(), record.end(), '\t', ' ');
    // The length before padding, needed below to keep the in-memory record free of the blanks that
    // the written copy carries.
    const std::size_t length = record.size();
    record.resize(card_columns, ' ');
    copy.record(record);
    if (kept != nullptr) {
      kept->append(tabs ? std::string_view(record).substr(0, length) : card);
      kept->push_back('\n');
    }
  }
  copy.close();
}

// Expects six non-comment lines in the project file: a heading and a name each for mesh, data and
// post, in that order. Headings are read past without being checked.
void FILETYPE(Reader& r, TextReader& project) {
  static constexpr const char* what[3][2] = {
      {"the heading of the mesh file", "the name of the mesh file"},
      {"the heading of the data file", "the name of the data file"},
      {"the heading of the post file", "the name of the post file"}};
  std::string* names[3] = {&r.mesh_name, &r.data_name, &r.post_name};
  for (int i = 0; i < 3; ++i) {
    next_project_line(r, project, what[i][0]);
    *names[i] = FILEPATH(next_project_line(r, project, what[i][1]));
  }
  project.close();

  // The mesh cards are read from the copy's records as they are made, not from the file written:
  // a large mesh is not read twice, and its records without their blank padding are a quarter of
  // the copy.
  std::string mesh_records;
  std::vector<std::uint32_t> mesh_cut;
  std::vector<std::uint32_t> mesh_lines =
      copy_without_comments(r, r.mesh_name, "TEMPMESH.TMP", mesh_cut, &mesh_records);
  r.post_lines = copy_without_comments(r, r.post_name, "TEMPPOST.TMP", r.post_cut);

  // The mesh copy: two lines, then the header record of four integers (its node count is checked
  // against card 4.1).
  r.mesh.open_text(map_file_name("TEMPMESH.TMP"), std::move(mesh_records));
  r.mesh.set_source_name(r.mesh_name);
  r.mesh.set_source_label("Mesh file");
  r.mesh.set_line_map(std::move(mesh_lines));
  r.mesh.set_cut_records(std::move(mesh_cut));
  track_echoes(r, r.mesh);
  std::string line;
  // Comments are already gone, so these are the first two non-comment lines, and the counts come
  // from the third record on.
  for (int i = 0; i < 2; ++i) {
    if (!r.mesh.read_line(line)) {
      input_error_lines(r.frame,
                        std::vector<std::string>{std::string(header_52), " ERROR IN THE MESH FILE",
                                                 " The file ends within its first two lines",
                                                 " File: " + r.mesh_name},
                        4, file_error_code);
    }
  }
  int header[4] = {};
  const ReadResult result = read_free(r.mesh, std::span<int>(header));
  // Checked before the read result, so an overlong header is reported as such even when the
  // integers also failed to read. The record number counts from 1 and the cut list from 0, hence
  // the subtraction and the guard against zero.
  if (r.mesh.record_number() > 0 && r.mesh.record_cut(r.mesh.record_number() - 1)) {
    input_error_lines(r.frame,
                      std::vector<std::string>{std::string(header_52), " ERROR IN THE MESH FILE",
                                               " The header line holds values beyond column 132",
                                               " File: " + r.mesh_name},
                      4, file_error_code);
  }
  if (!result) {
    const std::string detail = result.status == ReadStatus::end_of_file
                                   ? " The file ends in its header record"
                                   : " Header value is not an integer: " + result.token;
    input_error_lines(r.frame,
                      std::vector<std::string>{std::string(header_52), " ERROR IN THE MESH FILE", detail,
                                               " File: " + r.mesh_name},
                      4, file_error_code);
  }
  r.mesh_header_nodes = header[0];
  // Goes through the line map, so it is the line in the user's mesh file with comments counted,
  // not the record number in the copy.
  r.mesh_header_line = static_cast<int>(r.mesh.last_source_line());
}

// Opens a finished copy under the name and label of the user's file. Both lists must come from the
// CKCOMT call that made this copy, since they are indexed by its records.
void open_copy(TextReader& unit, const std::filesystem::path& copy, FileStore* store, const std::string& name,
               const char* label, std::vector<std::uint32_t> lines, std::vector<std::uint32_t> cut) {
  unit.open(store, copy);
  unit.set_source_name(name);
  unit.set_source_label(label);
  unit.set_line_map(std::move(lines));
  unit.set_cut_records(std::move(cut));
}

}  // namespace kolv
