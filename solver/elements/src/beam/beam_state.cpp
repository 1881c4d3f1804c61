// The byte image of the beam state record and its passage through the element-state files.

#include "solver/beam_state.hpp"

#include <bit>
#include <cstring>

namespace kolv {

std::array<std::byte, beam_state_bytes> pack(const BSTATE& state) {
  return std::bit_cast<std::array<std::byte, beam_state_bytes>>(state);
}

void unpack(std::span<const std::byte, beam_state_bytes> bytes, BSTATE& state) {
  std::memcpy(&state, bytes.data(), beam_state_bytes);
}

void write_state_record(RecordFile& file, const BSTATE& state) {
  file.write(std::as_bytes(std::span<const BSTATE, 1>(&state, 1)));
}

bool read_state_record(RecordFile& file, BSTATE& state) {
  return file.read(std::as_writable_bytes(std::span<BSTATE, 1>(&state, 1)));
}

}  // namespace kolv
