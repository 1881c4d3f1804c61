// The byte image of the continuum state record and its passage through the state files.

#include "solver/continuum_state.hpp"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kolv {

// Maps a 1-based number to a 0-based offset: with n = 3, 3 gives 2, while 0 and 4 throw.
std::size_t CSTATE::index(int i, int n) {
  if (i < 1 || i > n) {
    throw std::out_of_range("state record point " + std::to_string(i) + " not in 1 to " + std::to_string(n));
  }
  return static_cast<std::size_t>(i - 1);
}

std::array<std::byte, continuum_state_bytes> pack(const CSTATE& state) {
  // The cast compiles only while CSTATE is trivially copyable and exactly continuum_state_bytes
  // long.
  return std::bit_cast<std::array<std::byte, continuum_state_bytes>>(state);
}

void unpack(std::span<const std::byte> bytes, CSTATE& state) {
  // Checked before the copy, so a short span leaves state untouched; bytes beyond the record's
  // length are ignored.
  if (bytes.size() < continuum_state_bytes) {
    throw std::length_error("continuum state record of " + std::to_string(bytes.size()) + " bytes");
  }
  std::memcpy(&state, bytes.data(), continuum_state_bytes);
}

void write_state_record(RecordFile& file, const CSTATE& state) { file.write(pack(state)); }

bool read_state_record(RecordFile& file, CSTATE& state) {
  std::array<std::byte, continuum_state_bytes> bytes{};
  // A failed read returns before unpack, so state keeps its former contents.
  if (!file.read(bytes)) return false;
  unpack(bytes, state);
  return true;
}

}  // namespace kolv
