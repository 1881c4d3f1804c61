// The numbering step at the end of the first pass: COMPBW with SETUP and OPTNUM, their console
// lines, the neighbour file "BW.TMP" and the two band-width files.

#include "preprocessor/node_renumbering.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/status_files.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv {

namespace {

constexpr std::uint8_t flag_unused = 255;

// A record for the console and, at debug level 1 or more, for the trace file.
void tell(Preprocessor& p, const Format& format, std::initializer_list<FormatItem> items) {
  for (const std::string& line : format_records(format, items)) p.frame.console.line(line);
  DebugSettings& d = p.frame.debug;
  if (d.level >= 1 && d.trace.is_open()) d.trace.write(format, items);
}

void tell_free(Preprocessor& p, std::initializer_list<FormatItem> items) {
  p.frame.console.line(free_format_record(items));
  DebugSettings& d = p.frame.debug;
  if (d.level >= 1 && d.trace.is_open()) d.trace.write_free(items);
}

// How many slots of element e join the neighbour lists: eight for a continuum element, all slots
// for an embedded truss, the two end nodes otherwise; none for an inactive element.
std::vector<std::uint8_t> slot_counts(Preprocessor& p, const ElementNodes& elements) {
  const std::int64_t NEL = elements.elements();
  const std::int64_t first_truss = p.main.NCONT + p.NBEAM + 1;
  std::vector<std::uint8_t> counts(static_cast<std::size_t>(NEL), 0);
  for (std::int64_t e = 1; e <= NEL; ++e) {
    std::uint8_t K = 0;
    if (p.element_kind(e) >= 1) {
      if (p.element_kind(e) == element_kinds::continuum) {
        K = element_slots;
      } else if (e >= first_truss && p.embedded_truss_flag != 0) {
        K = static_cast<std::uint8_t>(elements.MAXN);
      } else {
        K = 2;
      }
    }
    counts[static_cast<std::size_t>(e - 1)] = K;
  }
  return counts;
}

// A node with more neighbours than a record of "BW.TMP" holds.
[[noreturn]] void too_many_neighbours(Preprocessor& p, const NeighbourLists& lists) {
  const std::vector<std::string> lines = {
      std::string(header_50_preprocessor), " THERE ARE TOO MANY NEIGHBOURS OF A NODE",
      deck::free_text({" Node", lists.crowded_node, "has", lists.DEG(lists.crowded_node), "neighbours; at most",
                       neighbour_capacity, "are allowed"})};
  input_error_lines(p.frame, lines, lines.size(), 100);
}

// "BW.TMP": record n holds the neighbours of node n in its first DEG(n) places, the rest 0.
void write_neighbour_file(Preprocessor& p, const NeighbourLists& lists) {
  RecordFile& file = p.files.neighbours;
  file.rewind();
  std::array<std::int32_t, neighbour_capacity> record{};
  for (std::int64_t n = 1; n <= lists.NTOT; ++n) {
    const auto neighbours = lists.of(n);
    std::fill(std::copy(neighbours.begin(), neighbours.end(), record.begin()), record.end(), 0);
    file.write_values<std::int32_t>(record);
  }
}

}  // namespace

void WRITE_LABEL(Preprocessor& p, int which, int value) {
  write_single_integer(config_file(which == 1 ? "MERVA_L1.DAT" : "MERVA_L2.DAT"), value, p.frame.files);
}

