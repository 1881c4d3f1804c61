#pragma once
// The input-deck reader DkolvQ7: its context (the shared state of one run) and its driver.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kolv/console.hpp"
#include "kolv/deck_frame.hpp"
#include "kolv/record_places.hpp"
#include "kolv/text_reader.hpp"
#include "kolv/text_writer.hpp"
#include "kolv/unit_labels.hpp"
#include "reader/embedding.hpp"
#include "reader/file_replacement.hpp"
#include "reader/limits.hpp"

namespace kolv {

// The default post file in the parent folder and its comment-free copy in the working folder.
inline constexpr const char* default_post_file = "..\\DefaultXY.Pos";
inline constexpr const char* default_post_copy = "DefaultXY.Tmp";

// Element kinds of the reader's element-kind table.
enum ElementKind : std::uint8_t {
  kind_continuum = 1,
  kind_beam = 2,
  kind_truss = 3,
  kind_continuum_negative_twelfth = 4,
};

// Chapter 7: a truss material by the position of its card 7.4.1.
struct TrussMaterial {
  int MATNO = 0;
  int ME = 0;  // embedding code as given: 1, 2 or negative embed the material's trusses
  int MS = 0;  // bond slip: card 7.4.4 follows when not 0
  std::array<float, 4> card_7_4_2{};  // A, WL, E, STRSI
  std::array<float, 5> card_7_4_3{};  // SIGYC, SIGYT, EPSILONF, I, YMAX (when NLOPT is not 0)
  std::array<float, 6> card_7_4_4{};  // Kslip, Cmax, Cres, Umax, Ures, Dslip (when MS is not 0)
};

// Chapter 7 and what the generation step adds to it.
struct TrussChapter {
  int NTRST = 0;
  int NTNT = 0;
  ExcludedHosts excluded;  // MATP1, MATP2, MATP3 of card 7.3
  std::vector<TrussMaterial> materials;
  bool generation_flag = false;  // a material embeds its trusses (ME 1, 2 or negative)
  int bond_slip_materials = 0;   // materials with MS not 0
  TrussTable table;              // the cards 7.5, then the generated rows
  int spring_count = 0;          // spring trusses met in this pass
};

// The spring length of every truss material number 1 to 1000, and whether a spring of that
// material was generated (the marks are cleared once, at program start).
struct SpringLengths {
  static constexpr int materials = 1000;
  std::vector<float> length = std::vector<float>(materials, 1.0F);
  std::vector<bool> mark = std::vector<bool>(materials, false);
};

// Chapter 8 as the generating pass keeps it for the rewrite of the data file.
struct ActivityChapter {
  std::array<int, 4> card_8_1{};  // rows; continuum, beam and truss group rows
  int expanded_entries = 0;        // entries of the expanded element rows
  std::vector<std::array<int, 4>> generated_rows;  // NEL, NAC, NDAC, MCH of generated trusses
};

// Where a card stands in the user's files ("Data file NAME, line N"); no place when the name is empty.
struct CardPlace {
  std::string label;
  std::string name;
  std::size_t line = 0;
};

// The card read last: its card group and the unit it came from, so that a message about one of its
// values names the card and its line.
struct LastCard {
  const TextReader* unit = nullptr;
  std::string group;
  std::size_t first_record = 0;  // the record of its first line (a list may run over several)
};

// A number that a card names and a later chapter must hold (a load-time curve of chapter 10, a
// history of chapter 9): the first card that names it, checked when that chapter has been read.
struct NamedNumber {
  std::string group;  // the card group that names it
  std::string name;   // the value's name in the message
  CardPlace place;
};

// A block of cards of the mesh file: what its cards are, their count and the card that gave it.
struct MeshBlock {
  const char* what = nullptr;
  int count = 0;
  const char* count_card = "";
};

struct Reader {
  explicit Reader(Console& console) : frame(DeckProgram::reader, console) {}

