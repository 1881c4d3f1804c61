/*
 * Checks that a text writer puts the right bytes in a file, remembers its latest records and
 * reports failures as file errors. Each test writes in a temporary folder and reads the whole file
 * back once the writer has been closed, either by a call or by leaving its scope. That order
 * matters because records wait in a buffer first. The tests of remembered records ask the writer
 * itself instead, so they need no file content.
 */
#include "kolv/text_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kolv/errors.hpp"
#include "temp_folder.hpp"

namespace kolv {
namespace {

class TextWriterTest : public ::testing::Test {
 protected:
  std::filesystem::path file(const char* name) const { return folder_.work() / name; }
  static std::string read(const std::filesystem::path& path) { return test::TempProject::read(path); }

 private:
  test::TempProject folder_;
};

TEST_F(TextWriterTest, WritesRecordsEndingInLineFeeds) {
  const std::filesystem::path path = file("OUT.DAT");
  TextWriter out(path);
  out.record("abc");
  // The slash ends a record, so this one call writes two, "  7" and "x", and the count below is 1
  // + 2 + 1 = 4.
  out.write(Format("(I3,/,A)"), {7, "x"});
  out.write_free({1, "y"});
  out.close();
  EXPECT_EQ(read(path), "abc\n  7\nx\n 1 y\n");
  EXPECT_EQ(out.records_written(), 4u);
  EXPECT_FALSE(out.is_open());
}

TEST_F(TextWriterTest, ReadBackModeAppliesToFormattedWrites) {
  const std::filesystem::path path = file("KVQ7DT.DAT");
  {
    TextWriter out(path, WriteMode::read_back);
    // 123456 needs six digits and I5 has five columns; in this mode the value is still written in
    // full after a blank, and 0.5 gets nine digits instead of five.
    out.write(Format("(I5,E12.5)"), {123456, 0.5f});
  }
  EXPECT_EQ(read(path), " 123456 0.500000000E+00\n");
}

TEST_F(TextWriterTest, ReplacesOrAppends) {
  const std::filesystem::path path = file("LOG.DAT");
  test::TempProject::write(path, "old\n");
  {
    // The third argument keeps the old content; the second block leaves it out and the file is
    // replaced.
    TextWriter out(path, WriteMode::layout, true);
    out.record("added");
  }
  EXPECT_EQ(read(path), "old\nadded\n");
  {
    TextWriter out(path);
    out.record("new");
  }
  EXPECT_EQ(read(path), "new\n");
}

TEST_F(TextWriterTest, KeepsTheLastRecordsOldestFirst) {
  TextWriter out(file("MESSAGE.TMP"));
  const std::size_t total = TextWriter::kept_records + 4;
  for (std::size_t i = 1; i <= total; ++i) out.record("line " + std::to_string(i));

  const std::vector<std::string> three = out.last_records(3);
  EXPECT_EQ(three, (std::vector<std::string>{"line 18", "line 19", "line 20"}));
  const std::vector<std::string> all = out.last_records(100);
  ASSERT_EQ(all.size(), TextWriter::kept_records);
  // With 16 records kept out of 20, the oldest left is 20 - 16 + 1 = 5.
  EXPECT_EQ(all.front(), "line 5");
  EXPECT_EQ(all.back(), "line 20");
  EXPECT_EQ(out.records_written(), total);
}

// Records are written to the file in large batches; the last ones are there whichever side of a
// batch they fell, before and after a flush and after the file is closed.
TEST_F(TextWriterTest, KeepsTheLastRecordsAcrossBatchesAndAfterClosing) {
  TextWriter out(file("MESSAGE.TMP"));
  const std::string filler(1000, 'x');
  const auto expect_last = [&out](std::size_t last) {
    const std::vector<std::string> all = out.last_records(100);
    ASSERT_EQ(all.size(), TextWriter::kept_records);
    for (std::size_t k = 0; k < all.size(); ++k) {
      // For last = 200 and 16 kept records this expects "record 185" to "record 200".
      EXPECT_EQ(all[k], "record " + std::to_string(last - TextWriter::kept_records + 1 + k));
    }
  };
  std::size_t n = 0;
  for (; n < 200; ++n) out.record("record " + std::to_string(n + 1));
  expect_last(n);
  // Every second record is filler, 100 x 1001 bytes in all; the 20 plain records that follow push
  // the filler out of the 16 remembered ones.
  for (; n < 400; ++n) out.record(n % 2 == 0 ? filler : "record " + std::to_string(n + 1));  // past 64 KiB
  for (; n < 405; ++n) out.record("record " + std::to_string(n + 1));
  for (; n < 420; ++n) out.record("record " + std::to_string(n + 1));
  expect_last(n);
  out.flush();
  expect_last(n);
  out.record("record " + std::to_string(++n));
  expect_last(n);
  out.close();
  expect_last(n);
}

TEST_F(TextWriterTest, MovedWriterGoesOnWritingTheSameFile) {
  const std::filesystem::path path = file("T.DAT");
  TextWriter first(path);
  first.record("1");
  TextWriter second(std::move(first));
  second.record("2");
  TextWriter third;
  // Move assignment into a writer without a file must carry over the count and the remembered
  // records too.
  third = std::move(second);
  third.record("3");
  EXPECT_EQ(third.records_written(), 3u);
  EXPECT_EQ(third.last_records(3), (std::vector<std::string>{"1", "2", "3"}));
  third.close();
  EXPECT_EQ(read(path), "1\n2\n3\n");
}

TEST_F(TextWriterTest, UnopenableFileIsAFileErrorNamingThePath) {
  const std::filesystem::path path = file("NO_SUCH_FOLDER") / "OUT.DAT";
  try {
    TextWriter out(path);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), path);
  }
  TextWriter closed;
  EXPECT_THROW(closed.record("x"), FileError);
}

TEST_F(TextWriterTest, FailedWriteIsReportedWhereItHappens) {
  // This Linux device opens normally but fails each write as if the disk were full.
  const std::filesystem::path full("/dev/full");
  if (!std::filesystem::exists(full)) GTEST_SKIP() << "no /dev/full";
  // A short record waits in the buffer: its loss shows when the file is closed.
  TextWriter out(full);
  out.record("x");
  EXPECT_THROW(out.close(), FileError);
  // A record larger than the buffer goes out at once and fails there.
  TextWriter big(full);
  EXPECT_THROW(big.record(std::string(100000, 'x')), FileError);
  EXPECT_THROW(big.flush(), FileError);
}

}  // namespace
}  // namespace kolv