NeighbourSetup SETUP(Preprocessor& p, const ElementNodes& elements, std::int64_t NTOT) {
  static const Format sizes("(' SETUP:     ',/,' NODE     = ',I13,/,' NSUR     = ',I13)");
  static const Format solution("(' NSOL     = ',I13,/,' NTOTL    = ',I13,/,' MTOTL    = ',I13,/,' NODFREE  = ',I13)");
  deck::checkpoint(p, 9.41F);
  const std::vector<std::uint8_t> counts = slot_counts(p, elements);
  deck::checkpoint(p, 9.42F);

  NeighbourSetup s;
  s.lists = build_neighbour_lists(elements, counts, NTOT);
  if (s.lists.crowded_node != 0) too_many_neighbours(p, s.lists);
  write_neighbour_file(p, s.lists);
  deck::checkpoint(p, 9.43F);

  // A node without neighbours takes no equation.
  for (std::int64_t n = 1; n <= NTOT; ++n) {
    if (s.lists.DEG(n) == 0) p.node_flag(n) = flag_unused;
    if (p.node_flag(n) != flag_unused) ++s.NODFREE;
  }
  s.NSUR = s.lists.NSUR;
  tell(p, sizes, {static_cast<long long>(NTOT), static_cast<long long>(s.NSUR)});
  const std::int64_t NTOTL = NTOT * s.NSUR;
  if (p.MTOTL < NTOTL) {
    s.NSOL = 1;
    s.NSUR = 1;
  }
  tell(p, solution,
       {s.NSOL, static_cast<long long>(NTOTL), static_cast<long long>(p.MTOTL), static_cast<long long>(s.NODFREE)});
  deck::checkpoint(p, 9.44F);
  return s;
}

void OPTNUM(Preprocessor& p, const NeighbourSetup& s) {
  deck::checkpoint(p, 9.61F);
  const std::int32_t MAXDIFF = s.lists.MAXDIFF;
  p.renumbering_flag = 0;
  p.frame.console.line(std::string(39, ' '));
  tell_free(p, {"MAX. NODE NUMBER DIFFERENCE (BEFORE) = ", MAXDIFF + 1});
  WRITE_LABEL(p, 1, MAXDIFF + 1);
  deck::checkpoint(p, 9.62F);

  const auto nodes = static_cast<std::size_t>(s.lists.NTOT) + 1;
  if (p.arrays.node_flags.size() < nodes) throw std::out_of_range("node flags: fewer than the nodes of the search");
  const auto flags = std::span<const std::uint8_t>(p.arrays.node_flags).first(nodes);
  NodeNumbering numbering = search_node_numbering(s.lists, flags, MAXDIFF, s.NODFREE);
  deck::checkpoint(p, 9.63F);

  std::vector<std::int32_t>& NEW = p.arrays.renumbering;
  if (NEW.size() < numbering.NEW.size()) NEW.resize(numbering.NEW.size(), 0);
  std::copy(numbering.NEW.begin() + 1, numbering.NEW.end(), NEW.begin() + 1);
  p.renumbering_flag = numbering.renumbered ? 1 : 0;

  tell_free(p, {"MAX. NODE NUMBER DIFFERENCE  (AFTER) = ", numbering.best + 1});
  p.frame.console.line(free_format_record(std::initializer_list<FormatItem>{" "}));
  WRITE_LABEL(p, 2, numbering.best + 1);
  deck::checkpoint(p, 9.64F);
}

void COMPBW(Preprocessor& p) {
  deck::checkpoint(p, 9.31F);
  // The node codes, the integer work array and the element table are allocated again, full size,
  // for the second pass; releasing them here lowers the largest memory need of the run.
  if (p.IDMAL == 0) {
    ALLOCATABLE_A& a = p.arrays;
    a.node_codes = {};
    deck::checkpoint(p, 9.32F);
    a.integer_work = {};
    deck::checkpoint(p, 9.33F);
    a.element_table = {};
    deck::checkpoint(p, 9.34F);
  }
  deck::checkpoint(p, 9.35F);
  const std::int64_t NTOT = static_cast<std::int64_t>(p.main.NUMNP) + p.main.NMID;
  deck::checkpoint(p, 9.36F);
  deck::checkpoint(p, 9.37F);
  NeighbourSetup setup;
  {
    const ElementNodes elements = RDINDX(p, NTOT);
    deck::checkpoint(p, 9.38F);
    setup = SETUP(p, elements, NTOT);
    deck::checkpoint(p, 9.51F);
  }
  deck::checkpoint(p, 9.52F);
  deck::checkpoint(p, 9.53F);
  if (p.MTOTL < NTOT * setup.NSUR + 1) {
    const std::vector<std::string> lines = {std::string(header_50_preprocessor), " THERE ARE TOO MANY NODES "};
    input_error_lines(p.frame, lines, lines.size(), 100);
  }
  OPTNUM(p, setup);
}

}  // namespace kolv
