#pragma once
// One run of the reference program in a temporary working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "reference/ringcalc.hpp"
#include "temp_folder.hpp"

namespace kolv::test {

struct RingcalcRun : ::testing::Test {
  void SetUp() override { project.enter(); }
  // Runs the program; returns its exit status, with its error output in err.
  int run() {
    err.str("");
    return ringcalc_main(err);
  }
  std::string file(const std::string& name) const { return TempProject::read(project.work() / name); }
  std::filesystem::path path(const std::string& name) const { return project.work() / name; }

  TempProject project;
  std::ostringstream err;
};

}  // namespace kolv::test