  DeckFrame frame;
  int edition = 1;           // edition code of "PROGRAM.DAT": 1, 7 or 8
  std::string project_name;  // the project file, from "TFNAME.TMP" or the console
  std::string mesh_name;     // the three deck files named in the project file, after FILEPATH
  std::string data_name;
  std::string post_name;
  int card41_line = 0;  // lines of the comment-free data file up to and including card 4.1
  int card71_line = 0;  // the line of card 7.1 in the data file
  int mesh_header_nodes = 0;  // the node count of the mesh file's header record
  int mesh_header_line = 0;   // its line in the mesh file
  // The user's line of every record of the comment-free post file and default post file copies, and
  // the records of the post file's copy whose line held values beyond the card's 132 columns.
  std::vector<std::uint32_t> post_lines;
  std::vector<std::uint32_t> post_cut;
  std::vector<std::uint32_t> default_post_lines;
  std::vector<std::uint8_t> element_kind =
      std::vector<std::uint8_t>(element_kind_capacity, kind_continuum);
  std::vector<bool> element_given = std::vector<bool>(element_kind_capacity, false);  // in this pass
  MeshBlock mesh_block;                   // the block of the mesh file read last
  std::vector<bool> material_given;       // continuum material numbers of cards 5.3.2.1
  int materials_read = 0;                 // cards 5.3.2.1 read
  int largest_named_history = 0;          // the largest history that a beam section or beam material names
  int largest_MCH = 0;                    // the largest history number of the rows 8.3
  int largest_MCH_line = 0;               // and the line of its row in the data file
  int NSTEP = 0;                          // card 3.1.1
  LastCard last_card;                     // the card read last
  std::vector<bool> node_given;           // node numbers of the node cards 4.2 in this pass
  // The load-time curves that cards 5.5.2.1, 9.1 and 10.2 name and the histories that beam sections,
  // beam materials and activity rows name, by number: checked against chapters 10 and 9.
  std::map<int, NamedNumber> named_curves;
  std::map<int, NamedNumber> named_histories;
  std::vector<bool> history_given;        // history numbers of the cards 9.3.1
  bool plot_requests = false;  // a plot request of chapter 11 was read
  bool xy_plots = false;       // an X-Y plot of chapter 12 was read
  bool default_post = false;   // the default post file and its copy were written in this run
  ReaderUnitLabels unit_labels;  // from "UNIT.DAT", for the default post file
  int passes = 0;              // reading passes started

  // Values of chapters 1 to 10 that later chapters and the model dimensions use.
  int run_kind = 0;       // card 1.1
  int NLOPT = 0;          // card 3.1.1
  int quadratic = 0;      // card 3.1.1: 1 when the elements have mid-side nodes
  int NUMNP = 0;          // card 4.1
  int highest_node = 0;   // the highest node number of the node cards 4.2
  int NCONT = 0;          // card 5.1
  int KTYPE = 0;          // card 5.2.1
  int NUMEST = 0;         // card 5.5.1
  int NBEAM = 0;          // card 6.1
  int KTYPEB = 0;         // card 6.2
  int NTRUSS = 0;         // card 7.1
  int activity_rows = 0;  // card 8.1
  int largest_history = 0;  // cards 9.3.1
  int largest_NSTMCH = 1;   // cards 9.3.2
  int NLOAD = 0;          // card 10.1
  int NUMLH = 0;          // card 10.3
  int NUMSP = 0;
  // Counts of cards 10.5.1, 10.6.1 and 10.7.1 as given, and the lists: history elements, history
  // nodes, print steps (at most 500 entries each).
  std::array<int, 3> list_counts{};
  std::array<std::vector<int>, 3> lists;

  // Chapters 7 and 8, the host mesh and the generated nodes.
  TrussChapter trusses;
  SpringLengths springs;
  HostMesh host_mesh;
  ActivityChapter activity;
  // Told of each step of the rewrite of the user's files (a test stops the run there).
  ReplacementObserver rewrite_observer;

