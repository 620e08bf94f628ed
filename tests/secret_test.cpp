#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "process.hpp"
#include "transcripts.hpp"

namespace {

bool stack_is_randomised() {
  std::ifstream setting("/proc/sys/kernel/randomize_va_space");
  int level = 0;
  return setting >> level && level > 0;
}

// Every number of the range comes up, and about as often as any other:
// Pearson's statistic stays below 68, which a fair draw with 14 degrees of
// freedom exceeds in fewer than one run in 10^8.
TEST(Secret, EveryNumberComesUpAboutEquallyOften) {
  if (!stack_is_randomised()) {
    GTEST_SKIP() << "address randomisation is off on this machine";
  }
  constexpr int runs = 1500;
  std::array<int, 16> seen{};
  for (int i = 0; i < runs; ++i) {
    const int secret = learn_secret(launch{{game_path()}, false});
    ASSERT_GE(secret, 1);
    ASSERT_LE(secret, 15);
    ++seen[static_cast<std::size_t>(secret)];
  }
  constexpr double expected = runs / 15.0;
  double statistic = 0;
  for (int number = 1; number <= 15; ++number) {
    EXPECT_GT(seen[static_cast<std::size_t>(number)], 0) << number << " never came up";
    const double off = seen[static_cast<std::size_t>(number)] - expected;
    statistic += off * off / expected;
  }
  EXPECT_LT(statistic, 68.0);
}

}  // namespace
