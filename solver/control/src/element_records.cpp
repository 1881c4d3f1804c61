// The byte images of the element records and their passage through "T9.TMP".

#include "solver/element_records.hpp"

#include <bit>
#include <cstring>

namespace kolv {

namespace {

// Turns each element record into a byte array of exactly its own size and back, and passes that
// array through a RecordFile. Nothing is converted field by field, so the bytes keep the machine's
// own layout. The reader must ask for the record kinds in the order in which they were written.
template <class Record>
std::array<std::byte, sizeof(Record)> image_of(const Record& r) {
  return std::bit_cast<std::array<std::byte, sizeof(Record)>>(r);
}

template <class Record>
void record_of(std::span<const std::byte, sizeof(Record)> bytes, Record& r) {
  std::memcpy(&r, bytes.data(), sizeof(Record));
}

template <class Record>
bool read_image(RecordFile& file, Record& r) {
  std::array<std::byte, sizeof(Record)> bytes{};
  // A failed read returns before the copy, so r keeps its former contents.
  if (!file.read(bytes)) return false;
  record_of<Record>(bytes, r);
  return true;
}

}  // namespace

// The sizes are checked at compile time: if the constant differs from the record's sizeof, the
// returned array type does not convert.
std::array<std::byte, continuum_record_bytes> pack(const ContinuumRecord& r) { return image_of(r); }
std::array<std::byte, beam_record_bytes> pack(const BeamRecord& r) { return image_of(r); }
std::array<std::byte, truss_record_bytes> pack(const TrussRecord& r) { return image_of(r); }

void unpack(std::span<const std::byte, continuum_record_bytes> bytes, ContinuumRecord& r) { record_of(bytes, r); }
void unpack(std::span<const std::byte, beam_record_bytes> bytes, BeamRecord& r) { record_of(bytes, r); }
void unpack(std::span<const std::byte, truss_record_bytes> bytes, TrussRecord& r) { record_of(bytes, r); }

void write_element_record(RecordFile& file, const ContinuumRecord& r) { file.write(pack(r)); }
void write_element_record(RecordFile& file, const BeamRecord& r) { file.write(pack(r)); }
void write_element_record(RecordFile& file, const TrussRecord& r) { file.write(pack(r)); }

bool read_element_record(RecordFile& file, ContinuumRecord& r) { return read_image(file, r); }
bool read_element_record(RecordFile& file, BeamRecord& r) { return read_image(file, r); }
bool read_element_record(RecordFile& file, TrussRecord& r) { return read_image(file, r); }

}  // namespace kolv
