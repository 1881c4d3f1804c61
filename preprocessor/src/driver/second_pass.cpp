// The second pass of MERVA from chapter 8 to the end of the run: the later chapters, the mesh-plot
// path, the move of the thin-element nodes, the solver input file, the plot files and the status.

#include <cstdlib>

#include "deck/deck_records.hpp"
#include "driver/second_pass_steps.hpp"
#include "kolv/debug_trace.hpp"
#include "kolv/dialog.hpp"
#include "preprocessor/thin_elements.hpp"

namespace kolv {

namespace {

constexpr int mesh_plot_only_run = 2;
constexpr int mesh_plot_status = 2;

template <class T>
std::span<T> list_of(std::span<T> part, int length) {
  return part.first(static_cast<std::size_t>(length));
}

// Editions 7 and 8 and a mesh-plot-only run (run kind 2) write the mesh as the deck gives it;
// returns whether the run ends there.
bool mesh_plot_path(Preprocessor& p) {
  deck::checkpoint(p, 15.0F);
  const bool mesh_plot_only = p.controls.run_kind == mesh_plot_only_run;
  if (mesh_plot_only || p.edition == 7 || p.edition == 8) {
    deck::checkpoint(p, 15.01F);
    WMESH(p, 0);
  }
  return mesh_plot_only;
}

// Every file the run wrote is closed with its checks before the status can say 0: a file that could
// not be written whole (a full disk) is an error naming it, never a cut solver input taken for a
// good one.
void close_written_files(Preprocessor& p) {
  PreprocessorFiles& f = p.files;
  f.deck.close();
  f.index.close();
  f.neighbours.close();
  f.element_types.close();
  p.frame.message_unit = nullptr;
  p.frame.record_unit = nullptr;
  f.solver_input.close();
}

void end_of_run(Preprocessor& p) {
  close_written_files(p);
  end_debug_trace(p.frame);
  p.frame.console.line(" END OF MERVA");
  END_PROG(p.frame, 0);
}

// A mesh-plot-only run ends with its mesh file: the solver input file stays without a record and
// the status says 2.
void end_of_mesh_plot_run(Preprocessor& p) {
  close_written_files(p);
  END_PROG(p.frame, mesh_plot_status);
}

}  // namespace

std::int32_t& activity_entry(Preprocessor& p, int column, std::int64_t i) {
  if (column < 1 || column > 4) throw std::out_of_range("activity list: column " + std::to_string(column));
  const auto part = static_cast<IntegerPartition>(static_cast<std::size_t>(IntegerPartition::activity_1) +
                                                  static_cast<std::size_t>(column - 1));
  return part_entry(p.arrays.partition(part), i, "activity list");
}

std::int32_t& history_point_count(Preprocessor& p, std::int64_t h) {
  return part_entry(p.arrays.partition(IntegerPartition::history_numbers), h, "history numbers");
}

float& history_point(Preprocessor& p, std::int64_t h, std::int64_t j, int k) {
  const std::int64_t points = p.sizes.largest_NSTMCH;
  if (j < 1 || j > points || k < 1 || k > 3 || h < 1) {
    throw std::out_of_range("history table: point " + std::to_string(j) + " of history " + std::to_string(h));
  }
  return part_entry(p.arrays.partition(RealPartition::history_table), 3 * points * (h - 1) + 3 * (j - 1) + k,
                    "history table");
}

std::int32_t& load_value(Preprocessor& p, std::int64_t i, int k) {
  if (k < 1 || k > 3 || i < 1) throw std::out_of_range("load records: load " + std::to_string(i));
  return part_entry(p.arrays.partition(IntegerPartition::load_records), 3 * (i - 1) + k, "load records");
}

float& load_magnitude(Preprocessor& p, std::int64_t i) {
  return part_entry(p.arrays.partition(RealPartition::load_magnitudes), i, "load magnitudes");
}

float& time_point(Preprocessor& p, std::int64_t j) {
  return part_entry(p.arrays.partition(RealPartition::time_points), j, "time points");
}

float& load_time_value(Preprocessor& p, std::int64_t j, int c) {
  const std::int64_t row = p.stages_and_loads.NUMLH + 1;
  if (c < 0 || c >= row || j < 1) throw std::out_of_range("load-time table: value " + std::to_string(c));
  return part_entry(p.arrays.partition(RealPartition::load_time_table), row * (j - 1) + c + 1, "load-time table");
}

float& sorted_edge_traction(Preprocessor& p, std::int64_t r, int k) {
  if (k < 1 || k > edge_traction_row_values || r < 1)
    throw std::out_of_range("edge tractions: row " + std::to_string(r));
  return part_entry(p.arrays.partition(RealPartition::sorted_edge_tractions), edge_traction_row_values * (r - 1) + k,
                    "sorted edge tractions");
}

std::span<std::int32_t> history_element_list(Preprocessor& p) {
  return list_of(p.arrays.partition(IntegerPartition::history_elements), p.stages_and_loads.NHS);
}
std::span<std::int32_t> history_node_list(Preprocessor& p) {
  return list_of(p.arrays.partition(IntegerPartition::history_nodes), p.stages_and_loads.NHD);
}
std::span<std::int32_t> print_step_list(Preprocessor& p) {
  return list_of(p.arrays.partition(IntegerPartition::print_steps), p.stages_and_loads.NPRT);
}

int continuum_rule_order(const Preprocessor& p) { return p.main.NCONT > 0 && p.controls.element_value_2 != 0 ? 1 : 2; }

int IBMPT(const Preprocessor& p) { return p.NBEAM > 0 && p.controls.beam_points == 1 ? 1 : 0; }

int beam_point_count(const Preprocessor& p) {
  if (p.NBEAM == 0) return 2;
  if (IBMPT(p) == 1) return 1;
  return p.sections.points.count;
}

int total_node_count(const Preprocessor& p) { return p.main.NUMNP + p.main.NMID; }

int element_total(const Preprocessor& p) { return p.main.NCONT + p.NBEAM + p.NTRUSS; }

void continue_second_pass(Preprocessor& p) {
  p.stages_and_loads = StagesAndLoads{};
  deck::errors_from_records(p, true);
  read_element_activity(p);
  read_body_force_and_histories(p);
  read_loads_and_lists(p);
  deck::errors_from_records(p, false);
  write_time_list(p);
  if (mesh_plot_path(p)) {
    end_of_mesh_plot_run(p);
    return;
  }
  // What the solver evaluates needs the load-time table that it reads with the nodal loads.
  check_load_curves(p);

  move_thin_element_nodes(p);
  deck::checkpoint(p, 17.0F);
  WMESH(p, 1);
  write_solver_input(p);

  const int points = beam_point_count(p);
  deck::errors_from_records(p, true);
  WPLTFL(p, points);
  if (p.edition != 7) write_xy_plot_input(p, points);
  end_of_run(p);
}

}  // namespace kolv
