// Chapter 5 of the checked deck: continuum elements, their materials and edge-traction records.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "deck/chapters.hpp"
#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"
#include "preprocessor/midside_nodes.hpp"
#include "preprocessor/thin_elements.hpp"

namespace kolv {

namespace {

// Reads card 5.4 number i, counted from 1, and files it under its element number e, so cards may
// come in an order other than the numbers'. A card with NEL = -7 fills row 7 and gets a negative
// kind, which marks it inactive.
void element_card(Preprocessor& p, int i) {
  int NEL = 0;
  std::array<int, 9> values{};
  float thickness = 0.0F;
  float density = 0.0F;
  deck::read(p, "5.4", {&NEL, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6],
                        &values[7], &values[8], &thickness, &density});
  // Widened before the sign change, since negating the smallest int would overflow. NEL = 0 gives
  // e = 0, which the range check stops before e indexes a table.
  const long long e = NEL < 0 ? -static_cast<long long>(NEL) : NEL;
  deck::require_in_range(p, "5.4", "Continuum element number", e, 1, p.continuum_capacity());
  // Corner nodes I1 to I3, I4 (0 for a triangle), mid-side nodes M5 to M8 (0: none; made here when
  // the elements are quadratic) and the material MATC.
  const long long nodes = p.main.NUMNP;
  for (int k = 1; k <= 8; ++k) {
    if (p.q == 1 && k >= 5) continue;
    const std::string name = "Element " + std::to_string(NEL) + (k <= 4 ? ": corner node" : ": mid-side node");
    deck::require_in_range(p, "5.4", name, values[static_cast<std::size_t>(k - 1)], k <= 3 ? 1 : 0, nodes);
  }
  deck::require_in_range(p, "5.4", "MATC", values[8], 1, material_rows);

  for (int k = 1; k <= 9; ++k) p.element_value(e, k) = values[static_cast<std::size_t>(k - 1)];
  p.THIC(e) = thickness;
  p.DEN(e) = density;
  p.element_kind(e) = NEL > 0 ? element_kinds::continuum : -element_kinds::continuum;
  p.element_order(i) = static_cast<std::int32_t>(e);
  p.numbers.CMAX = std::max<int>(p.numbers.CMAX, static_cast<int>(e));
  p.numbers.note_card(e, "5.4", p.files.deck.record_number());
  // Runs before the mid-side values are cleared below, so the row still holds what the card gave.
  if (p.main.pass == 0) check_joint_card(p, e, density);

  if (p.main.pass == 0 && p.q == 1) {
    for (int k = 5; k <= 8; ++k) p.element_value(e, k) = 0;
    // An element with a negative DEN gets no mid-side nodes here and keeps the zeros just set.
    if (density >= 0.0F) create_midside_nodes(p, e, i == 1);
  } else if (p.main.pass != 0 && density < 0.0F) {
    thin_element(p, e);
  }
}

void edge_traction_records(Preprocessor& p) {
  deck::checkpoint(p, 5.03F);
  int by_material = 0;
  deck::read(p, "5.5.1", {&p.NUMEST, &by_material});
  std::vector<EdgeTractionRecord> records;
  std::vector<std::size_t> deck_records;
  for (int i = 0; i < p.NUMEST; ++i) {
    EdgeTractionRecord record{};
    deck::read_reals(p, "5.5.2.1", record);
    records.push_back(record);
    // Kept in step with records: entry i is the deck record number of traction row i.
    deck_records.push_back(p.files.deck.record_number());
  }
  // The first pass reads them only to pass over them.
  if (p.main.pass != 0) build_edge_tractions(p, records, by_material, deck_records);
}

}  // namespace

void read_continuum_elements(Preprocessor& p) {
  const int count = deck::read_integer(p, "5.1");
  p.main.NCONT = count;
  p.numbers.NC = count;
  // A count of 0 ends the chapter here, so no material, element or traction card is read. A
  // negative count goes on and is stopped at the latest by the range check against 0 below.
  if (count == 0) return;
  deck::checkpoint(p, 5.0F);
  if (deck::count_limits_apply(p) && count > element_limit) {
    deck::checkpoint(p, 5.01F);
    const std::vector<std::string> lines = {
        std::string(header_52), " ERROR IN CARD GROUP 5.1",
        " Max. total number of elements is limited to " + std::to_string(element_limit) + " ",
        " NCONT = " + std::to_string(count)};
    input_error_lines(p.frame, lines, lines.size(), 100);
  }
  deck::agree_with_dimensions(p, "5.1", "NCONT", count, p.dims.NCONT);
  deck::require_in_range(p, "5.1", "NCONT", count, 0, p.order_capacity());

  Controls& c = p.controls;
  deck::read(p, "5.2.1", {&c.KTYPE, &c.element_value_2, &c.INCOMP});
  deck::read(p, "5.2.2", {&c.NKOTYP, &c.water_level});
  p.materials.continuum_count = MATDATA(p, c.NLOPT, p.materials.CMAT, MaterialMode::continuum);
  deck::checkpoint(p, 5.02F);

  // Starts at 1 because i also indexes element_order, whose element 0 is not used.
  for (int i = 1; i <= count; ++i) element_card(p, i);
  edge_traction_records(p);
}

}  // namespace kolv