  // Files of a reading pass.
  TextReader cards;    // unit 5: "TT55.TMP", after chapter 10 the post copy "TEMPPOST.TMP"
  TextReader mesh;     // unit 104: "TEMPMESH.TMP"
  TextWriter message;  // unit 6: the checked deck "MESSAGE.TMP"
  // The user's file and line behind each record of "MESSAGE.TMP" (its map "MESSAGE.LIN").
  RecordPlaces echo_places;
};

inline constexpr int list_capacity = 500;

// The whole run: start-up, the reading passes and the end. Ends with a StopError after an input
// error; file errors come out as FileError.
void run_reader(Reader& r);

// The program: runs the reader and returns the process exit status.
int reader_main(Console& console, std::ostream& err);
// The same for a context built by the caller (with its own file store, for instance).
int run_reader_program(Reader& r, std::ostream& err);

// Deck files.
// A bare file name (no folder separator within its first 30 columns) is taken from the parent folder.
std::string FILEPATH(std::string_view name);
// Copies every line of the input that has no '*' in column 1 to a new file, as 132-column records.
// With `kept`, the same records also go there cut at 132 columns but not blank-padded, one per
// line: their values read as those of the copy. With `lines`, the line of the input (from 1) of
// every record copied. With `cut`, the records (from 0) whose line held values beyond column 132.
void CKCOMT(TextReader& in, const std::filesystem::path& out, FileStore* store = nullptr, std::string* kept = nullptr,
            std::vector<std::uint32_t>* lines = nullptr, std::vector<std::uint32_t>* cut = nullptr);
// Opens the comment-free copy `copy` of the user's file `name` on the unit, which then names the
// user's file, its kind (`label`, "Data file" ...) and its lines in messages, and knows the records
// that were cut with values beyond column 132 (a card read from one of them is an input error).
void open_copy(TextReader& unit, const std::filesystem::path& copy, FileStore* store, const std::string& name,
               const char* label, std::vector<std::uint32_t> lines, std::vector<std::uint32_t> cut = {});
// The cards read from the unit from now on are noted in the echo places of "MESSAGE.TMP".
inline void track_echoes(Reader& r, TextReader& unit) { unit.set_echo_places(&r.echo_places); }
// Reads the three file names of the project file and prepares the mesh and post copies.
void FILETYPE(Reader& r, TextReader& project);

// The chapters, in deck order (each reads its cards and writes their echo records).
void read_chapters_1_to_5(Reader& r);
void read_count_cards_6_to_8(Reader& r);  // chapter 6, card 7.1 and chapter 8
void read_chapter_6(Reader& r);
void read_truss_chapter(Reader& r);  // chapter 7 with the generation step
void read_element_activity(Reader& r);  // chapter 8
void read_chapters_9_and_10(Reader& r);
// The default post file (standard edition, when chapter 10 lists history elements or nodes).
void DEFAULT_XYPLOT(Reader& r, int edition);
void read_chapter_11(Reader& r);  // plot requests
void read_chapter_12(Reader& r);  // X-Y plots, from the default post file when the post file has none

// An item of a step list in compact notation: a list of numbers, or a range given by its first
// number, its increment and its number of values.
struct NumberListItem {
  enum Kind { list = 1, range = 2 };
  Kind kind = list;
  std::vector<long long> values;
};
// Cuts a list whose ranges are written as first number, last number made negative, increment into
// its items. A range with the increment 0 sets zero_increment.
std::vector<NumberListItem> number_list_items(std::span<const float> list, bool& zero_increment);
// SORT_LTYPE: writes the items of the list of `count` values (the card `card` announced them) to the
// checked deck, each with its code, and the closing code 0. A range with the increment 0 is an
// input error of that card.
void SORT_LTYPE(Reader& r, int count, std::span<const float> list, std::string_view card);
// The generation of embedded trusses and springs and its scratch files.
inline constexpr const char* truss_chapter_file = "TT706.TMP";  // chapter 7 for the rewritten data file
inline constexpr const char* generated_activity_file = "TT708.TMP";  // activity rows of generated trusses
inline constexpr const char* generated_nodes_file = "TT702.TMP";     // generated nodes for the mesh file
inline constexpr const char* truss_block_file = "TT704.TMP";         // the truss block of the mesh file
// Writes "TT706.TMP" from the chapter's materials; with springs_scaled the section A of a material
// that a spring of this pass uses is multiplied by its spring length.
void write_truss_chapter_copy(const Reader& r, bool springs_scaled);
// Runs after the truss cards: gives every spring its fixed end node, cuts embedded trusses and finds
// their hosts, and writes the truss records of the checked deck, or the scratch files of the rewrite.
void generate_embedded_trusses_and_springs(Reader& r);
// The spring length of every truss material, from "..\Spring.inp" when it exists.
void READSPRINGLENGTH(Reader& r);
// The fixed end node of the spring truss of row k.
void SPRINGCOORDINATE(Reader& r, int k);
// Whether the pass generated embedded trusses or springs, so that the user's files are rewritten and
// the deck is read again.
bool deck_generates(const Reader& r);
// Writes the generated nodes, trusses and activity rows into the user's data and mesh files; the
// comment-free data copy stands behind the last card of chapter 8.
void rewrite_user_files(Reader& r);

// The rewrite of the user's files. Line numbers count the non-comment lines of a file from 1.
struct RewriteCounts {
  int card_4_1_line = 0;        // L4
  int last_chapter_8_line = 0;  // c: the last row 8.3, or card 8.1 without rows
  int R8 = 0;                   // rows of card 8.1
  int NTNT = 0;
  int bond_slip_materials = 0;
  int NLOPT = 0;
  int NUMNP = 0;
  int NCONT = 0;
  int NBEAM = 0;
};
struct RewriteLines {
  long long L4 = 0;  // card 4.1 (data file)
  long long L7 = 0;  // card 7.1
  long long L8 = 0;  // card 8.1
  long long c = 0;   // the last card of chapter 8
  long long LN = 0;  // the last node card (mesh file)
  long long LT = 0;  // the first heading line of the truss block
};
RewriteLines rewrite_lines(const RewriteCounts& n);
// Card 8.1 with the generated activity rows added to its row count.
std::array<int, 4> rewritten_card_8_1(const std::array<int, 4>& card, int generated_rows);

// What the rewrite puts into the two files: the counts and the lines of the four scratch files.
struct DeckRewrite {
  RewriteLines lines;
  std::array<int, 4> card_8_1{};
  int NUMNP = 0;
  int NCONT = 0;
  int NBEAM = 0;
  int NTRUSS = 0;
  int generated_nodes = 0;
  int generated_trusses = 0;
  int generated_activity_rows = 0;
  std::vector<std::string> chapter_7;      // "TT706.TMP"
  std::vector<std::string> activity_rows;  // "TT708.TMP"
  std::vector<std::string> nodes;          // "TT702.TMP"
  std::vector<std::string> trusses;        // "TT704.TMP"
};
std::string rewritten_data_file(std::string_view original, const DeckRewrite& d);
std::string rewritten_mesh_file(std::string_view original, const DeckRewrite& d);
// "KEYDIM.TMP": the model dimensions, five records.
void write_model_dimensions(const Reader& r);

}  // namespace kolv
