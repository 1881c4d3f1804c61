// The program's registry of element packages: every kind has its pass and its output writers, so
// that the element pass and the stress and history output can call them without asking.

#include <gtest/gtest.h>

#include "solver/element_registry.hpp"

TEST(ElementRegistry, EveryKindHasItsPackageAndWriters) {
  const kolv::ElementPackages packages = kolv::element_packages();
  for (int kind : {1, 2, 3, -1, -2, -3}) {
    SCOPED_TRACE(kind);
    ASSERT_NE(packages.of_kind(kind), nullptr);
    EXPECT_TRUE(*packages.of_kind(kind));
    ASSERT_NE(packages.block_of_kind(kind), nullptr);
    EXPECT_TRUE(*packages.block_of_kind(kind));
    ASSERT_NE(packages.history_of_kind(kind), nullptr);
    EXPECT_TRUE(*packages.history_of_kind(kind));
  }
  EXPECT_EQ(packages.of_kind(4), nullptr);
  EXPECT_EQ(packages.of_kind(0), nullptr);
  EXPECT_TRUE(packages.edge_loads);
  EXPECT_TRUE(packages.continuum_plastic);
  EXPECT_TRUE(packages.beam_plastic);
}
