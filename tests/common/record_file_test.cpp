#include "kolv/record_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/file_store.hpp"
#include "temp_folder.hpp"

namespace kolv {
namespace {

// Records of four integers; the first holds a tag that tells the records apart.
using Record = std::array<std::int32_t, 4>;
constexpr std::size_t record_bytes = sizeof(Record);

Record make_record(std::int32_t tag) { return {tag, tag * 10, -tag, 7}; }

void put(RecordFile& file, std::int32_t tag) {
  const Record r = make_record(tag);
  file.write_values(std::span<const std::int32_t>(r));
}

// The tag of the record read next, or -1 at the end of the file.
std::int32_t next_tag(RecordFile& file) {
  Record r{};
  if (!file.read_values(std::span<std::int32_t>(r))) return -1;
  EXPECT_EQ(r, make_record(r[0]));
  return r[0];
}

std::int32_t tag_of_record(RecordFile& file, std::size_t number) {
  Record r{};
  if (!file.read_record(number, std::as_writable_bytes(std::span<std::int32_t>(r)))) return -1;
  return r[0];
}

std::vector<unsigned char> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecordFileTest : public ::testing::Test {
 protected:
  std::filesystem::path scratch(const char* name) const { return folder_.root() / name; }
  test::TempProject folder_;
};

TEST_F(RecordFileTest, SequentialWriteReadBackspaceTruncateRewind) {
  RecordFile file;
  file.open(scratch("T9.TMP"), record_bytes, true);
  file.backspace();  // no effect at the first record
  EXPECT_EQ(file.position(), 0U);
  for (std::int32_t tag = 1; tag <= 5; ++tag) put(file, tag);
  EXPECT_EQ(file.position(), 5U);
  EXPECT_EQ(file.record_count(), 5U);

  // Reading straight after writing: at the end there is nothing more.
  EXPECT_EQ(next_tag(file), -1);
  EXPECT_EQ(file.position(), 5U);
  file.backspace();
  EXPECT_EQ(next_tag(file), 5);

  file.rewind();
  EXPECT_EQ(next_tag(file), 1);
  EXPECT_EQ(next_tag(file), 2);
  // Writing straight after reading replaces the third record in place.
  put(file, 33);
  EXPECT_EQ(next_tag(file), 4);
  file.backspace();
  file.backspace();
  EXPECT_EQ(next_tag(file), 33);

  // Cut behind the third record: records 4 and 5 are gone.
  file.truncate();
  EXPECT_EQ(file.record_count(), 3U);
  EXPECT_EQ(next_tag(file), -1);
  put(file, 6);
  EXPECT_EQ(file.record_count(), 4U);

  file.rewind();
  std::vector<std::int32_t> tags;
  for (std::int32_t tag = next_tag(file); tag != -1; tag = next_tag(file)) tags.push_back(tag);
  EXPECT_EQ(tags, (std::vector<std::int32_t>{1, 2, 33, 6}));
  file.close();
  EXPECT_EQ(std::filesystem::file_size(scratch("T9.TMP")), 4 * record_bytes);
}

TEST_F(RecordFileTest, DirectAccessOutOfOrderWithAGap) {
  RecordFile file;
  file.open(scratch("direct.tmp"), record_bytes, true);
  file.write_record(3, std::as_bytes(std::span<const std::int32_t>(make_record(3))));
  file.write_record(1, std::as_bytes(std::span<const std::int32_t>(make_record(1))));
  EXPECT_EQ(file.position(), 1U);
  EXPECT_EQ(file.record_count(), 3U);

  EXPECT_EQ(tag_of_record(file, 3), 3);
  Record gap{1, 1, 1, 1};
  ASSERT_TRUE(file.read_record(2, std::as_writable_bytes(std::span<std::int32_t>(gap))));
  EXPECT_EQ(gap, (Record{0, 0, 0, 0}));
  EXPECT_EQ(file.position(), 2U);

  // Beyond the end: false, and the position stays where it was.
  EXPECT_EQ(tag_of_record(file, 4), -1);
  EXPECT_EQ(tag_of_record(file, 40), -1);
  EXPECT_EQ(file.position(), 2U);
  EXPECT_EQ(next_tag(file), 3);

  EXPECT_EQ(tag_of_record(file, 1), 1);
  EXPECT_THROW(file.write_record(0, {}), std::out_of_range);
}

// A run of records written or read in one transfer is the same as the records one by one, on the
// file system and in a store; a run reaching beyond the end reads false, a part record is refused.
TEST_F(RecordFileTest, RunsOfRecordsMatchSingleRecords) {
  FileStore store;
  for (FileStore* where : {static_cast<FileStore*>(nullptr), &store}) {
    SCOPED_TRACE(where == nullptr ? "file" : "store");
    RecordFile runs;
    RecordFile singles;
    runs.open(where, scratch("runs.tmp"), record_bytes, true);
    singles.open(where, scratch("singles.tmp"), record_bytes, true);
    std::vector<std::int32_t> block;
    for (std::int32_t tag = 2; tag <= 6; ++tag) {
      const Record r = make_record(tag);
      block.insert(block.end(), r.begin(), r.end());
      singles.write_record(static_cast<std::size_t>(tag), std::as_bytes(std::span<const std::int32_t>(r)));
    }
    singles.write_record(1, std::as_bytes(std::span<const std::int32_t>(make_record(1))));
    runs.write_records(2, std::as_bytes(std::span<const std::int32_t>(block)));
    runs.write_record(1, std::as_bytes(std::span<const std::int32_t>(make_record(1))));
    EXPECT_EQ(runs.record_count(), 6U);
    for (std::size_t n = 1; n <= 6; ++n) EXPECT_EQ(tag_of_record(runs, n), static_cast<std::int32_t>(n));

    std::vector<std::int32_t> back(3 * 4);
    ASSERT_TRUE(singles.read_records(3, std::as_writable_bytes(std::span<std::int32_t>(back))));
    EXPECT_EQ(singles.position(), 5U);
    EXPECT_EQ(std::vector<std::int32_t>(back.begin(), back.begin() + 4), (std::vector<std::int32_t>{3, 30, -3, 7}));
    EXPECT_EQ(std::vector<std::int32_t>(back.end() - 4, back.end()), (std::vector<std::int32_t>{5, 50, -5, 7}));
    EXPECT_FALSE(singles.read_records(5, std::as_writable_bytes(std::span<std::int32_t>(back))));
    std::vector<std::int32_t> part(6);
    EXPECT_THROW(singles.read_records(1, std::as_writable_bytes(std::span<std::int32_t>(part))), std::length_error);
    EXPECT_THROW(singles.write_records(1, std::as_bytes(std::span<const std::int32_t>(part))), std::length_error);
    EXPECT_THROW(singles.write_records(0, std::as_bytes(std::span<const std::int32_t>(block))), std::out_of_range);
    if (where == nullptr) {
      EXPECT_EQ(file_bytes(scratch("runs.tmp")), file_bytes(scratch("singles.tmp")));
    }
  }
}

TEST_F(RecordFileTest, MixedAccessOverManyRecordsKeepsEveryRecord) {
  // Enough records that every stdio buffer is crossed many times while reads and writes alternate.
  constexpr std::size_t count = 3000;
  constexpr std::size_t length = 700;
  const auto record_of = [](std::size_t number, std::size_t generation) {
    std::vector<std::uint32_t> r(length / sizeof(std::uint32_t));
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<std::uint32_t>(number * 1000 + i + generation);
    return r;
  };
  RecordFile file;
  file.open(scratch("T10.TMP"), length, true);
  for (std::size_t n = 1; n <= count; ++n) file.write_values(std::span<const std::uint32_t>(record_of(n, 0)));

  // Every seventh record is rewritten right after reading its predecessor in sequence.
  file.rewind();
  std::vector<std::uint32_t> r(length / sizeof(std::uint32_t));
  for (std::size_t n = 1; n <= count; ++n) {
    if (n % 7 == 0) {
      file.write_values(std::span<const std::uint32_t>(record_of(n, 1)));
    } else {
      ASSERT_TRUE(file.read_values(std::span<std::uint32_t>(r)));
      ASSERT_EQ(r, record_of(n, 0)) << "record " << n;
    }
  }
  // Direct reads from the back to the front, each followed by a write of another record.
  for (std::size_t n = count; n >= 5; n -= 5) {
    ASSERT_TRUE(file.read_record(n, std::as_writable_bytes(std::span<std::uint32_t>(r))));
    ASSERT_EQ(r, record_of(n, n % 7 == 0 ? 1 : 0)) << "record " << n;
    if (n > 5) file.write_record(n - 1, std::as_bytes(std::span<const std::uint32_t>(record_of(n - 1, 2))));
  }
  file.rewind();
  for (std::size_t n = 1; n <= count; ++n) {
    const std::size_t generation = n % 5 == 4 && n >= 9 ? 2 : (n % 7 == 0 ? 1 : 0);
    ASSERT_TRUE(file.read_values(std::span<std::uint32_t>(r)));
    ASSERT_EQ(r, record_of(n, generation)) << "record " << n;
  }
  EXPECT_FALSE(file.read_values(std::span<std::uint32_t>(r)));
  EXPECT_EQ(file.record_count(), count);
}

TEST_F(RecordFileTest, ShortRecordIsPaddedWithZeroBytesAndLongRecordIsRefused) {
  RecordFile file;
  file.open(scratch("short.tmp"), 8, true);
  const std::array<std::byte, 3> abc{std::byte{'a'}, std::byte{'b'}, std::byte{'c'}};
  file.write(abc);
  const std::array<std::byte, 9> too_long{};
  EXPECT_THROW(file.write(too_long), std::length_error);
  EXPECT_EQ(file.position(), 1U);
  file.close();
  EXPECT_EQ(file_bytes(scratch("short.tmp")),
            (std::vector<unsigned char>{'a', 'b', 'c', 0, 0, 0, 0, 0}));

  // A read of less than a record takes its head and moves on by a whole record.
  file.open(scratch("short.tmp"), 4, false);
  std::array<std::byte, 2> head{};
  ASSERT_TRUE(file.read(head));
  EXPECT_EQ(head[1], std::byte{'b'});
  EXPECT_EQ(file.position(), 1U);
  std::array<std::byte, 4> second{std::byte{1}, std::byte{1}, std::byte{1}, std::byte{1}};
  ASSERT_TRUE(file.read(second));
  EXPECT_EQ(second, (std::array<std::byte, 4>{}));
}

TEST_F(RecordFileTest, OpenKeepsOrReplacesAndCloseCanDelete) {
  const auto path = scratch("T11.TMP");
  RecordFile file;
  file.open(path, record_bytes, false);  // created when missing
  put(file, 1);
  put(file, 2);
  file.close();
  EXPECT_TRUE(std::filesystem::exists(path));

  file.open(path, record_bytes, false);
  EXPECT_EQ(file.record_count(), 2U);
  EXPECT_EQ(next_tag(file), 1);
  file.close();

  file.open(path, record_bytes, true);
  EXPECT_EQ(file.record_count(), 0U);
  put(file, 3);
  RecordFile moved = std::move(file);
  EXPECT_FALSE(file.is_open());
  moved.close(true);
  EXPECT_FALSE(moved.is_open());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RecordFileTest, OpenFailureNamesThePath) {
  const auto path = scratch("no-such-folder") / "T9.TMP";
  RecordFile file;
  try {
    file.open(path, record_bytes, true);
    FAIL() << "open did not throw";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), path);
    EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
  }
  EXPECT_FALSE(file.is_open());
}


