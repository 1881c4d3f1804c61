// Card group 5.5 in the second pass: edge tractions given for all elements of a material or for
// single elements and element ranges become one row per element, sorted by element number, listed
// in "ELSUR.DAT", and every element with rows gets the position of its first row.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "deck/deck_records.hpp"
#include "driver/second_pass_steps.hpp"
#include "kolv/dialog.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"

namespace kolv {

namespace {

constexpr int edge_traction_stop_code = 501;

// The continuum elements of each material, in the order of their cards.
using MaterialIndex = std::map<int, std::vector<int>>;

MaterialIndex index_materials(Preprocessor& p) {
  MaterialIndex index;
  for (int i = 1; i <= p.numbers.NC; ++i) {
    const std::int32_t e = p.element_order(i);
    index[p.element_value(e, 9)].push_back(e);
  }
  return index;
}

// The rows in the order they are made, in the edge-traction table: stored as long as the table
// has room, only counted beyond it, so that a count above the limit can still be reported. Each
// stored row keeps the deck record of the record it was made from (0: none).
class RowMaker {
 public:
  explicit RowMaker(std::span<float> table) : table_(table) {}

  void add(float element, const EdgeTractionRecord& record, std::size_t deck_record = 0) {
    ++count_;
    if (count_ > edge_traction_row_room) return;
    origins_.push_back(deck_record);
    float* row = &part_entry(table_, edge_traction_row_values * (count_ - 1) + 1, "edge tractions");
    row[0] = element;
    std::copy(record.begin() + 1, record.end(), row + 1);
    row[7] = 0.0F;
  }
  // Rows beyond the room of the table, counted only.
  bool full() const { return count_ >= edge_traction_row_room; }
  void count_more(std::size_t n) { count_ += static_cast<long long>(n); }
  long long count() const { return count_; }
  std::vector<std::size_t>& origins() { return origins_; }

 private:
  std::span<float> table_;
  std::vector<std::size_t> origins_;
  long long count_ = 0;
};

// MEST for the materials first to last: a row for every element of each material, materials in
// ascending order.
void MEST(RowMaker& rows, const MaterialIndex& index, long long first, long long last,
          const EdgeTractionRecord& record, std::size_t deck_record) {
  const auto start =
      static_cast<int>(std::clamp<long long>(first, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  for (auto it = index.lower_bound(start); it != index.end() && it->first <= last; ++it) {
    if (rows.full()) {
      rows.count_more(it->second.size());
      continue;
    }
    for (const int e : it->second) rows.add(static_cast<float>(e), record, deck_record);
  }
}

void rows_by_material(Preprocessor& p, RowMaker& rows, std::span<const EdgeTractionRecord> records,
                      std::span<const std::size_t> deck_records) {
  const MaterialIndex index = index_materials(p);
  long long previous = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::size_t origin = i < deck_records.size() ? deck_records[i] : 0;
    const long long v = whole_number(records[i][0]);
    const long long material = std::llabs(v);
    if (i > 0 && v < 0) {
      MEST(rows, index, previous + 1, material, records[i], origin);
    } else {
      MEST(rows, index, material, material, records[i], origin);
    }
    previous = material;
  }
}

void rows_by_element(Preprocessor& p, RowMaker& rows, std::span<const EdgeTractionRecord> records,
                     std::span<const std::size_t> deck_records) {
  // An element of a row must be a continuum element number, which the first-row index has room for.
  const long long last_element = p.continuum_capacity();
  long long previous = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const EdgeTractionRecord& record = records[i];
    const std::size_t origin = i < deck_records.size() ? deck_records[i] : 0;
    deck::errors_from_record(p, origin);
    if (i == 0) {
      const float element = std::fabs(record[0]);
      previous = whole_number(element);
      deck::require_in_range(p, "5.5.2.1", "Edge-load element", previous, 1, last_element);
      rows.add(element, record, origin);
      continue;
    }
    const long long v = whole_number(record[0]);
    const long long element = std::llabs(v);
    if (v < 0) {
      if (element > previous) deck::require_in_range(p, "5.5.2.1", "Edge-load element", element, 1, last_element);
      for (long long e = previous + 1; e <= element; ++e) rows.add(static_cast<float>(e), record, origin);
    } else {
      deck::require_in_range(p, "5.5.2.1", "Edge-load element", v, 1, last_element);
      rows.add(static_cast<float>(v), record, origin);
    }
    previous = element;
  }
  deck::errors_from_record(p, 0);
}

// The message names the record that made row 3001 (when the table holds its origin).
[[noreturn]] void too_many_rows(Preprocessor& p, long long count, const std::vector<std::size_t>& origins) {
  static const Format detail("(' NUMEST = ',I5,' is above 3000 ')");
  // A count beyond five digits is written in full, not as asterisks.
  const std::string text = count <= 99999 ? format_records(detail, std::initializer_list<FormatItem>{count}).front()
                                          : " NUMEST = " + std::to_string(count) + " is above 3000 ";
  const auto first_beyond = static_cast<std::size_t>(edge_traction_row_limit);
  deck::errors_from_record(p, first_beyond < origins.size() ? origins[first_beyond] : 0);
  const std::vector<std::string> lines = {std::string(header_52), " ERROR IN CARD GROUP 5.5 ", text};
  input_error_lines(p.frame, lines, lines.size(), edge_traction_stop_code);
}

int element_of(std::span<const float> table, std::size_t row) {
  return whole_number(table[row * edge_traction_row_values]);
}

// Orders the rows by element number, the rows of one element in the order they were made, and
// puts the sorted rows into both edge-traction partitions; the rows' deck records follow them.
void sort_rows(Preprocessor& p, int count, std::vector<std::size_t>& origins) {
  const std::span<float> table = p.arrays.partition(RealPartition::edge_tractions);
  const std::span<float> sorted = p.arrays.partition(RealPartition::sorted_edge_tractions);
  std::vector<std::size_t> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [table](std::size_t a, std::size_t b) { return element_of(table, a) < element_of(table, b); });
  const auto width = static_cast<std::size_t>(edge_traction_row_values);
  for (std::size_t r = 0; r < order.size(); ++r) {
    std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(order[r] * width), width,
                sorted.begin() + static_cast<std::ptrdiff_t>(r * width));
  }
  std::copy_n(sorted.begin(), order.size() * width, table.begin());
  std::vector<std::size_t> sorted_origins(order.size(), 0);
  for (std::size_t r = 0; r < order.size() && order[r] < origins.size(); ++r) sorted_origins[r] = origins[order[r]];
  origins = std::move(sorted_origins);
}

