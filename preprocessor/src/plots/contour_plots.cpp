// The contour plot (plot type 6) and the stress-state plot (plot type 7) of "..\Plot2d.dat",
// written by PLOTC: the reader echoes a stress-state request in the record sequence of a contour
// request with the contour kind 29.

#include <array>
#include <string>
#include <vector>

#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"
#include "plots/plot_writers.hpp"

namespace kolv::plots {

namespace {

// A contour kind NCTS: its title, whether the title is formatted (followed by the bracketed stress
// label when the unit card said 4), whether its second label for IUNIT 4 is the stress label (else
// one blank), and whether the compression legend is written.
struct ContourKind {
  // Ends in a blank, because PLOTC joins the stress label straight onto a formatted title.
  const char* title;
  bool formatted;
  bool legend;
};

constexpr int first_contour_kind = 2;
constexpr int stress_state_kind = 29;
// The place in the table is the contour kind: entry 0 is NCTS 2 and entry 27 is NCTS 29. An entry
// put in between would shift the later kinds and part stress_state_kind from its title.
constexpr std::array<ContourKind, 28> contour_kinds = {{
    {"Contours of Normal XX Stress ", true, true},
    {"Contours of Normal YY Stress ", true, true},
    {"Contours of Normal ZZ Stress ", true, true},
    {"Contours of Shear XY Stress ", true, false},
    {"Contours of Shear YZ Stress ", true, false},
    {"Contours of Shear XZ Stress ", true, false},
    {"Contours of Mean Pressure ", true, true},
    {"Contours of Fluid Pressure ", true, true},
    {"Contours of Normal XX Total Stress ", true, true},
    {"Contours of Normal YY Total Stress ", true, true},
    {"Contours of Normal ZZ Total Stress ", true, false},
    {"Contours of Total Mean Pressure ", true, true},
    {"Contours of Deviatoric Stress ", true, true},
    {"Contours of Normal XX Strain ", false, true},
    {"Contours of Normal YY Strain ", false, true},
    {"Contours of Normal ZZ Strain ", false, true},
    {"Contours of Shear XY Strain ", false, false},
    {"Contours of Shear YZ Strain ", false, false},
    {"Contours of Shear XZ Strain ", false, false},
    {"Contours of Volumetric Strain ", false, true},
    {"Contours of Octahedral Shear Strain ", false, false},
    {"Contours of Octahedral Shear Stress ", true, false},
    {"Contours of Safety Factor ", false, false},
    {"Contours of Yield Flag ", false, false},
    {"Contours of Major Principal Stress ", true, true},
    {"Contours of Intermediate Principal Stress ", true, true},
    {"Contours of Minor Principal Stress ", true, true},
    {"Stress State on P-Q and Octahedral Plane ", false, true},
}};

const ContourKind* kind_of(int NCTS) {
  // NCTS 29 gives 27, the last entry; NCTS 1 gives -1 and NCTS 30 gives 28, and both return null.
  const int i = NCTS - first_contour_kind;
  return i >= 0 && i < static_cast<int>(contour_kinds.size()) ? &contour_kinds[static_cast<std::size_t>(i)] : nullptr;
}

constexpr RequestGroups contour_groups = {"11.7.1", "11.7.2", "11.7.3-1", "11.7.3-3", "11.7.4"};

}  // namespace

// Reads the whole request first, in the order of its cards, and then writes one block for each
// output step from the same values. The reads must keep their order, since each takes the next
// input of the deck. An unknown NCTS is reported only while a block is being written, so the cards
// after 11.7.5 are still read before that.
void PLOTC(PlotFile& f) {
  Preprocessor& p = f.p;
  const Title title = read_title(f, contour_groups.title);
  std::array<UnitLabel, 2> labels;
  const int IUNIT_read = read_unit_card(f, contour_groups, labels);
  // The value as read is kept apart, because 4 becomes 3 below while the title still has to know
  // that the card said 4.
  int IUNIT = IUNIT_read;
  Steps steps = read_steps(f, contour_groups.steps);
  CKSTEP(steps.values, f.output_interval, f.NSTEP);
  const int NCTS = deck::read_integer(p, "11.7.5");
  float R1 = 0.0F;
  int I2 = 0;
  int I3 = 0;
  int I4 = 0;
  float R5 = 0.0F;
  float R6 = 0.0F;
  deck::read(p, "11.7.6", {&R1, &I2, &I3, &I4, &R5, &R6});
  const ContourKind* kind = kind_of(NCTS);
  // Unit 4 is written as unit 3 with labels chosen here, so the tests for 3 further down cover
  // both. For an unknown kind the second label stays as read_unit_card left it.
  if (IUNIT == 4) {
    if (kind != nullptr) labels[1] = kind->formatted ? UnitLabel{7, f.labels.plain_stress} : UnitLabel{1, " "};
    IUNIT = 3;
  }
  // A positive count announces element ranges, a negative one a list of that many elements.
  const int n = deck::read_integer(p, "11.7.7");
  const std::vector<ElementRange> ranges = read_element_ranges(f, n, "11.7.8");
  // Widened before the sign is turned, since the lowest int has no positive counterpart in int. A
  // count of -5 reads five element numbers.
  const std::vector<int> elements = n < 0 ? read_integers(f, -static_cast<long long>(n), "11.7.7") : std::vector<int>{};
  const int N = deck::read_integer(p, "11.7.9");
  const std::vector<int> numbers = N > 0 ? read_integers(f, N, "11.7.9") : std::vector<int>{};

  // Without steps nothing is written, and an unknown NCTS goes unreported.
  for (const float s : steps.values) {
    f.begin_block();
    f.write(header_layout, {2, IUNIT, s, steps.factor, 1, 2});
    f.free_text(" CONTOURING CONTINUUM DATA    ");
    // The kind is written with 10 added, so NCTS 2 becomes 12 and the stress state 29 becomes 39;
    // the sum is formed as long long and cannot overflow.
    f.write(counts_layout, {NCTS + 10LL, f.NUMNP, f.NCONT, f.r, f.r, f.r * f.r, plot_file_constant});
    f.write(reals_layout, {0.3, 1.1, 0.0, 0.0, 4.2, 5.5, 0.0});
    f.write(settings_layout, {0.0, N, 0, 0, 0.2, 0.4});
    // Only the stress-state request has this extra label, which must stand between the settings
    // and the element list. Units 1 and 2 and the default have fixed texts, each after its own
    // item number, while unit 3 takes the second label.
    if (NCTS == stress_state_kind) {
      switch (IUNIT) {
        case 1:
          f.item(5);
          f.record("(psi)");
          break;
        case 2:
          f.item(8);
          f.record("(Kg/cm2)");
          break;
        case 3:
          write_label_block(f, labels[1]);
          break;
        default:
          f.item(12);
          f.record("(StressUnit)");
          break;
      }
    }
    if (n < 0) {
      // The list form is marked by a 2 and its count is written as positive: n = -5 gives 2 and 5,
      // followed by the five numbers.
      f.write(counts_layout, {2, -static_cast<long long>(n)});
      write_numbers(f, elements);
    } else {
      write_element_range_block(f, n, ranges);
    }
    if (N > 0) write_numbers(f, numbers);
    f.free_record({R1, I2, I3, I4, R5, R6});
    f.item(1);
    f.write(axis_layout, {1, IUNIT, 5.0, 0.9});
    if (IUNIT == 3) write_label_block(f, labels[0]);
    // The null test is needed here, because an unknown kind is not turned away until further down.
    if (kind != nullptr && kind->legend) {
      f.item(5);
      f.write(reals_layout, {2.2, 2.8});
      f.free_text("   ");
      f.free_text("COMPRESSION");
      f.free_text("(POSITIVE)");
    }
    f.item(9);
    f.write(reals_layout, {5.05, 2.0});
    f.item(5);
    f.record(I4 != 0 ? "       .00      6.00          " : scale_text);
    // Below this point kind is used without a test, so input_error_lines must not return.
    if (kind == nullptr) {
      const std::vector<std::string> lines = {std::string(header_50_preprocessor),
                                              deck::free_text({" NCTS = ", NCTS, " IS NOT AVAILABLE "}),
                                              " PLEASE CHECK CARD GROUP 11.7.5   "};
      input_error_lines(p.frame, lines, 3, 100);
    }
    if (kind->formatted) {
      // The label is added only when the card said 4; a card that said 3 gets the bare title
      // although IUNIT is 3 in both cases.
      f.record(std::string(kind->title) + (IUNIT_read == 4 ? f.labels.stress : std::string()));
    } else {
      f.free_text(kind->title);
    }
    write_step_and_title(f, s, title, true);
    f.item(6);
    f.write(reals_layout, {0.0, 0.0, 7.0, 7.0});
    f.end_block();
  }
}

}  // namespace kolv::plots
