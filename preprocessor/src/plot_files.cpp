// The files of the plotting program: the mesh files and the plot definitions of chapter 11.

#include <string>
#include <vector>

#include "deck_records.hpp"
#include "kolv/dialog.hpp"
#include "second_pass_steps.hpp"

namespace kolv {

namespace {
constexpr int last_plot_type = 7;
constexpr int plot_requests_stop_code = 111;
}  // namespace

// "PlotMesh.Mes" or "MeshFile.Mes" with the nodes and elements. Comes with the mesh files.
void WMESH(Preprocessor&, int /*file_choice*/) {}

// "..\Plot2d.dat" and "PLT3DI.DAT" from the plot requests. Comes with the plot files; until then
// the requests of chapter 11 are read up to their closing NPTYPE 0, and a deck that asks for a plot
// stops with an input error that says so.
void WPLTFL(Preprocessor& p, int /*beam_point_count*/) {
  const int NPTYPE = deck::read_integer(p, "11.1");
  if (NPTYPE == 0) return;
  if (NPTYPE < 0 || NPTYPE > last_plot_type) {
    const std::vector<std::string> lines = {std::string(header_50_preprocessor),
                                            deck::free_text({" NPTYPE =", NPTYPE, " IS NOT AVAILABLE"})};
    input_error_lines(p.frame, lines, 2, 100);
  }
  deck::error(p, "11.1", " Plot requests (chapter 11) are not read by this version", plot_requests_stop_code);
}

}  // namespace kolv
