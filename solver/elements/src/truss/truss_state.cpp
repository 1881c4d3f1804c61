// The truss state record: its first-pass values and its passage through the state files.

#include "solver/truss_state.hpp"

#include <bit>

namespace kolv {

TSTATE initial_truss_state(const TrussRecord& r) {
  TSTATE t;
  t.TSIG = -r.STRSI;
  t.TEPS = -r.EPS0;
  t.TLEN = r.XL0;
  t.TKSLIP = r.Kslip;
  return t;
}

void write_state_record(RecordFile& file, const TSTATE& t) {
  file.write(std::bit_cast<std::array<std::byte, truss_state_bytes>>(t));
}

bool read_state_record(RecordFile& file, TSTATE& t) {
  std::array<std::byte, truss_state_bytes> bytes{};
  if (!file.read(bytes)) return false;
  t = std::bit_cast<TSTATE>(bytes);
  return true;
}

}  // namespace kolv
