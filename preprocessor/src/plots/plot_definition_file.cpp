// The plot-definition file "..\Plot2d.dat" and "PLT3DI.DAT": the dispatch of the plot requests of
// chapter 11 to their writers, the frame and tail of the file, the templates copied into every plot
// block, the step check, and the pieces of a request and of a plot body that the writers share.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "deck/deck_records.hpp"
#include "driver/second_pass_steps.hpp"
#include "kolv/card_reading.hpp"
#include "kolv/dialog.hpp"
#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/free_format.hpp"
#include "kolv/text_reader.hpp"
#include "plots/plot_writers.hpp"

namespace kolv {

namespace {

constexpr int template_error_code = 1;
constexpr std::string_view first_marker = "$MODIFIEDLABL1$";
constexpr std::string_view second_marker = "$MODIFIEDLABL2$";
constexpr std::string_view optional_plot_marker = " $ADDEDOPTIONALPLOT$";
constexpr std::size_t modified_title_columns = 65;

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The next record of the checked deck; its end is an input error of the card group.
std::string next_record(Preprocessor& p, std::string_view group) {
  std::string line;
  if (!p.files.deck.read_line(line)) {
    ReadResult end;
    end.status = ReadStatus::end_of_file;
    read_error(p.frame, p.files.deck, group, end);
  }
  return line;
}

[[noreturn]] void template_error(Preprocessor& p, const char* name, const std::string& detail,
                                 const std::filesystem::path& path) {
  const std::vector<std::string> lines = {std::string(header_52), std::string(" ERROR IN THE TEMPLATE FILE ") + name,
                                          detail, " File: " + path.string()};
  // The message names the template file: the deck's record is not where the fault lies.
  placed_input_error_lines(p.frame, lines, lines.size(), template_error_code);
}

// Whether the single-precision multiple t of the interval is a result step that v stands for.
bool near_multiple(float v, float t) { return t * 0.999F <= v && v <= t * 1.0001F; }

// Whether CKSTEP keeps the step v. The multiples t = m x interval are tested for m = 1 and then
// while t does not exceed the last step; the lower bound of the test rises with t and so does the
// upper one, so that a step is kept exactly when the first tested multiple that reaches v from
// above (within +0.01 %) also lies within -0.1 % of it. That multiple is found by bisection rather
// than by stepping through every multiple up to the last step.
bool kept_step(float v, int interval, int last) {
  const auto multiple = [interval](std::int64_t m) {
    return static_cast<float>(static_cast<double>(m) * static_cast<double>(interval));
  };
  const auto last_value = static_cast<float>(last);
  // The tested multiples: m = 1 to M.
  std::int64_t M = 1;
  if (multiple(2) <= last_value) {
    std::int64_t low = 2;
    std::int64_t high = 4;
    while (multiple(high) <= last_value) {
      low = high;
      high *= 2;
    }
    while (high - low > 1) {
      const std::int64_t mid = low + (high - low) / 2;
      (multiple(mid) <= last_value ? low : high) = mid;
    }
    M = low;
  }
  const auto reaches = [v, &multiple](std::int64_t m) { return v <= multiple(m) * 1.0001F; };
  if (!reaches(M)) return false;
  std::int64_t low = 0;  // reaches(low) is false or low is 0
  std::int64_t high = M;
  while (high - low > 1) {
    const std::int64_t mid = low + (high - low) / 2;
    (reaches(mid) ? high : low) = mid;
  }
  return near_multiple(v, multiple(high));
}

}  // namespace

void CKSTEP(std::vector<float>& steps, int interval, int last) {
  if (steps.size() == 1 && steps.front() == 0.0F) return;
  std::vector<float> kept;
  if (interval > 0) {
    for (const float v : steps) {
      if (kept_step(v, interval, last)) kept.push_back(v);
    }
  }
  steps = std::move(kept);
}

void WRNEL(TextWriter& out, const ElementRange& range) {
  static const Format element_record("(2(1X,I6))");
  for (std::int64_t i = 0; i < range.count; ++i) {
    out.write(element_record, {static_cast<long long>(range.first + i * range.increment),
                               -static_cast<long long>(range.code)});
  }
}

namespace plots {

PlotFile::PlotFile(Preprocessor& preprocessor, int beam_point_count) : p(preprocessor) {
  READ_UNIT(p.frame, labels);
  NUMNP = p.main.NUMNP;
  NCONT = p.main.NCONT;
  NBEAM = p.NBEAM;
  NTRUSS = p.NTRUSS;
  element_total = kolv::element_total(p);
  KTYPEB = p.controls.KTYPEB;
  beam_points = beam_point_count;
  NSTEP = p.controls.NSTEP;
  output_interval = p.controls.output_interval;
  r = continuum_rule_order(p);
}

void PlotFile::begin_block() {
  if (counter >= plot_block_limit) {
    input_error(p.frame, header_52, "11.1",
                {" More than " + std::to_string(plot_block_limit) + " plots are asked for",
                 " The plot number has three digits"},
                100);
  }
  FLOPEN();
  PLTD1TEXT();
}

void PlotFile::end_block() {
  PLTD2TEXT();
  item(0);
}

void PlotFile::write_tail() {
  static const Format closing("(2I5,2F10.0,2I5)");
  FLOPEN();
  free_text("      0       0      0.0      0.0      0.0      0.0");
  write(closing, {0, 1, 0.0, 0.0, 1, 2});
  out_.close();
}

void PlotFile::item(int code) { write(integers_layout, {code}); }

void PlotFile::free_text(std::string_view text) { out_.write_free({text}); }

void PlotFile::free_record(std::initializer_list<FormatItem> items) { out_.write_free(items); }

void PlotFile::FLOPEN() {
  static const Format number("('*',27X,'PLOT NO: ',I3,29X,'*')");
  ++counter;
  if (counter == 1) out_.open(p.frame.files, map_file_name("..\\Plot2d.dat"));
  const std::string stars(70, '*');
  out_.record(stars);
  out_.write(number, {counter});
  out_.record(stars);
}

void PlotFile::PLTD1TEXT() { copy_template("PLTD1.TXT"); }

void PlotFile::PLTD2TEXT() { copy_template("PLTD2.TXT"); }

// A template of the configuration folder: a line count n, then n lines copied as 132 columns.
void PlotFile::copy_template(const char* name) {
  const std::filesystem::path path = config_file(name);
  TextReader in;
  try {
    in.open(p.frame.files, path);
  } catch (const FileError& e) {
    template_error(p, name, " " + e.action(), path);
  }
  int n = 0;
  const ReadResult count = read_free(in, {&n});
  if (!count) {
    template_error(p, name,
                   count.status == ReadStatus::not_a_number ? " Line count is not an integer: " + count.token
                                                            : std::string(" The file holds no line count"),
                   path);
  }
  std::string line;
  for (int i = 0; i < n; ++i) {
    if (!in.read_card(line)) {
      template_error(p, name, " The file ends after " + std::to_string(i) + " of its " + std::to_string(n) + " lines",
                     path);
    }
    out_.record(line);
  }
}

Title read_title(PlotFile& f, std::string_view group) {
  const std::string line = padded(next_record(f.p, group), plot_text_columns);
  const std::string_view marker = std::string_view(line).substr(0, first_marker.size());
  Title title;
  if (marker == first_marker || marker == second_marker) {
    title.flag = marker == first_marker ? 1 : 2;
    title.text = line.substr(first_marker.size(), modified_title_columns);
  } else {
    title.text = line;
  }
  return title;
}

UnitLabel length_label(const PlotFile& f) { return {2, f.labels.plain_length}; }

int read_unit_card(PlotFile& f, const RequestGroups& groups, std::span<UnitLabel> labels) {
  const int IUNIT = deck::read_integer(f.p, groups.unit);
  if (IUNIT == 3) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const char* group = i == 0 ? groups.label_1 : groups.label_2;
      UnitLabel& label = labels[i];
      label.length = deck::read_integer(f.p, group);
      if (label.length > static_cast<int>(plot_text_columns)) {
        deck::error(f.p, group, deck::free_text({" The label length", label.length, "is greater than 80"}));
      }
      const std::string line = padded(next_record(f.p, group), plot_text_columns);
      label.text = line.substr(0, static_cast<std::size_t>(std::max(label.length, 0)));
    }
  } else if (IUNIT == 4 && !labels.empty()) {
    labels[0] = length_label(f);
  }
  return IUNIT;
}

