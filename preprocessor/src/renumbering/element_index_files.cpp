// "INDEX.DAT" and "TAPE91.TMP": the node slots of every element, written at the end of the first
// pass and read back by the numbering step (which may run after the element table was released).

#include <array>
#include <cstdlib>
#include <string>

#include "deck/deck_records.hpp"
#include "kolv/card_reading.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/free_format.hpp"
#include "kolv/text_reader.hpp"
#include "kolv/text_writer.hpp"
#include "preprocessor/node_renumbering.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv {

namespace {

// The card group of element e, for messages.
const char* element_group(const Preprocessor& p, std::int64_t e) {
  if (e <= p.main.NCONT) return "5.4";
  return e <= p.main.NCONT + p.NBEAM ? "6.5" : "7.5";
}

[[noreturn]] void slot_error(Preprocessor& p, std::int64_t e, const char* what, long long value, long long first,
                             long long last) {
  deck::error(p, element_group(p, e),
              deck::free_text({" Element", static_cast<long long>(e), what, value, "is outside", first, "to", last}));
}

void read_record(Preprocessor& p, TextReader& in, std::span<int> values) {
  const ReadResult r = read_free(in, values);
  if (!r) read_error(p.frame, in, in.source_name(), r);
}

// An embedded truss lists the nodes of its host elements, each followed by the truss's own end
// node: with a host at end I the slots are its eight nodes and I, with a host at end J the next
// eight slots its nodes and then J; a plain end adds just its node. Slots not overwritten keep
// what was read.
void expand_embedded_truss(Preprocessor& p, ElementNodes& elements, std::int64_t e) {
  const auto s = elements.of(e);
  const std::int32_t A = s[0];
  const std::int32_t B = s[1];
  const std::int32_t HI = s[4];
  const std::int32_t HJ = s[5];
  for (const std::int32_t host : {HI, HJ}) {
    if (host != 0 && (host < 1 || host > p.main.NCONT)) slot_error(p, e, "host element", host, 1, p.main.NCONT);
  }
  std::size_t next = 1;
  if (HI != 0) {
    const auto h = elements.of(HI).first(element_slots);
    std::copy(h.begin(), h.end(), s.begin());
    s[element_slots] = A;
    next = element_slots + 1;
  } else {
    s[0] = A;
  }
  if (HJ != 0) {
    const auto h = elements.of(HJ).first(element_slots);
    std::copy(h.begin(), h.end(), s.begin() + static_cast<std::ptrdiff_t>(next));
    s[next + element_slots] = B;
  } else {
    s[next] = B;
  }
}

}  // namespace

void WRINDX(Preprocessor& p) {
  static const Format record("(9(1X,I6),I5)");
  const bool quadratic = p.q == 1;
  // Unit 9 starts again from its first record; its integers are read back whatever their width.
  TextWriter& index = p.files.index;
  index.open(p.frame.files, map_file_name("INDEX.DAT"), WriteMode::read_back);
  TextWriter midside;
  if (quadratic) midside.open(p.frame.files, map_file_name("TAPE91.TMP"), WriteMode::read_back);

  const std::int64_t NEL = p.ranges.total();
  for (std::int64_t e = 1; e <= NEL; ++e) {
    const long long n = e;
    const int kind = p.element_kind(e);
    const auto v = [&p, e](int k) { return p.element_value(e, k); };
    if (kind < 1) {
      index.write(record, {-n, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    } else if (kind == element_kinds::continuum && quadratic) {
      index.write(record, {n, v(1), v(2), v(3), v(4), 0, 0, 0, 0, v(9)});
      midside.write(record, {n, v(5), v(6), v(7), v(8)});
    } else if (kind == element_kinds::continuum) {
      index.write(record, {n, v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9)});
    } else if (kind == element_kinds::beam) {
      index.write(record, {n, v(1), v(2), v(2), v(1), 0, 0, 0, 0, v(3)});
    } else {
      index.write(record, {n, v(1), v(2), v(2), v(1), v(5), v(6), 0, 0, v(3)});
    }
  }
  index.close();
  if (quadratic) midside.close();
}

ElementNodes RDINDX(Preprocessor& p, std::int64_t NTOT) {
  const std::int64_t NEL = p.ranges.total();
  const std::int64_t NCONT = p.main.NCONT;
  const bool quadratic = p.q == 1;
  const bool embedded = p.embedded_truss_flag != 0;
  ElementNodes elements(embedded ? embedded_truss_slots : element_slots, NEL);

  TextReader index(p.frame.files, map_file_name("INDEX.DAT"));
  TextReader midside;
  if (quadratic) midside.open(p.frame.files, map_file_name("TAPE91.TMP"));
  std::array<int, 1 + element_slots> values{};
  std::array<int, 5> midside_values{};
  for (std::int64_t i = 1; i <= NEL; ++i) {
    read_record(p, index, values);
    const long long n = values[0];
    const long long e = std::llabs(n);
    if (e < 1 || e > NEL) slot_error(p, i, "number", n, 1, NEL);
    std::copy(values.begin() + 1, values.end(), elements.of(e).begin());
    if (n > 0 && quadratic && i <= NCONT) {
      read_record(p, midside, midside_values);
      const long long f = midside_values[0];
      if (f < 1 || f > NEL) slot_error(p, i, "number", f, 1, NEL);
      std::copy(midside_values.begin() + 1, midside_values.end(), elements.of(f).begin() + 4);
    }
    if (embedded && i > NCONT + p.NBEAM && n > 0) expand_embedded_truss(p, elements, e);
  }

  // Every node a slot names must be one of the model's nodes.
  for (std::int64_t e = 1; e <= NEL; ++e) {
    for (const std::int32_t node : elements.of(e)) {
      if (node < 0 || node > NTOT) slot_error(p, e, "node", node, 0, NTOT);
    }
  }
  return elements;
}

}  // namespace kolv