// The deck record of sorted row r (from 1), 0 when it has none.
std::size_t origin_of(const std::vector<std::size_t>& origins, int r) {
  const auto k = static_cast<std::size_t>(r - 1);
  return k < origins.size() ? origins[k] : 0;
}

// The first-row index of every element with rows, and at most four rows an element.
void index_first_rows(Preprocessor& p, int count, const std::vector<std::size_t>& origins) {
  int run = 0;
  for (int r = 1; r <= count; ++r) {
    const int element = whole_number(sorted_edge_traction(p, r, 1));
    if (r == 1 || element != whole_number(sorted_edge_traction(p, r - 1, 1))) {
      p.first_row(element) = static_cast<float>(r);
      run = 0;
    }
    if (++run > edge_rows_per_element) {
      deck::errors_from_record(p, origin_of(origins, r));
      deck::error(p, "5.5.2.1",
                  deck::free_text({" Element", element, "has more than", edge_rows_per_element, "edge-load rows"}));
    }
  }
}

// Every row must name an edge of its element: 1 to 4, and 1 to 3 on a triangle (no corner 4).
void check_edges(Preprocessor& p, int count, const std::vector<std::size_t>& origins) {
  for (int r = 1; r <= count; ++r) {
    const int element = whole_number(sorted_edge_traction(p, r, 1));
    const float KP = sorted_edge_traction(p, r, 2);
    const bool triangle = p.element_value(element, 4) == 0;
    const float edge = std::trunc(KP);
    if (edge >= 1.0F && edge <= (triangle ? 3.0F : 4.0F)) continue;
    deck::errors_from_record(p, origin_of(origins, r));
    deck::error(p, "5.5", deck::free_text({" Element", element, "edge", short_real(KP),
                                           triangle ? "is not 1 to 3 (a triangle)" : "is not 1 to 4"}));
  }
}

void write_edge_traction_listing(Preprocessor& p, int count) {
  static const Format heading(
      "('   Element Surface Traction   ',/,'   NEL KP KH KD     a0           a1           a2          ')");
  static const Format row("(I6,3(1X,I2),1X,3(1X,E12.5))");
  TextWriter out(p.frame.files, map_file_name("ELSUR.DAT"));
  out.write(heading, {});
  for (int r = 1; r <= count; ++r) {
    const auto value = [&p, r](int k) { return sorted_edge_traction(p, r, k); };
    out.write(row, {whole_number(value(1)), whole_number(value(2)), whole_number(value(3)), whole_number(value(4)),
                    value(5), value(6), value(7)});
  }
  out.close();
}

}  // namespace

void build_edge_tractions(Preprocessor& p, const std::vector<EdgeTractionRecord>& records, int by_material,
                          std::span<const std::size_t> deck_records) {
  p.NUMEST = 0;
  if (records.empty()) return;
  const auto material_records =
      static_cast<std::size_t>(std::clamp<long long>(by_material, 0, static_cast<long long>(records.size())));
  const std::span<const EdgeTractionRecord> all(records);
  RowMaker rows(p.arrays.partition(RealPartition::edge_tractions));
  const std::span<const std::size_t> material_origins = deck_records.first(std::min(material_records, deck_records.size()));
  rows_by_material(p, rows, all.first(material_records), material_origins);
  rows_by_element(p, rows, all.subspan(material_records), deck_records.subspan(material_origins.size()));

  if (rows.count() > edge_traction_row_limit) {
    p.NUMEST = static_cast<int>(std::min<long long>(rows.count(), std::numeric_limits<int>::max()));
    too_many_rows(p, rows.count(), rows.origins());
  }
  const auto count = static_cast<int>(rows.count());
  p.NUMEST = count;
  sort_rows(p, count, rows.origins());
  index_first_rows(p, count, rows.origins());
  check_edges(p, count, rows.origins());
  deck::errors_from_record(p, 0);
  write_edge_traction_listing(p, count);
}

}  // namespace kolv