Steps read_steps(PlotFile& f, std::string_view group) {
  Steps steps;
  int NLSTEP = 0;
  deck::read(f.p, group, {&NLSTEP, &steps.factor});
  const ReadResult result = read_free(f.p.files.deck, static_cast<std::size_t>(std::max(NLSTEP, 0)), steps.values);
  if (!result) read_error(f.p.frame, f.p.files.deck, group, result);
  return steps;
}

std::vector<int> read_integers(PlotFile& f, long long count, std::string_view group) {
  std::vector<int> values;
  const ReadResult result = read_free(f.p.files.deck, static_cast<std::size_t>(std::max(count, 0LL)), values);
  if (!result) read_error(f.p.frame, f.p.files.deck, group, result);
  return values;
}

std::vector<ElementRange> read_element_ranges(PlotFile& f, int count, std::string_view group) {
  std::vector<ElementRange> ranges;
  for (int i = 0; i < count; ++i) {
    ElementRange r;
    deck::read(f.p, group, {&r.first, &r.code, &r.increment, &r.count});
    // Every element the range lists is one of the model: a range never runs past the model.
    if (r.count >= 1) {
      const auto range_error = [&f, &r, group](const std::string& detail) {
        input_error(f.p.frame, header_52, group,
                    {deck::free_text({" Element range", r.first, r.code, r.increment, r.count}), detail}, 100);
      };
      if (r.count > f.element_total) {
        range_error(" lists more elements than the " + std::to_string(f.element_total) + " of the model");
      }
      const std::int64_t last = r.first + static_cast<std::int64_t>(r.count - 1) * r.increment;
      const std::int64_t lowest = std::min<std::int64_t>(r.first, last);
      const std::int64_t highest = std::max<std::int64_t>(r.first, last);
      if (lowest < 1 || highest > f.element_total) {
        range_error(" lists element " + std::to_string(lowest < 1 ? lowest : highest) + ", outside 1 to " +
                    std::to_string(f.element_total));
      }
    }
    ranges.push_back(r);
  }
  return ranges;
}

