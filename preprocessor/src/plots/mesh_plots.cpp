// The mesh plot (PLOTM), the principal-stress plot (PLOTS) and the deformed-shape plot (PLOTD) of
// "..\Plot2d.dat": each reads the rest of its request from the checked deck and writes one plot
// block, or one per kept step.

#include <array>
#include <string>
#include <vector>

#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"
#include "plots/plot_writers.hpp"

namespace kolv::plots {

namespace {

// The two titles of a mesh mode.
struct ModeTitles {
  // Matched exactly, sign included: 2 and -2 pick different titles.
  int mode;
  const char* first;
  const char* second;
};

// Modes 1 and -1 share their titles, although PLOTM writes them to the counts record as 0 and -1.
constexpr std::array<ModeTitles, 9> mode_titles = {{
    {1, "     ", " FINITE ELEMENT MESH "},
    {-1, "     ", " FINITE ELEMENT MESH "},
    {2, "     ", " FINITE ELEMENT MESHES AND ELEMENT NUMBERS "},
    {-2, "     ", " FINITE ELEMENT MESHES AND NODE NUMBERS "},
    {3, " F.E. MESHES AND SKELETON BOUNDARY CODES ", " DEFAULT B.C. (IDX=0, IDY=0) "},
    {4, " F.E. MESHES AND ROTATIONAL BOUNDARY CODES ", " DEFAULT B.C. (IDT=1) "},
    {-4, " F.E. MESHES AND SLIP BOUNDARY CODES ", " DEFAULT B.C. (IEX=0, IEY=0) "},
    {5, "     ", " F.E. MESHES AND MATERIAL NUMBERS "},
    {-5, " FINITE ELEMENT MESH ", " NODE AND MATERIAL NUMBERS "},
}};

// The titles of a mode; none for a mode outside the table.
const ModeTitles* titles_of(int IMODE) {
  // The pointer stays valid after the return because the table has static storage.
  for (const ModeTitles& t : mode_titles) {
    if (t.mode == IMODE) return &t;
  }
  return nullptr;
}

// PLOTM takes one label and no steps, so only the title, unit and first label groups come into use
// here.
constexpr RequestGroups mesh_groups = {"11.2.1", "11.2.2", "11.2.3", "", ""};
constexpr RequestGroups principal_stress_groups = {"11.3.1", "11.3.2", "11.3.3-1", "11.3.3-3", "11.3.4"};
constexpr RequestGroups deformed_shape_groups = {"11.4.1", "11.4.2", "11.4.3-1", "", "11.4.4"};

// A deformed-shape entry of ITYPE 1 (five values) or ITYPE 2 (a list of numbers).
struct ShapeEntry {
  // Set to 1 when v is nonzero, else 0; it is written just before v.
  int f = 0;
  int v = 0;
  // Wider than the int values read, so that taking one from the third cannot overflow.
  std::array<long long, 5> values{};
  int M = 0;
  std::vector<int> numbers;
};

}  // namespace

// The whole request is read before the block is begun. The deck is read in sequence, so these
// reads must keep the order of the cards.
void PLOTM(PlotFile& f) {
  Preprocessor& p = f.p;
  const Title title = read_title(f, mesh_groups.title);
  UnitLabel label;
  int IUNIT = read_unit_card(f, mesh_groups, std::span<UnitLabel>(&label, 1));
  // For 4, read_unit_card has already filled the label with the plain length unit. Turning it into
  // 3 afterwards makes the header, axis and label records come out as for a label given on cards.
  if (IUNIT == 4) IUNIT = 3;
  const int IMODE = deck::read_integer(p, "11.2.4");
  const int n = deck::read_integer(p, "11.2.5");
  const std::vector<ElementRange> ranges = read_element_ranges(f, n, "11.2.6");
  // If the next record is not the optional-plot marker, it is put back for WPLTFL to read as the
  // next card 11.1.
  const std::vector<std::string> optional_lines = read_optional_plot_block(f);

  f.begin_block();
  // A mesh has no load step, so zeros stand where PLOTS writes the step and its factor.
  f.write(header_layout, {2, IUNIT, 0.0, 0.0, 1, 2});
  f.free_text(" FINITE ELEMENT MESH & ELEMENT NUMBER");
  f.write(counts_layout, {IMODE == 1 ? 0 : IMODE, f.NUMNP, f.element_total, f.r, f.r, f.r * f.r, plot_file_constant});
  f.write(reals_layout, {0.3, 1.2, 0.0, 0.0, 4.2, 5.3, 0.0});
  f.write(settings_layout, {0.0, 0, 0, 0, 0.2, 0.4});
  write_element_range_block(f, n, ranges);
  f.item(1);
  f.write(axis_layout, {1, IUNIT, 5.0, 0.0});
  if (IUNIT == 3) write_label_block(f, label);
  f.item(5);
  f.record(scale_text);
  // An unlisted mode only loses these two lines; the rest of the block is still written.
  if (const ModeTitles* t = titles_of(IMODE)) {
    f.free_text(t->first);
    f.free_text(t->second);
  }
  write_title_record(f, title);
  f.item(6);
  f.write(reals_layout, {0.0, 0.0, 7.0, 7.0});
  write_optional_plot_lines(f, optional_lines);
  f.end_block();
}

void PLOTS(PlotFile& f) {
  Preprocessor& p = f.p;
  const Title title = read_title(f, principal_stress_groups.title);
  std::array<UnitLabel, 2> labels;
  int IUNIT = read_unit_card(f, principal_stress_groups, labels);
  // read_unit_card fills only the first label for 4, so the stress label is set here, before IUNIT
  // becomes 3 and both label blocks are written.
  if (IUNIT == 4) {
    labels[1] = {7, f.labels.plain_stress};
    IUNIT = 3;
  }
  Steps steps = read_steps(f, principal_stress_groups.steps);
  // Keeps the steps that lie close to a multiple of the output interval; a single 0.0 passes
  // untouched. With interval 5 and last step 20, the list 5, 7, 10 becomes 5, 10: the first
  // multiple to reach 7 is 10, which is too far away.
  CKSTEP(steps.values, f.output_interval, f.NSTEP);
  std::array<int, 5> card{};  // the range count and values 2 to 5 of card 11.3.5
  deck::read(p, "11.3.5", {&card[0], &card[1], &card[2], &card[3], &card[4]});
  const std::vector<ElementRange> ranges = read_element_ranges(f, card[0], "11.3.6");
  const int N = deck::read_integer(p, "11.3.7");
  const std::vector<int> elements = N > 0 ? read_integers(f, N, "11.3.7") : std::vector<int>{};
  const std::vector<std::string> optional_lines = read_optional_plot_block(f);
  // The fourth card value picks 8 over 7 and the fifth turns the sign: 0 and 0 give 7, 1 and 0
  // give 8, 1 and 1 give -8.
  const int plot_code = (card[3] != 0 ? 8 : 7) * (card[4] != 0 ? -1 : 1);

  // Each kept step takes a plot number of its own and counts towards the block limit. If none is
  // kept, the request has been read but writes nothing.
  for (const float s : steps.values) {
    f.begin_block();
    f.write(header_layout, {2, IUNIT, s, steps.factor, 1, 2});
    f.free_text(" PRINCIPAL STRESS DISTRIBUTION ");
    f.write(counts_layout, {plot_code, f.NUMNP, f.NCONT, f.r, f.r, f.r * f.r, plot_file_constant});
    f.write(reals_layout, {0.3, 1.2, 0.0, 0.0, 4.2, 5.3, 0.0});
    f.write(settings_layout, {0.0, N, card[1], card[2], 0.2, 0.4});
    write_element_range_block(f, card[0], ranges);
    if (N > 0) write_numbers(f, elements);
    f.item(1);
    f.write(axis_layout, {1, IUNIT, 5.0, 3.95});
    if (IUNIT == 3) write_label_block(f, labels[0]);
    f.item(1);
    f.write(axis_layout, {3, IUNIT, 5.0, 2.55});
    if (IUNIT == 3) write_label_block(f, labels[1]);
    f.item(3);
    f.write(legend_layout, {2, 5.0, 5.4});
    f.item(5);
    f.record(scale_text);
    f.free_text(" PRINCIPAL STRESS DISTRIBUTION ");
    // The flag allows the in-situ line at step 2.0 for a title with a marker; PLOTD passes false
    // and gets no such line.
    write_step_and_title(f, s, title, true);
    f.item(9);
    f.write(reals_layout, {5.05, 1.5});
    f.item(6);
    f.write(reals_layout, {0.0, 0.0, 7.0, 7.0});
    write_optional_plot_lines(f, optional_lines);
    f.end_block();
  }
}

// Unlike the other two plots, this one looks for no optional-plot block: after the entry with
// ITYPE 0 the deck stands at the next request.
void PLOTD(PlotFile& f) {
  Preprocessor& p = f.p;
  const Title title = read_title(f, deformed_shape_groups.title);
  UnitLabel label;
  int IUNIT = read_unit_card(f, deformed_shape_groups, std::span<UnitLabel>(&label, 1));
  if (IUNIT == 4) IUNIT = 3;
  Steps steps = read_steps(f, deformed_shape_groups.steps);
  // A first step of 0.0 leaves the whole list unchecked.
  if (!steps.values.empty() && steps.values.front() != 0.0F) CKSTEP(steps.values, f.output_interval, f.NSTEP);

  // The entries, in two runs: all of ITYPE 1, then all of ITYPE 2.
  std::vector<ShapeEntry> nodes_entries;
  std::vector<ShapeEntry> list_entries;
  // Entries are read until ITYPE 0, whose second value is dropped. Keeping two lists changes the
  // order: types 2, 1, 2 in the deck are written as 1, 2, 2.
  for (;;) {
    int ITYPE = 0;
    ShapeEntry entry;
    deck::read(p, "11.4.5-1", {&ITYPE, &entry.v});
    if (ITYPE == 0) break;
    entry.f = entry.v != 0 ? 1 : 0;
    if (ITYPE == 1) {
      std::array<int, 5> v{};
      deck::read(p, "11.4.5-2", {&v[0], &v[1], &v[2], &v[3], &v[4]});
      // The third value is stored less one: 1, 10, 5, 1, 1 becomes 1, 10, 4, 1, 1.
      entry.values = {v[0], v[1], v[2] - 1LL, v[3], v[4]};
      nodes_entries.push_back(std::move(entry));
    } else if (ITYPE == 2) {
      entry.M = deck::read_integer(p, "11.4.5-2");
      entry.numbers = read_integers(f, entry.M, "11.4.5-2");
      list_entries.push_back(std::move(entry));
    } else {
      const std::vector<std::string> lines = {std::string(header_50_preprocessor),
                                              deck::free_text({" IPLOT =", ITYPE, " IS NOT AVAILABLE"})};
      input_error_lines(p.frame, lines, 2, 100);
    }
  }

  // The entries do not depend on the step, so each block repeats them in full.
  for (const float s : steps.values) {
    f.begin_block();
    f.write(header_layout, {3, IUNIT, s, steps.factor, 1, 2});
    f.free_text(" DEFORMED SHAPE ");
    f.write(counts_layout, {0, f.NUMNP, plot_file_constant});
    f.write(reals_layout, {0.7, 1.7, 0.0, 0.0, 3.2, 4.8, 0.0});
    f.write(shape_layout, {0.0, 1.0, 0, 1});
    for (const ShapeEntry& e : nodes_entries) {
      f.write(counts_layout, {1, e.f, e.v});
      f.write(counts_layout, {e.values[0], e.values[1], e.values[2], e.values[3], e.values[4]});
    }
    for (const ShapeEntry& e : list_entries) {
      // An entry of ITYPE 2 is written with the code 3, not 2.
      f.write(counts_layout, {3, e.f, e.v});
      f.write(counts_layout, {e.M});
      write_numbers(f, e.numbers);
    }
    // Follows the last entry, and is written even when there are no entries.
    f.write(integers_layout, {0, 0, 0});
    f.item(1);
    f.write(axis_layout, {1, IUNIT, 5.0, 3.8});
    if (IUNIT == 3) write_label_block(f, label);
    f.item(1);
    f.write(axis_layout, {2, IUNIT, 5.0, 2.2});
    // The second label is a copy of the first.
    if (IUNIT == 3) write_label_block(f, label);
    f.item(3);
    f.write(legend_layout, {1, 5.0, 5.4});
    f.item(5);
    f.record(scale_text);
    f.free_text(" DEFORMED SHAPE ");
    write_step_and_title(f, s, title, false);
    f.item(6);
    f.write(reals_layout, {0.0, 0.0, 7.0, 7.0});
    f.end_block();
  }
}

}  // namespace kolv::plots