// The two places a record file can live: a file on disk and a file of a store.
enum class Place { disk, store };

class RecordFilePlaceTest : public ::testing::TestWithParam<Place> {
 protected:
  FileStore* store() { return GetParam() == Place::store ? &store_ : nullptr; }
  // The file's bytes after it is closed.
  std::vector<unsigned char> bytes(const std::filesystem::path& path) const {
    if (GetParam() == Place::disk) return file_bytes(path);
    const std::string text = store_.text(path);
    return {text.begin(), text.end()};
  }
  test::TempProject folder_;
  FileStore store_;
};

// One sequence of sequential, direct and run transfers, backspaces, a cut and a reopening gives the
// same records, positions and counts wherever the file lives, and the same bytes at the end.
TEST_P(RecordFilePlaceTest, SameSequenceGivesTheSameRecords) {
  const auto path = folder_.root() / "T15.TMP";
  RecordFile file;
  file.open(store(), path, record_bytes, true);
  file.backspace();
  EXPECT_EQ(file.position(), 0U);
  for (std::int32_t tag = 1; tag <= 4; ++tag) put(file, tag);
  EXPECT_EQ(file.position(), 4U);
  EXPECT_EQ(file.record_count(), 4U);
  EXPECT_EQ(next_tag(file), -1);  // at the end; the position stays
  EXPECT_EQ(file.position(), 4U);
  file.backspace();
  EXPECT_EQ(next_tag(file), 4);

  // A write between reads replaces the record in place.
  file.rewind();
  EXPECT_EQ(next_tag(file), 1);
  put(file, 22);
  EXPECT_EQ(file.position(), 2U);
  EXPECT_EQ(next_tag(file), 3);
  file.backspace();
  file.backspace();
  EXPECT_EQ(next_tag(file), 22);

  // The head of a record, then the cut behind it.
  std::array<std::int32_t, 2> head{};
  ASSERT_TRUE(file.read_values(std::span<std::int32_t>(head)));
  EXPECT_EQ(head, (std::array<std::int32_t, 2>{3, 30}));
  file.truncate();
  EXPECT_EQ(file.record_count(), 3U);
  EXPECT_EQ(next_tag(file), -1);

  // Direct access past the end leaves a gap of zero records.
  const Record sixth = make_record(6);
  file.write_record(6, std::as_bytes(std::span<const std::int32_t>(sixth)));
  EXPECT_EQ(file.position(), 6U);
  EXPECT_EQ(file.record_count(), 6U);
  Record gap{1, 1, 1, 1};
  ASSERT_TRUE(file.read_record(5, std::as_writable_bytes(std::span<std::int32_t>(gap))));
  EXPECT_EQ(gap, (Record{0, 0, 0, 0}));
  EXPECT_EQ(tag_of_record(file, 7), -1);
  EXPECT_EQ(file.position(), 5U);

  // Runs of records: a run reaching beyond the end reads false and leaves the position.
  std::array<std::int32_t, 8> two{};
  ASSERT_TRUE(file.read_records(2, std::as_writable_bytes(std::span<std::int32_t>(two))));
  EXPECT_EQ(two[0], 22);
  EXPECT_EQ(two[4], 3);
  EXPECT_EQ(file.position(), 3U);
  std::array<std::int32_t, 12> three{};
  EXPECT_FALSE(file.read_records(5, std::as_writable_bytes(std::span<std::int32_t>(three))));
  EXPECT_EQ(file.position(), 3U);
  std::vector<std::int32_t> run;
  for (std::int32_t tag : {44, 55}) {
    const Record r = make_record(tag);
    run.insert(run.end(), r.begin(), r.end());
  }
  file.write_records(4, std::as_bytes(std::span<const std::int32_t>(run)));
  EXPECT_EQ(file.position(), 5U);
  EXPECT_EQ(next_tag(file), 6);
  file.close();

  // Opened again without replacing, the records are kept.
  file.open(store(), path, record_bytes, false);
  EXPECT_EQ(file.record_count(), 6U);
  std::vector<std::int32_t> tags;
  for (std::int32_t tag = next_tag(file); tag != -1; tag = next_tag(file)) tags.push_back(tag);
  const std::vector<std::int32_t> expected_tags{1, 22, 3, 44, 55, 6};
  EXPECT_EQ(tags, expected_tags);
  file.close();

  std::vector<unsigned char> expected;
  for (std::int32_t tag : expected_tags) {
    const Record r = make_record(tag);
    const auto* first = reinterpret_cast<const unsigned char*>(r.data());
    expected.insert(expected.end(), first, first + record_bytes);
  }
  EXPECT_EQ(bytes(path), expected);

  file.open(store(), path, record_bytes, false);
  file.close(true);
  EXPECT_FALSE(file_exists(store(), path));
}

// A file that is not open refuses every transfer and move.
TEST(RecordFileClosed, OperationsAreRefused) {
  RecordFile file;
  Record r{};
  EXPECT_THROW(file.write_values(std::span<const std::int32_t>(r)), std::logic_error);
  EXPECT_THROW(file.read_values(std::span<std::int32_t>(r)), std::logic_error);
  EXPECT_THROW(file.rewind(), std::logic_error);
  EXPECT_THROW(file.backspace(), std::logic_error);
  EXPECT_THROW(file.record_count(), std::logic_error);
  file.close();  // closing a closed file does nothing
  EXPECT_FALSE(file.is_open());
}

INSTANTIATE_TEST_SUITE_P(BothPlaces, RecordFilePlaceTest, ::testing::Values(Place::disk, Place::store),
                         [](const ::testing::TestParamInfo<Place>& info) {
                           return info.param == Place::disk ? std::string("Disk") : std::string("Store");
                         });

}  // namespace
}  // namespace kolv
