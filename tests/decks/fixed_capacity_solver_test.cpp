// The fixed-capacity solver (fixed array capacities, out-of-core band solution) against the release
// solver on the decks of the other end-to-end files, which instantiate this test with their own
// cases: both end alike and write the same bytes into every result file. The test run names the
// fixed-capacity solver in KOLV_FIXED_CAPACITY_SOLVER; without it each case is skipped.
#include <gtest/gtest.h>

#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace kolv::test {
namespace {

TEST_P(FixedCapacitySolver, WritesTheSameResultFilesAsTheReleaseSolver) {
  const std::string fixed = fixed_capacity_solver();
  if (fixed.empty()) GTEST_SKIP() << "KOLV_FIXED_CAPACITY_SOLVER is not set: no fixed-capacity solver to compare with";
  const FixedCapacityCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(c.prepare(*this));
  const SolverRuns runs = expect_same_solver_results(project, KOLV_SOLVER_EXE, fixed, c.exit_status);
  if (c.check) c.check(runs);
}

}  // namespace
}  // namespace kolv::test

#endif
