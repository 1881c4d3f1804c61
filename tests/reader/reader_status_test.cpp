// The reader's status file while it runs and at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "kolv/status_files.hpp"
#include "reader/reader.hpp"
#include "status_sampler.hpp"
#include "temp_folder.hpp"

namespace {

using kolv::test::TempProject;

TEST(ReaderStatus, SaysOneWhileTheReaderRunsAndZeroOnlyAtItsEnd) {
  TempProject project;
  project.copy_example(KOLV_EXAMPLES_DIR);
  project.enter();
  // The status starts at 0, the value expected after a good run, so the 1 in every sample has to
  // be written during the run itself.
  TempProject::write(project.config() / "DKOLV.DAT", " 0\n");
  std::istringstream in;
  kolv::test::StatusSampler out(project.config() / "DKOLV.DAT");
  std::ostringstream err;
  kolv::Console console(in, out, err);
  kolv::Reader r(console);
  EXPECT_EQ(kolv::run_reader_program(r, err), 0) << err.str();
  // std::all_of is true for an empty range, so without this check a run that took no samples would
  // pass the next line.
  ASSERT_FALSE(out.samples().empty());
  EXPECT_TRUE(std::all_of(out.samples().begin(), out.samples().end(), [](int s) { return s == 1; }));
  EXPECT_EQ(kolv::read_single_integer(project.config() / "DKOLV.DAT"), 0);
}

}  // namespace
