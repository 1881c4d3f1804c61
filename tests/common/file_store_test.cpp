// Files held in a store behave as the same files on disk, for the in-process runs of the programs.
#include "kolv/file_store.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>

#include "kolv/errors.hpp"
#include "kolv/record_file.hpp"
#include "kolv/status_files.hpp"
#include "kolv/text_reader.hpp"
#include "kolv/text_writer.hpp"
#include "temp_folder.hpp"

namespace kolv {
namespace {

// Binary mode keeps line ends untranslated, so the comparisons below are byte for byte. A file
// that cannot be opened gives an empty string, not an error.
std::string disk_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileStore, TextFilesAreWrittenAppendedAndReadBackAsOnDisk) {
  test::TempProject folder;
  FileStore store;
  const auto path = folder.root() / "T6.DAT";
  // A null store sends the calls to the disk. Both passes use the same path, so one text lands on
  // disk and one in memory, ready to be compared.
  for (FileStore* where : {static_cast<FileStore*>(nullptr), &store}) {
    TextWriter out(where, path);
    out.write(Format("(I5,F8.2)"), {7, 1.5});
    out.close();
    // The last argument appends: without it the second writer would replace the line that the
    // first one left.
    TextWriter more(where, path, WriteMode::layout, true);
    more.record("second");
    more.close();
  }
  EXPECT_EQ(store.text(path), disk_text(path));
  EXPECT_EQ(store.text(path), "    7    1.50\nsecond\n");

  TextReader in(&store, path);
  std::string line;
  ASSERT_TRUE(in.read_card(line));
  EXPECT_EQ(line.size(), card_columns);
  // read_card returned the record padded to card_columns. Stepping back lets read_line take the
  // same record again, now at its written length.
  in.backspace();
  ASSERT_TRUE(in.read_line(line));
  EXPECT_EQ(line, "    7    1.50");
  EXPECT_THROW(TextReader(&store, folder.root() / "missing"), FileError);

  write_single_integer("MERVA.DAT", 1, &store);
  EXPECT_EQ(read_single_integer("MERVA.DAT", &store), 1);
  EXPECT_FALSE(std::filesystem::exists("MERVA.DAT"));
}

TEST(FileStore, RecordFilesGiveTheSameBytesAndRecordsAsOnDisk) {
  test::TempProject folder;
  FileStore store;
  const auto path = folder.root() / "BW.TMP";
  const auto record = [](std::int32_t tag) { return std::array<std::int32_t, 2>{tag, -tag}; };
  for (FileStore* where : {static_cast<FileStore*>(nullptr), &store}) {
    SCOPED_TRACE(where == nullptr ? "disk" : "store");
    RecordFile file;
    // Records are 12 bytes long but each write below supplies two 4-byte integers, so the last 4
    // bytes must come out as zero: record 2 reads back as 2, -2, 0.
    file.open(where, path, 12, true);
    for (std::int32_t tag = 1; tag <= 3; ++tag) {
      const auto r = record(tag);
      file.write_values<std::int32_t>(r);
    }
    const auto sixth = record(6);
    file.write_record(6, std::as_bytes(std::span(sixth)));  // a gap of zero records
    std::array<std::int32_t, 3> got{};
    ASSERT_TRUE(file.read_record(2, std::as_writable_bytes(std::span(got))));
    EXPECT_EQ(got, (std::array<std::int32_t, 3>{2, -2, 0}));
    // Reading beyond the last record fails and must not extend the file, so the count stays at 6.
    EXPECT_FALSE(file.read_record(7, std::as_writable_bytes(std::span(got))));
    EXPECT_EQ(file.record_count(), 6U);
    file.rewind();
    ASSERT_TRUE(file.read_values<std::int32_t>(got));
    EXPECT_EQ(got[0], 1);
    // Record 1 was just read, so stepping back makes the next write replace it. Truncating after
    // that write drops records 2 to 6 and leaves one.
    file.backspace();
    const auto ninth = record(9);
    file.write_values<std::int32_t>(ninth);
    file.truncate();
    EXPECT_EQ(file.record_count(), 1U);
    file.close();
  }
  EXPECT_EQ(store.text(path), disk_text(path));
  RecordFile removed;
  removed.open(&store, path, 12, false);
  removed.close(true);
  EXPECT_FALSE(store.exists(path));
}

}  // namespace
}  // namespace kolv