std::vector<std::string> read_optional_plot_block(PlotFile& f) {
  TextReader& deck = f.p.files.deck;
  std::string line;
  // At the end of the deck the next card 11.1 reports it.
  if (!deck.read_line(line)) return {};
  if (padded(line, optional_plot_marker.size()) != optional_plot_marker) {
    deck.backspace();
    return {};
  }
  constexpr std::string_view group = "11.2 OPTIONAL PLOT";
  const int m = deck::read_integer(f.p, group);
  std::vector<std::string> lines;
  for (int i = 0; i < m; ++i) lines.push_back(padded(next_record(f.p, group), plot_text_columns));
  return lines;
}

void write_label_block(PlotFile& f, const UnitLabel& label) {
  f.write(integers_layout, {label.length});
  f.record(label.text);
}

void write_title_record(PlotFile& f, const Title& title) { f.record(title.text); }

void write_step_and_title(PlotFile& f, float s, const Title& title, bool in_situ_line) {
  static const Format step_line("(' AT LOAD STEP = ',I5)");
  if (title.flag == 0) {
    f.write(step_line, {whole_number(s)});
  } else if (s == 2.0F && in_situ_line) {
    f.free_text(" IN SITU STRESS CONDITION ");
  } else if (s == 3.0F) {
    f.free_text(title.flag == 1 ? " AFTER EXCAVATION " : " AFTER EXCAVATION AND LINER INSTALLATION ");
  } else if (s == 4.0F) {
    f.free_text(" AFTER APPLICATION OF LIVE LOAD ");
  }
  write_title_record(f, title);
}

void write_element_range_block(PlotFile& f, int n, std::span<const ElementRange> ranges) {
  if (n == 0) {
    f.write(integers_layout, {0, 0});
    return;
  }
  long long total = 0;
  for (const ElementRange& r : ranges) total += r.count;
  f.write(counts_layout, {1, total});
  for (const ElementRange& r : ranges) WRNEL(f.file(), r);
}

void write_numbers(PlotFile& f, std::span<const int> numbers) {
  const std::vector<FormatItem> items(numbers.begin(), numbers.end());
  f.write(counts_layout, items);
}

void write_optional_plot_lines(PlotFile& f, std::span<const std::string> lines) {
  for (const std::string& line : lines) f.record(line);
}

}  // namespace plots

// Dispatches the plot requests of chapter 11 to their writers up to the closing NPTYPE 0, closes
// "..\Plot2d.dat" with its tail and writes "PLT3DI.DAT".
void WPLTFL(Preprocessor& p, int beam_point_count) {
  plots::PlotFile f(p, beam_point_count);
  for (;;) {
    const int NPTYPE = deck::read_integer(p, "11.1");
    if (NPTYPE == 0) break;
    switch (NPTYPE) {
      case 1:
        plots::PLOTM(f);
        break;
      case 2:
        plots::PLOTS(f);
        break;
      case 3:
        plots::PLOTD(f);
        break;
      case 4:
      case 5:
        plots::PLOTB(f, NPTYPE);
        break;
      case 6:
      case 7:
        plots::PLOTC(f);
        break;
      default: {
        const std::vector<std::string> lines = {std::string(header_50_preprocessor),
                                                deck::free_text({" NPTYPE =", NPTYPE, " IS NOT AVAILABLE"})};
        input_error_lines(p.frame, lines, 2, 100);
      }
    }
  }
  f.write_tail();

  static const Format counts("(20(I5,1X))");
  const int NMATC = p.main.NCONT > 0 ? p.materials.largest_material : 0;
  const int NCURV = p.NBEAM > 0 ? p.sections.count : 0;
  const int NTNT = p.NTRUSS > 0 ? p.controls.NTNT : 0;
  TextWriter out(p.frame.files, map_file_name("PLT3DI.DAT"));
  out.write(counts, {plot_file_constant, f.NUMNP, f.NCONT, f.NBEAM, f.NTRUSS, NMATC, NCURV, NTNT, 1, f.r * f.r,
                     beam_point_count, 2});
  out.close();
}

}  // namespace kolv
