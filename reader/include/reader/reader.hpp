#pragma once
// The input-deck reader DkolvQ7: its context (the shared state of one run) and its driver.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kolv/console.hpp"
#include "kolv/deck_frame.hpp"
#include "kolv/text_reader.hpp"
#include "kolv/text_writer.hpp"
#include "kolv/unit_labels.hpp"

namespace kolv {

inline constexpr std::size_t element_kind_capacity = 100000;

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

struct Reader {
  explicit Reader(Console& console) : frame(DeckProgram::reader, console) {}

  DeckFrame frame;
  int edition = 1;           // edition code of "PROGRAM.DAT": 1, 7 or 8
  std::string project_name;  // the project file, from "TFNAME.TMP" or the console
  std::string mesh_name;     // the three deck files named in the project file, after FILEPATH
  std::string data_name;
  std::string post_name;
  int card41_line = 0;  // lines of the comment-free data file up to and including card 4.1
  std::vector<std::uint8_t> element_kind =
      std::vector<std::uint8_t>(element_kind_capacity, kind_continuum);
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
  int NUMEST = 0;         // card 5.5.1
  int NBEAM = 0;          // card 6.1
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

  // Files of a reading pass.
  TextReader cards;    // unit 5: "TT55.TMP", after chapter 10 the post copy "TEMPPOST.TMP"
  TextReader mesh;     // unit 104: "TEMPMESH.TMP"
  TextWriter message;  // unit 6: the checked deck "MESSAGE.TMP"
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
void CKCOMT(TextReader& in, const std::filesystem::path& out, FileStore* store = nullptr);
// Reads the three file names of the project file and prepares the mesh and post copies.
void FILETYPE(Reader& r, TextReader& project);

// The chapters, in deck order (each reads its cards and writes their echo records).
void read_chapters_1_to_5(Reader& r);
void read_count_cards_6_to_8(Reader& r);  // chapter 6, card 7.1 and chapter 8
void read_chapter_6(Reader& r);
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
// "KEYDIM.TMP": the model dimensions, five records.
void write_model_dimensions(const Reader& r);

}  // namespace kolv
