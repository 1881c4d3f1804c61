// Chapters 9 and 10 of the checked deck: the body force, the material-change histories, the nodal
// loads with their load-time table and the three output lists.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "deck/deck_records.hpp"
#include "driver/second_pass_steps.hpp"
#include "kolv/card_reading.hpp"
#include "kolv/dialog.hpp"
#include "kolv/format.hpp"

namespace kolv {

namespace {

// Room in a partition, as a count of the entries of per_entry values it holds.
template <class T>
long long room(std::span<T> part, long long per_entry = 1) {
  return static_cast<long long>(part.size()) / per_entry;
}

// One history: its identifier (card 9.3.1), its point count (9.3.2) and its points (9.3.3). A last
// point below step NSTEP is moved to NSTEP + 1, so that the history covers every step.
void read_history(Preprocessor& p, int h) {
  StagesAndLoads& s = p.stages_and_loads;
  const int identifier = deck::read_integer(p, "9.3.1");
  // The solver keeps a history under its identifier, in one of the slots the largest one gives.
  deck::require_in_range(p, "9.3.1", "History number", identifier, 1, p.sizes.largest_history);
  s.history_identifiers[static_cast<std::size_t>(h - 1)] = identifier;

  const int points = deck::read_integer(p, "9.3.2");
  deck::require_in_range(p, "9.3.2", "NSTMCH", points, 1, p.sizes.largest_NSTMCH);
  history_point_count(p, h) = points;
  for (int j = 1; j <= points; ++j) {
    std::array<float, 3> point{};
    deck::read_reals(p, "9.3.3", point);
    for (int k = 1; k <= 3; ++k) history_point(p, h, j, k) = point[static_cast<std::size_t>(k - 1)];
  }
  float& last_step = history_point(p, h, points, 1);
  const int NSTEP = p.controls.NSTEP;
  if (last_step < static_cast<float>(NSTEP)) last_step = static_cast<float>(NSTEP + 1);
}

void read_histories(Preprocessor& p) {
  deck::checkpoint(p, 12.0F);
  StagesAndLoads& s = p.stages_and_loads;
  const int count = std::max(deck::read_integer(p, "9.2"), 0);
  if (count > history_identifier_capacity) {
    deck::error(p, "9.2", deck::free_text({" IHTAB =", count, "is above", history_identifier_capacity}));
  }
  // Each history has a slot of its own, up to the largest history number.
  const long long slots = room(p.arrays.partition(IntegerPartition::history_numbers));
  if (count > slots) {
    deck::error(p, "9.2", deck::free_text({" IHTAB =", count, "is above the largest history number", slots}));
  }
  s.IHTAB = count;
  for (int h = 1; h <= count; ++h) read_history(p, h);
}

// A nodal load of card 10.2: node, degree of freedom, load-time curve and magnitude.
void read_nodal_load(Preprocessor& p, int i) {
  int node = 0;
  int freedom = 0;
  int curve = 0;
  float magnitude = 0.0F;
  deck::read(p, "10.2", {&node, &freedom, &curve, &magnitude});
  deck::require_in_range(p, "10.2", "Node", node, 1, total_node_count(p));
  deck::require_in_range(p, "10.2", "Degree of freedom", freedom, 1, degrees_of_freedom);
  deck::require_in_range(p, "10.2", "Load-time curve", curve, 1, load_curve_capacity);
  load_value(p, i, 1) = node;
  load_value(p, i, 2) = freedom;
  load_value(p, i, 3) = curve;
  load_magnitude(p, i) = magnitude;
}

// The solver takes the value of every curve at steps 1 to NSTEP + 1 (the extra pass after the last
// step) between two neighbouring points of the time axis: a step that lies between none stops it.
// The same test here names the curve of the first nodal load and the first such step before a
// solver run starts.
void check_time_axis(Preprocessor& p, std::span<const float> times) {
  const int last = p.controls.NSTEP + 1;
  std::size_t i = 0;  // the interval of the step before, tried first
  for (int k = 1; k <= last; ++k) {
    const auto t = static_cast<float>(k);
    const auto covers = [&](std::size_t j) { return times[j] <= t && t <= times[j + 1]; };
    if (i + 1 < times.size() && covers(i)) continue;
    i = 0;
    while (i + 1 < times.size() && !covers(i)) ++i;
    if (i + 1 < times.size()) continue;
    const std::string axis = times.size() < 2 ? " Its time axis has fewer than two points"
                                              : " Its time axis runs from " + short_real(times.front()) + " to " +
                                                    short_real(times.back());
    input_error(p.frame, header_52, "10.3",
                {" Load-time curve " + std::to_string(load_value(p, 1, 3)) + " has no value at step " +
                     std::to_string(k) + " (NSTEP + 1 = " + std::to_string(last) + ")",
                 axis},
                100);
  }
}

void read_load_time_table(Preprocessor& p) {
  StagesAndLoads& s = p.stages_and_loads;
  deck::read(p, "10.3", {&s.NUMLH, &s.NUMSP});
  // The table has the room that "KEYDIM.TMP" gave.
  deck::require_in_range(p, "10.3", "NUMLH", s.NUMLH, 1, p.sizes.NUMLH);
  deck::require_in_range(p, "10.3", "NUMSP", s.NUMSP, 1, p.sizes.NUMSP);
  for (int i = 1; i <= s.NLOAD; ++i) {
    const int curve = load_value(p, i, 3);
    if (curve > s.NUMLH) {
      deck::error(p, "10.2", deck::free_text({" Load", i, "names load-time curve", curve, "above NUMLH =", s.NUMLH}));
    }
  }
  std::vector<float> row(static_cast<std::size_t>(s.NUMLH) + 1);
  std::vector<float> times;
  times.reserve(static_cast<std::size_t>(s.NUMSP));
  for (int j = 1; j <= s.NUMSP; ++j) {
    read_list(p.frame, p.files.deck, "10.3", std::span<float>(row));
    time_point(p, j) = row[0];
    times.push_back(row[0]);
    for (int c = 0; c <= s.NUMLH; ++c) load_time_value(p, j, c) = row[static_cast<std::size_t>(c)];
  }
  check_time_axis(p, times);
}

// A list of chapter 10: its length on a record of its own, then the list in one read, sorted.
int read_list_of(Preprocessor& p, const char* group, const char* name, IntegerPartition where) {
  const int length = std::max(deck::read_integer(p, group), 0);
  if (length == 0) return 0;
  const std::span<std::int32_t> part = p.arrays.partition(where);
  deck::require_in_range(p, group, name, length, 0, room(part));
  const std::span<std::int32_t> list = part.first(static_cast<std::size_t>(length));
  read_list(p.frame, p.files.deck, group, std::span<int>(list.data(), list.size()));
  for (const std::int32_t value : list) {
    if (value > list_value_limit) {
      deck::error(p, group, deck::free_text({" List value", value, "is above", list_value_limit}));
    }
  }
  SORTI(list);
  return length;
}

// A load-time curve named by the body force or an edge load must be a curve of the load-time
// table, which the solver reads only with the nodal loads. what names the curve's owner.
void check_curve(Preprocessor& p, const char* group, const std::string& what, int curve) {
  const StagesAndLoads& s = p.stages_and_loads;
  if (curve < 1) return;
  if (s.NLOAD < 1) {
    input_error(p.frame, header_52, group,
                {" " + what + " names a load-time curve,", " but without nodal loads (NLOAD = 0) there is",
                 " no load-time table"},
                100);
  }
  if (curve > s.NUMLH) {
    input_error(p.frame, header_52, group,
                {" " + what + " names a load-time curve", " above NUMLH = " + std::to_string(s.NUMLH)}, 100);
  }
}

// A sorted history list names each element or node once, within 1 to last: the solver walks the
// elements or nodes and the list together, and an entry out of step would silence the rest.
void check_history_list(Preprocessor& p, const char* group, const char* name, std::span<const std::int32_t> list,
                        int last) {
  for (std::size_t k = 0; k < list.size(); ++k) {
    const std::int32_t value = list[k];
    if (value < 1 || value > last) {
      deck::error(p, group, deck::free_text({" " + std::string(name), value, "is not in 1 to", last}));
    }
    if (k > 0 && value == list[k - 1]) {
      deck::error(p, group, deck::free_text({" " + std::string(name), value, "is listed twice"}));
    }
  }
}

}  // namespace

void SORTI(std::span<std::int32_t> list) { std::stable_sort(list.begin(), list.end()); }

void read_body_force_and_histories(Preprocessor& p) {
  deck::checkpoint(p, 11.0F);
  BodyForce& b = p.stages_and_loads.body_force;
  deck::read(p, "9.1", {&b.value_1, &b.GX0, &b.GY0, &b.ICX, &b.ICY});
  if (b.ICX >= 1) deck::read_reals(p, "9.1.1", b.x_profile);
  if (b.ICY >= 1) deck::read_reals(p, "9.1.2", b.y_profile);
  // The checked deck holds the histories whenever card 8.1 gives activity rows.
  if (p.stages_and_loads.activity_row_count >= 1) read_histories(p);
}

void read_loads_and_lists(Preprocessor& p) {
  StagesAndLoads& s = p.stages_and_loads;
  s.NLOAD = std::max(deck::read_integer(p, "10.1"), 0);
  s.NUMLH = p.main.NUMLH;
  s.NUMSP = p.main.NUMSP;
  if (s.NLOAD >= 1) {
    deck::checkpoint(p, 13.0F);
    const long long loads = std::min(room(p.arrays.partition(IntegerPartition::load_records), 3),
                                     room(p.arrays.partition(RealPartition::load_magnitudes)));
    deck::require_in_range(p, "10.1", "NLOAD", s.NLOAD, 0, loads);
    for (int i = 1; i <= s.NLOAD; ++i) read_nodal_load(p, i);
    read_load_time_table(p);
  }

  deck::checkpoint(p, 14.0F);
  s.NHS = read_list_of(p, "10.5.1", "History elements", IntegerPartition::history_elements);
  check_history_list(p, "10.5.1", "History element", history_element_list(p), element_total(p));
  s.NHD = read_list_of(p, "10.6.1", "History nodes", IntegerPartition::history_nodes);
  check_history_list(p, "10.6.1", "History node", history_node_list(p), p.main.NUMNP);
  s.NPRT = read_list_of(p, "10.7.1", "Print steps", IntegerPartition::print_steps);
}

void check_load_curves(Preprocessor& p) {
  const BodyForce& b = p.stages_and_loads.body_force;
  check_curve(p, "9.1", "ICX = " + std::to_string(b.ICX), b.ICX);
  check_curve(p, "9.1", "ICY = " + std::to_string(b.ICY), b.ICY);
  for (int r = 1; r <= p.NUMEST; ++r) {
    const int element = whole_number(sorted_edge_traction(p, r, 1));
    const int curve = whole_number(sorted_edge_traction(p, r, 3));
    check_curve(p, "5.5.2.1", "KH = " + std::to_string(curve) + " of element " + std::to_string(element), curve);
  }
}

bool histories_written(const Preprocessor& p) {
  return p.stages_and_loads.ISTAGE >= 1 && p.stages_and_loads.IHTAB >= 1;
}

int history_records(Preprocessor& p, int h) {
  const int points = history_point_count(p, h);
  const float end = static_cast<float>(p.controls.NSTEP + 1);
  return history_point(p, h, points, 1) < end ? points + 1 : points;
}

}  // namespace kolv
