// The beam plot (plot type 4) and the truss plot (plot type 5) of "..\Plot2d.dat", written by
// PLOTB: section forces and fibre stresses and strains along chosen beams, axial results along
// chosen trusses. The member groups of the request and its extra node list become polylines, the
// node lists that the results are drawn along.

#include <array>
#include <string>
#include <vector>

#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"
#include "plots/plot_writers.hpp"

namespace kolv::plots {

namespace {

enum class KindLabel { none, moment, force, stress, percent, blank };

// A plot kind NBTS: its titles and second labels for IUNIT 4 by plot type, and its two codes.
struct PlotKind {
  const char* beam_title;
  const char* truss_title;
  KindLabel beam_label;
  KindLabel truss_label;
  int first_code;
  int second_code;
};

constexpr std::array<PlotKind, 9> plot_kinds = {{
    {" BENDING MOMENT ", " BENDING MOMENT ", KindLabel::moment, KindLabel::none, 3, 4},
    {" THRUST ", " AXIAL FORCE ", KindLabel::force, KindLabel::force, 2, 5},
    {" SHEAR ", " SHEAR ", KindLabel::force, KindLabel::none, 5, 5},
    {" INNER EXTREME FIBER STRESS ", " AXIAL STRESS ", KindLabel::stress, KindLabel::stress, 2, 7},
    {" OUTER EXTREME FIBER STRESS ", " OUTER EXTREME FIBER STRESS ", KindLabel::stress, KindLabel::none, 2, 7},
    {" INNER EXTREME FIBER STRAIN ", " AXIAL STRAIN ", KindLabel::percent, KindLabel::blank, 4, 6},
    {" OUTER EXTREME FIBER STRAIN ", " OUTER EXTREME FIBER STRAIN ", KindLabel::percent, KindLabel::none, 4, 6},
    {" INNER REINFORCING BAR STRESS ", " INNER REINFORCING BAR STRESS ", KindLabel::stress, KindLabel::none, 2, 7},
    {" OUTER REINFORCING BAR STRESS ", " OUTER REINFORCING BAR STRESS ", KindLabel::stress, KindLabel::none, 2, 7},
}};

const PlotKind* kind_of(int NBTS) {
  return NBTS >= 1 && NBTS <= static_cast<int>(plot_kinds.size()) ? &plot_kinds[static_cast<std::size_t>(NBTS - 1)]
                                                                   : nullptr;
}

UnitLabel unit_label(const PlotFile& f, KindLabel kind) {
  switch (kind) {
    case KindLabel::moment:
      return {6, f.labels.plain_moment};
    case KindLabel::force:
      return {3, f.labels.plain_force};
    case KindLabel::stress:
      return {7, f.labels.plain_stress};
    case KindLabel::percent:
      return {1, "%"};
    case KindLabel::blank:
      return {1, " "};
    case KindLabel::none:
      break;
  }
  return {};
}

// A member group as the deck gives it: its list flag and its members, or its first and last element.
struct MemberGroup {
  int NBLIST = 0;
  std::vector<int> members;
  int first = 0;
  int last = 0;
};

// What sets the two plot types apart.
struct MemberKind {
  std::string prefix;  // of the card groups: "11.5" or "11.6"
  int element_kind;    // element_kinds::beam or element_kinds::truss
  const char* name;    // "beam", "truss"
  const char* count_name;
  const char* kind_name;
};

class MemberPlot {
 public:
  MemberPlot(PlotFile& f, int plot_type)
      : f_(f),
        kind_(plot_type == 5 ? MemberKind{"11.6", element_kinds::truss, "truss", "MTRUS", " NTTS = "}
                             : MemberKind{"11.5", element_kinds::beam, "beam", "MBEAM", " NBTS = "}) {}

  std::string group(const char* rest) const { return kind_.prefix + rest; }

  // A member must be an element of the plot's kind, so that its end nodes are those of a beam or
  // a truss of the model.
  void require_member(const std::string& group, int e) {
    if (e >= 1 && e <= f_.element_total && f_.p.element_kind(e) == kind_.element_kind) return;
    deck::error(f_.p, group, deck::free_text({" Element", e, "is not a", kind_.name, "of the model"}));
  }

  MemberGroup read_group(std::vector<std::vector<int>>& polylines) {
    Preprocessor& p = f_.p;
    MemberGroup g;
    g.NBLIST = deck::read_integer(p, group(".7.1"));
    std::vector<int> line;
    if (g.NBLIST != 0) {
      const std::string list_group = group(".7.3");
      const int count = deck::read_integer(p, list_group);
      if (count < 1) deck::error(p, list_group, std::string(" ") + kind_.count_name + " is less than 1");
      g.members = read_integers(f_, count, list_group);
      for (const int e : g.members) {
        require_member(list_group, e);
        line.push_back(p.element_value(e, 1));
      }
      line.push_back(p.element_value(g.members.back(), 2));
    } else {
      const std::string range_group = group(".7.2");
      deck::read(p, range_group, {&g.first, &g.last});
      if (g.last < g.first) {
        deck::error(p, range_group, deck::free_text({" The last element", g.last, "lies below the first", g.first}));
      }
      for (long long e = g.first; e <= g.last; ++e) {
        require_member(range_group, static_cast<int>(e));
        line.push_back(p.element_value(e, 1));
      }
      line.push_back(p.element_value(g.last, 2));
    }
    polylines.push_back(std::move(line));
    return g;
  }

