// The listings of the second pass: element activity "ACDAC.DAT", print steps "TimeList.Dat",
// element kinds "ELTYPE.DAT", nodal loads by load-time curve "LCNF.dat", and the input of the X-Y
// plots "PLTXYI.DAT".

#include <algorithm>
#include <string>
#include <vector>

#include "deck/deck_records.hpp"
#include "driver/second_pass_steps.hpp"
#include "kolv/dialog.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/text_writer.hpp"

namespace kolv {

namespace {

constexpr std::size_t plot_line_columns = 126;

const Format integers("(20(I5,1X))");
const Format list_values("(10(1X,I6))");

std::vector<FormatItem> items_of(std::span<const std::int32_t> values) { return {values.begin(), values.end()}; }

// A count and, when it is at least 1, its list.
void write_counted_list(TextWriter& out, std::span<const std::int32_t> list) {
  out.write(integers, {static_cast<int>(list.size())});
  if (!list.empty()) out.write(list_values, items_of(list));
}

}  // namespace

void write_activity_listing(Preprocessor& p) {
  static const Format entry("(3(3X,I6))");
  TextWriter out(p.frame.files, map_file_name("ACDAC.DAT"));
  out.write_free({"     Element Activity Data "});
  out.write_free({"     NEL      NAC     NDAC "});
  for (int i = 1; i <= p.stages_and_loads.ISTAGE; ++i) {
    out.write(entry, {activity_entry(p, 1, i), activity_entry(p, 2, i), activity_entry(p, 3, i)});
  }
  out.write(entry, {0, 0, 0});
  out.close();
}

void write_time_list(Preprocessor& p) {
  static const Format count("(I5)");
  static const Format step("(1X,ES12.5)");
  TextWriter out(p.frame.files, map_file_name("TimeList.Dat"));
  const std::span<const std::int32_t> steps = print_step_list(p);
  out.write(count, {static_cast<int>(steps.size())});
  for (const std::int32_t s : steps) out.write(step, {static_cast<float>(s)});
  out.close();
}

void write_element_types(Preprocessor& p) {
  static const Format kind("(I2)");
  TextWriter& out = p.files.element_types;
  const int total = element_total(p);
  for (int e = 1; e <= total; ++e) out.write(kind, {static_cast<int>(p.element_kind(e))});
  out.close();
}

void LOAD_CNF(Preprocessor& p) {
  static const Format heading("('*',' CARD 10.2.0 ',/,'*',' NUMLH       ',/,I5)");
  static const Format curve_line("('*',' LOAD HISTORY NO:',I3)");
  static const Format load_count("('*',' CARD 10.2.0.1 ',/,'*',' NUMLD         ',/,I5)");
  static const Format load_heading("('*',' CARD 10.2.2                  ',/,'*',' NODE   IDOF   LHNO   CINT    ')");
  static const Format load_line("(3(I5,2X),E12.5)");
  static const Format closing("('*',' END OF LOAD HISTORY ')");

  const int NLOAD = p.stages_and_loads.NLOAD;
  // The loads of each curve, in load order (curve numbers lie in 1 to 100).
  std::vector<std::vector<int>> loads_of(load_curve_capacity + 1);
  int MAXC = 0;
  for (int i = 1; i <= NLOAD; ++i) {
    const int curve = load_value(p, i, 3);
    MAXC = std::max(MAXC, curve);
    loads_of.at(static_cast<std::size_t>(curve)).push_back(i);
  }

  TextWriter out(p.frame.files, map_file_name("LCNF.dat"));
  out.write(heading, {MAXC});
  for (int j = 1; NLOAD != 0 && j <= MAXC; ++j) {
    const std::vector<int>& loads = loads_of[static_cast<std::size_t>(j)];
    out.write(curve_line, {j});
    out.write(load_count, {static_cast<int>(loads.size())});
    if (loads.empty()) continue;
    out.write(load_heading, {});
    for (const int i : loads) {
      out.write(load_line, {load_value(p, i, 1), load_value(p, i, 2), load_value(p, i, 3), load_magnitude(p, i)});
    }
  }
  out.write(closing, {});
  out.close();
}

void write_xy_plot_input(Preprocessor& p, int beam_point_count) {
  deck::checkpoint(p, 25.0F);
  // The X-Y plot requests: the lines of the checked deck after the plot requests, 126 columns each.
  // More lines than the plotting program takes would cut a definition: that stops the run before the
  // file is written.
  std::vector<std::string> lines;
  std::string line;
  while (p.files.deck.read_line(line)) {
    if (lines.size() == static_cast<std::size_t>(copied_plot_line_limit)) {
      const std::vector<std::string> message = {
          std::string(header_52), " ERROR IN THE X-Y PLOT INPUT PLTXYI.DAT",
          " Chapter 12 takes more than " + std::to_string(copied_plot_line_limit) + " lines"};
      input_error_lines(p.frame, message, message.size(), 100);
    }
    line.resize(plot_line_columns, ' ');
    lines.push_back(std::move(line));
  }
  if (lines.size() == static_cast<std::size_t>(copied_plot_line_limit)) deck::checkpoint(p, 26.0F);

  const int order = continuum_rule_order(p);
  TextWriter out(p.frame.files, map_file_name("PLTXYI.DAT"));
  out.write(integers, {2, 1, order * order});
  out.write(integers, {p.main.NCONT, p.main.NUMNP, p.NBEAM, p.NTRUSS, 0, beam_point_count});
  out.write(integers, {p.controls.NSTEP, p.controls.output_interval});
  write_counted_list(out, history_element_list(p));
  write_counted_list(out, history_node_list(p));
  write_counted_list(out, print_step_list(p));
  for (const std::string& record : lines) out.record(record);
  out.close();
}

}  // namespace kolv
