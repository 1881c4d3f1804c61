// The memory report, the memory probe and its codes, the run-status files of the front end, and a
// work array that cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver_test_support.hpp"
#include "test_packages.hpp"

namespace {

using kolv::solver_test::lines_of;

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

struct TextCase {
  std::int64_t value;
  const char* text;
};

TEST(ByteCountText, BytesKilobytesAndGigabytes) {
  for (const TextCase& c : {TextCase{-1, "(unrepresentable)"}, TextCase{0, "0 bytes"}, TextCase{512, "512 bytes"},
                            TextCase{1023, "1023 bytes"}, TextCase{1024, "1KB"}, TextCase{655360, "640KB"},
                            TextCase{1048575, "1023KB"}, TextCase{1048576, "0.00"},
                            TextCase{1610612736, "1.50"}, TextCase{17179869184, "16.00"}}) {
    std::string expected = c.text;
    expected.resize(30, ' ');
    EXPECT_EQ(kolv::GV_DWW(c.value), expected) << c.value;
  }
}

// A machine of 16 GB with 8 GB free, 16 GB of swap of which 8 GB are free, in an address space of
// 128 TB of which 1 GB is mapped.
kolv::MemoryStatus machine(std::uint64_t available_physical = 8 * GiB, std::uint64_t available_pageable = 16 * GiB) {
  kolv::MemoryStatus m;
  m.load_percent = 50;
  m.total_physical = 16 * GiB;
  m.available_physical = available_physical;
  m.total_pageable = 32 * GiB;
  m.available_pageable = available_pageable;
  m.total_virtual = std::uint64_t{1} << 47;
  m.available_virtual = (std::uint64_t{1} << 47) - GiB;
  return m;
}

class MemoryCheck : public kolv::solver_test::SolverTest {
 protected:
  MemoryCheck() {
    s.ERROR_TMP.open("ERROR.TMP");
    s.TITLES.TITLE80 = "Model title" + std::string(69, ' ');
    use(machine());
  }
  // The machine's figures, and trial blocks that are granted up to the limit without being taken.
  void use(const kolv::MemoryStatus& m) {
    s.memory_probe.status = [m] { return kolv::MemoryStatusResult{m, 0}; };
    s.memory_probe.trial = [this](std::uint64_t bytes, std::uint64_t limit) {
      ++trials;
      limits.push_back(limit);
      return bytes <= limit;
    };
  }
  std::vector<std::string> config_lines(const char* name) {
    return lines_of(kolv::test::TempProject::read(project.config() / name));
  }
  int trials = 0;
  std::vector<std::uint64_t> limits;  // the limit of each trial block
};

TEST_F(MemoryCheck, WithoutTheProbeTheRunIsInCoreWithItsRequirement) {
  kolv::GET_MEMORY_INFO(s, 340, 0, 1);
  EXPECT_EQ(config_lines("Memory.Dat"),
            (std::vector<std::string>{"  Memory In Use (%) ", "50", "  Total Physical Memory (GB) ", "16.00",
                                      "  Available Physical Memory (GB) ", "8.00", "  Total Pageable Memory (GB) ",
                                      "32.00", "  Available Pageable Memory (GB) ", "16.00",
                                      "  Total Virtual Memory (GB) ", "131072.00", "  Available Virtual Memory (GB) ",
                                      "131071.00"}));
  EXPECT_EQ(s.MEMSTAT.figures, (std::array<float, 7>{50, 16, 8, 32, 16, 131072, 131071}));
  // The required memory in units of 10^9 bytes and the seven figures; the fixed-capacity build
  // writes the first three records only.
  std::vector<std::string> title = {"Model title" + std::string(69, ' '), "  IN-CORE SOLUTION " + std::string(61, ' '),
                                    " 1001", " 3.4e-07", " 50", " 16", " 8", " 32", " 16", " 131072", " 131071"};
  if constexpr (kolv::fixed_capacity_build) title.resize(3);
  EXPECT_EQ(config_lines("TITLE.DAT"), title);
  EXPECT_EQ(lines_of(console_text()),
            (std::vector<std::string>{"", " INI. N_TOT   =          340", " INI. R_TOTi  = 0.340000E-06", "",
                                      "Model title" + std::string(59, ' '), "  IN-CORE SOLUTION " + std::string(51, ' '),
                                      "  Masp = 3001", ""}));
  EXPECT_EQ(trials, 0);
}

TEST_F(MemoryCheck, SwitchHoldingZeroIsNoProbe) {
  write_config("MemoryCheck.inp", " 0\n");
  kolv::GET_MEMORY_INFO(s, 340, 0, 1);
  EXPECT_EQ(s.MEMSTAT.MASP, 1001);
  EXPECT_EQ(trials, 0);
}

struct ProbeCase {
  const char* name;
  std::int64_t N_TOT;  // bytes
  std::uint64_t available_physical;
  int TITLE_code;
  const char* label;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class Probe : public MemoryCheck, public ::testing::WithParamInterface<ProbeCase> {};

// The probe finds how much the process can obtain (here up to the free physical memory) and scales
// the free pageable memory by the share the model needs.
TEST_P(Probe, EstimatesTheRequirementAndLabelsTheRun) {
  const ProbeCase& c = GetParam();
  write_config("MemoryCheck.inp", " 1\n");
  use(machine(c.available_physical, 16 * GiB));
  kolv::GET_MEMORY_INFO(s, c.N_TOT, 0, 1);
  EXPECT_EQ(s.MEMSTAT.MASP, c.TITLE_code);
  const std::vector<std::string> title = config_lines("TITLE.DAT");
  EXPECT_EQ(title[1], c.label + std::string(80 - std::string(c.label).size(), ' '));
  EXPECT_EQ(title[2], " " + std::to_string(c.TITLE_code));
  // No block is asked beyond the free physical memory.
  ASSERT_FALSE(limits.empty());
  EXPECT_TRUE(std::all_of(limits.begin(), limits.end(), [&c](std::uint64_t l) { return l == c.available_physical; }));
  EXPECT_NE(console_text().find(" END. G_TOT   ="), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Probe,
    ::testing::Values(
        // 6 GB of the 8.6 obtainable: 16 x 6/8.6 = 11.2 GB, above the free physical 8 GB.
        ProbeCase{"OutOfCoreLabel", 6'000'000'000, 8 * GiB, 1101, "  OUT-OF-CORE SOLUTION "},
        // Without swap the pageable memory is the physical one: 16 x 6/17.2 = 5.6 GB.
        ProbeCase{"InCore", 6'000'000'000, 16 * GiB, 1001, "  IN-CORE SOLUTION "}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST_F(MemoryCheck, ModelBeyondThePageableMemoryIsRefused) {
  write_config("MemoryCheck.inp", " 1\n");
  // 11 GB cannot be had; 8.55 can: 16 x 11/8.55 = 20.6 GB, above the free pageable 16 GB.
  EXPECT_THROW(kolv::GET_MEMORY_INFO(s, 11'000'000'000, 0, 1), kolv::StopError);
  EXPECT_EQ(status(), 1);
  EXPECT_EQ(config_lines("TITLE.DAT")[2], " 6501");
  EXPECT_EQ(config_lines("TITLE.DAT")[1], "  OUT-OF-CORE SOLUTION " + std::string(57, ' '));
  const std::vector<std::string> message = lines_of(message_file());
  ASSERT_EQ(message.size(), 7U);
  const auto line = [](std::string text) { return text.append(60 - text.size(), ' '); };
  EXPECT_EQ(message[0], " 6");
  EXPECT_EQ(message[1], line("  Currently Required  Memory (GB) "));
  EXPECT_EQ(message[2].substr(0, 4), " 20.");
  EXPECT_EQ(message[3], line("  ISSM =  5"));
  EXPECT_EQ(message[4], line("  MASP =  1501"));
  EXPECT_EQ(message[5], line("  NOT ENOUGH RAM / VIRTUAL MEMORY "));
  EXPECT_EQ(message[6], line("  PROGRAM IS STOPED "));
  EXPECT_TRUE(std::all_of(limits.begin(), limits.end(), [](std::uint64_t l) { return l == 8 * GiB; }));
}

TEST_F(MemoryCheck, FailedStatusQueryStopsTheRunWithItsCode) {
  s.memory_probe.status = [] { return kolv::MemoryStatusResult{std::nullopt, 38}; };
  EXPECT_THROW(kolv::GET_MEMORY_INFO(s, 340, 0, 1), kolv::StopError);
  EXPECT_EQ(lines_of(message_file()),
            (std::vector<std::string>{" 1", " Memory status query failed, Error Code =  38" + std::string(15, ' ')}));
}

TEST_F(MemoryCheck, ProgressRecordKeepsTwoDecimalsBelowAHundredPercent) {
  s.progress = kolv::Progress{99.5F, 199, 12.25F};
  kolv::WRITE_LABEL(s, 678, 2);
  EXPECT_EQ(config_lines("KOLVTIME.DAT"), (std::vector<std::string>{"      99.50             199               12.25"}));
  s.progress = kolv::Progress{100.0F, 200, 12.5F};
  kolv::WRITE_LABEL(s, 678, 2);
  EXPECT_EQ(config_lines("KOLVTIME.DAT"), (std::vector<std::string>{"      100.0             200               12.50"}));
  kolv::WRITE_LABEL(s, 678, 3);
  EXPECT_TRUE(console_text().empty());
}

TEST_F(MemoryCheck, WorkArrayThatCannotBeHadStopsTheRunWithTheMemoryMessage) {
  s.SIZES.NEQ = 1 << 30;
  s.SIZES.MBAND = 1 << 30;
  s.layout.N_RB4 = 10;
  s.layout.N_RC8 = 1234567;
  EXPECT_THROW(kolv::allocate_vector_and_band_arrays(s), kolv::StopError);
  EXPECT_EQ(status(), 1);
  EXPECT_EQ(lines_of(message_file()),
            (std::vector<std::string>{" 3", " NOT ENOUGH RAM / VIRTUAL MEMORY " + std::string(27, ' '),
                                      " WORK ARRAY RC OF 1234567 WORDS" + std::string(29, ' '),
                                      " PROGRAM IS STOPED " + std::string(41, ' ')}));
}

// A whole run with the probe switched on and the real trial blocks, on a machine that reports 60 MB
// of free physical memory: the probe obtains one block of 50 MB and no more.
TEST_F(MemoryCheck, RunWithTheProbeSwitchedOn) {
  if constexpr (kolv::fixed_capacity_build) GTEST_SKIP() << "the fixed-capacity build has no memory check";
  write_config("MemoryCheck.inp", " 1\n");
  kolv::MemoryStatus small = machine(60'000'000, 60'000'000);
  s.memory_probe.status = [small] { return kolv::MemoryStatusResult{small, 0}; };
  s.memory_probe.trial = kolv::trial_allocation;
  s.packages = kolv::solver_test::spring_packages();
  s.ERROR_TMP.close();
  write_input(kolv::solver_test::spring_chain().text());
  std::ostringstream err;
  ASSERT_EQ(kolv::run_solver_program(s, err), 0) << err.str() << console_text();
  const std::string console = console_text();
  EXPECT_NE(console.find(" AFT. IERRi   =            0\n"), std::string::npos) << console;
  EXPECT_NE(console.find(" WPM. IERRt   =            1\n WPM. R_ADM   = 0.100000E+00\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(s.MEMSTAT.MASP, 1001);
  EXPECT_EQ(config_lines("TITLE.DAT")[2], " 1001");
}

}  // namespace