  // The extra node list: a negative number closes the current polyline and starts the next with
  // its absolute value; the first number is taken as positive.
  void read_extra_nodes(std::vector<std::vector<int>>& polylines) {
    const std::string list_group = group(".8");
    const int K = deck::read_integer(f_.p, list_group);
    if (K < 1) return;
    const std::vector<int> numbers = read_integers(f_, K, list_group);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const long long n = numbers[i];
      if (i == 0 || n < 0) polylines.emplace_back();
      polylines.back().push_back(static_cast<int>(n < 0 ? -n : n));
    }
  }

  const MemberKind& kind() const { return kind_; }

 private:
  PlotFile& f_;
  MemberKind kind_;
};

}  // namespace

void PLOTB(PlotFile& f, int plot_type) {
  Preprocessor& p = f.p;
  const bool trusses = plot_type == 5;
  MemberPlot plot(f, plot_type);
  const std::string title_group = plot.group(".1");
  const std::string unit_group = plot.group(".2");
  const std::string label_1_group = plot.group(".3-1");
  const std::string label_2_group = plot.group(".3-3");
  const std::string step_group = plot.group(".4");
  const RequestGroups groups = {title_group.c_str(), unit_group.c_str(), label_1_group.c_str(),
                                label_2_group.c_str(), step_group.c_str()};

  const Title title = read_title(f, groups.title);
  std::array<UnitLabel, 2> labels;
  int IUNIT = read_unit_card(f, groups, labels);
  Steps steps = read_steps(f, groups.steps);
  CKSTEP(steps.values, f.output_interval, f.NSTEP);
  int NBTS = deck::read_integer(p, plot.group(".5"));
  if (trusses && NBTS >= 1 && NBTS <= 3) NBTS *= 2;  // NTTS 1, 2, 3 are the plot kinds 2, 4, 6
  const int NBGROUP = deck::read_integer(p, plot.group(".6"));
  const PlotKind* kind = kind_of(NBTS);
  if (IUNIT == 4) {
    if (kind != nullptr) labels[1] = unit_label(f, trusses ? kind->truss_label : kind->beam_label);
    IUNIT = 3;
  }
  std::vector<std::vector<int>> polylines;
  std::vector<MemberGroup> member_groups;
  for (int g = 0; g < NBGROUP; ++g) member_groups.push_back(plot.read_group(polylines));
  plot.read_extra_nodes(polylines);

  const int element_count = trusses ? f.NTRUSS : f.NBEAM;
  const int beam_value = trusses ? 0 : f.KTYPEB;
  const int point_count = trusses ? 2 : f.beam_points;
  for (const float s : steps.values) {
    f.begin_block();
    f.write(header_layout, {trusses ? -1 : 1, IUNIT, s, steps.factor, 1, 2});
    f.free_text(" SECTION FORCES & FIBER STRESS/STRAIN ");
    f.write(counts_layout, {-1, f.NUMNP, plot_file_constant});
    f.write(reals_layout, {1.0, 1.7, 0.0, 0.0, 3.0, 4.2, 0.0});
    f.write(shape_layout, {0.0, 1.0, 0, 1});
    for (const std::vector<int>& line : polylines) {
      f.write(integers_layout, {3, 0, 0});
      f.write(counts_layout, {static_cast<int>(line.size())});
      write_numbers(f, line);
    }
    f.write(integers_layout, {0, 0, 0});
    f.item(1);
    f.write(axis_layout, {1, IUNIT, 5.0, 3.95});
    if (IUNIT == 3) write_label_block(f, labels[0]);
    f.item(5);
    f.record(scale_text);
    if (kind == nullptr) {
      const std::vector<std::string> lines = {std::string(header_50_preprocessor),
                                              deck::free_text({plot.kind().kind_name, NBTS, " IS NOT AVAILABLE"})};
      input_error_lines(p.frame, lines, 2, 100);
    }
    f.free_text(trusses ? kind->truss_title : kind->beam_title);
    write_step_and_title(f, s, title, false);
    f.item(3);
    f.write(legend_layout, {kind->first_code, 5.0, 5.4});
    f.item(6);
    f.write(reals_layout, {0.0, 0.0, 7.0, 7.0});
    f.item(2);
    f.write(counts_layout, {element_count, beam_value, point_count, NBTS, NBGROUP});
    for (const MemberGroup& g : member_groups) {
      f.write(counts_layout, {g.NBLIST});
      if (g.NBLIST != 0) {
        f.write(counts_layout, {static_cast<int>(g.members.size())});
        for (const int e : g.members) f.write(counts_layout, {e});
      } else {
        f.write(counts_layout, {g.first, g.last});
      }
    }
    f.item(1);
    f.write(axis_layout, {kind->second_code, IUNIT, 5.0, 2.55});
    if (IUNIT == 3) write_label_block(f, labels[1]);
    f.item(9);
    f.write(reals_layout, {5.05, 1.5});
    f.end_block();
  }
}

}  // namespace kolv::plots
