#pragma once
// Plot requests of chapter 11 as the reader echoes them into the checked deck, run through the
// preprocessor, and the plot-definition file "..\Plot2d.dat" read back block by block.

#include <filesystem>
#include <string>
#include <vector>

#include "beam_chapters.hpp"
#include "pass2_fixture.hpp"
#include "plot_file_reader.hpp"

namespace kolv::test {

// A 2 by 1 block of six nodes with two quadrilaterals (1 and 2), two beams along its top (3 on
// nodes 4-5, 4 on nodes 5-6, one section of beam type 2, point code 0: three points) and three
// trusses (5 on nodes 1-2, 6 on 2-3, 7 on 3-6); 20 load steps, output every 5 steps.
inline CheckedDeck members_deck() {
  CheckedDeck d = twelve_element_deck();
  d.card_3_1_1 = "1 20 5 0 1.0E-5";
  d.materials = {"1", "1 1 0.0 0", "30000.0 0.3 20.0"};
  d.elements = {"1 1 2 5 4 0 0 0 0 1 1.0 0.0", "2 2 3 6 5 0 0 0 0 1 1.0 0.0"};
  d.beam_sections = beam_chapter(1, 0, 2);
  d.beams = {"3 4 5 1 0", "4 5 6 1 0"};
  d.truss_materials = {"0", "1 0 0 0", "1 0 0", "1.0 0.0 2.0E5 0.0", "1.0 2.0 0.1 0.0 0.0"};
  d.trusses = {"5 1 2 1 0 0 0", "6 2 3 1 0 0 0", "7 3 6 1 0 0 0"};
  return d;
}

struct PlotProject : Pass2Project {
  // Runs the preprocessor on the deck with the given records of chapter 11 (its closing NPTYPE 0
  // added) and an empty chapter 12; returns the stop code, 0 after a normal end.
  int run_requests(const std::vector<std::string>& requests, const CheckedDeck& deck = CheckedDeck{}) {
    LaterChapters later;
    later.plots = requests;
    later.plots.push_back("0");
    later.plots.push_back("0");
    return run(deck, later);
  }
  std::filesystem::path plot_path() const { return project.project() / "Plot2d.dat"; }
  std::vector<std::string> plot_lines() const { return lines_of(TempProject::read(plot_path())); }
  // The bodies of the plot blocks; the frame of every block and the tail must be as laid out.
  std::vector<std::vector<std::string>> bodies() {
    const PlotFileContents contents = read_plot_file(plot_path(), first_template_lines, second_template_lines);
    EXPECT_TRUE(contents.frame_ok);
    return contents.bodies;
  }
};

// The first records of a plot body up to and including the given count, for the error tests.
inline std::vector<std::string> first_records(const std::vector<std::string>& lines, std::size_t skip, std::size_t n) {
  return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(skip),
                                  lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), skip + n)));
}

}  // namespace kolv::test
