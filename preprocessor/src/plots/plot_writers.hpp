#pragma once
// What the writers of the plot-definition file "..\Plot2d.dat" share: the file with its plot
// counter, the unit labels and the run values; the pieces of a plot request that every writer reads
// the same way from the checked deck, and the pieces of a plot body that every writer writes the
// same way.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kolv/format.hpp"
#include "kolv/text_writer.hpp"
#include "kolv/unit_labels.hpp"
#include "preprocessor/plot_definitions.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv::plots {

// The title of a request: the title line, or the modified title after a marker.
struct Title {
  int flag = 0;      // 0: no marker; 1 "$MODIFIEDLABL1$", 2 "$MODIFIEDLABL2$"
  std::string text;  // the title line (80 columns) or the modified title (65 columns)
};

// A unit label with its length (as read; the text holds its first characters, at most 80).
struct UnitLabel {
  int length = 0;
  std::string text;
};

// The steps of a request and its plot factor.
struct Steps {
  std::vector<float> values;
  float factor = 0.0F;
};

// The plot-definition file of one run. The file is opened with the first plot banner.
class PlotFile {
 public:
  PlotFile(Preprocessor& preprocessor, int beam_point_count);

  Preprocessor& p;
  PreprocessorUnitLabels labels;
  // Run values of the plot bodies.
  int NUMNP = 0;  // the highest node number of the deck, mid-side nodes not counted
  int NCONT = 0;
  int NBEAM = 0;
  int NTRUSS = 0;
  int element_total = 0;
  int KTYPEB = 0;
  int beam_points = 0;
  int NSTEP = 0;
  int output_interval = 0;
  int r = 0;  // continuum rule order
  int counter = 0;  // plot counter: plot banners written so far

  // A plot block begins with the banner and "PLTD1.TXT" and ends with "PLTD2.TXT" and item 0.
  // A block beyond the last plot number is an input error before anything of it is written.
  void begin_block();
  void end_block();
  // The banner of the next plot number, the end card and the closing record; closes the file.
  void write_tail();

  void write(const Format& format, std::initializer_list<FormatItem> items) { out_.write(format, items); }
  void write(const Format& format, std::span<const FormatItem> items) { out_.write(format, items); }
  void item(int code);                    // an item record (10I5)
  void record(std::string_view text) { out_.record(text); }
  void free_text(std::string_view text);  // one blank, then the text
  void free_record(std::initializer_list<FormatItem> items);
  TextWriter& file() { return out_; }

 private:
  void FLOPEN();
  void PLTD1TEXT();
  void PLTD2TEXT();
  void copy_template(const char* name);
  TextWriter out_;
};

// Card groups of the requests that the writers name in their errors.
struct RequestGroups {
  const char* title;
  const char* unit;
  const char* label_1;
  const char* label_2;
  const char* steps;
};

// Reading the common pieces of a request.
Title read_title(PlotFile& f, std::string_view group);
// The unit card and, for IUNIT 3, the labels (one for each entry of `labels`); for IUNIT 4 the first
// label becomes the length label. Returns IUNIT as read.
int read_unit_card(PlotFile& f, const RequestGroups& groups, std::span<UnitLabel> labels);
UnitLabel length_label(const PlotFile& f);
// The step card and its steps (NLSTEP of them; a count of 0 or less passes one record).
Steps read_steps(PlotFile& f, std::string_view group);
// `count` element ranges of four integers each (none for a count of 0 or less); every element a
// range lists must be an element of the model.
std::vector<ElementRange> read_element_ranges(PlotFile& f, int count, std::string_view group);
// `count` integers free-format (a count of 0 or less passes one record).
std::vector<int> read_integers(PlotFile& f, long long count, std::string_view group);
// The optional-plot block after its marker record, or nothing (the record is read again later).
std::vector<std::string> read_optional_plot_block(PlotFile& f);

// Writing the common pieces of a plot body.
void write_label_block(PlotFile& f, const UnitLabel& label);
// The step line of s or its stage line (the in-situ line only where the body has it), then the
// title record.
void write_step_and_title(PlotFile& f, float s, const Title& title, bool in_situ_line);
void write_title_record(PlotFile& f, const Title& title);
// With a range count n: not 0, (1, the sum of the counts) and each range's element records; 0, (0, 0).
void write_element_range_block(PlotFile& f, int n, std::span<const ElementRange> ranges);
void write_numbers(PlotFile& f, std::span<const int> numbers);  // (10(1X,I6)), ten a record
void write_optional_plot_lines(PlotFile& f, std::span<const std::string> lines);

// The layouts the bodies share.
inline const Format header_layout("(2I5,2F10.2,2I5)");
inline const Format counts_layout("(10(1X,I6))");
inline const Format reals_layout("(7F10.2)");
inline const Format settings_layout("(F10.2,3I5,2F10.2)");
inline const Format shape_layout("(2F10.2,2I5)");
inline const Format axis_layout("(2I5,2F10.2)");
inline const Format legend_layout("(I5,2F10.2)");
inline const Format integers_layout("(10I5)");
inline constexpr std::string_view scale_text = "       .00       .20          ";

// The writers: each reads the rest of its request from the checked deck and writes its plot blocks.
void PLOTM(PlotFile& f);
void PLOTS(PlotFile& f);
void PLOTD(PlotFile& f);
void PLOTB(PlotFile& f, int plot_type);
void PLOTC(PlotFile& f);

}  // namespace kolv::plots
