#include <gtest/gtest.h>
#include <sys/personality.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <fstream>

#include "process.hpp"
#include "transcripts.hpp"

namespace {

// Off for the whole machine, or for this process and so for the games it
// starts: under setarch -R, a debugger or valgrind.
bool stack_is_randomised() {
  std::ifstream setting("/proc/sys/kernel/randomize_va_space");
  int level = 0;
  return setting >> level && level > 0 && (personality(0xffffffff) & ADDR_NO_RANDOMIZE) == 0;
}

// Every number of the range comes up, and about as often as any other:
// Pearson's statistic stays below 68, which a fair draw with 14 degrees of
// freedom exceeds in fewer than one run in 10^8.
TEST(Secret, EveryNumberComesUpAboutEquallyOften) {
  if (!stack_is_randomised()) {
    GTEST_SKIP() << "address randomisation is off here";
  }
  constexpr int runs = 1500;
  std::array<int, 16> seen{};
  for (int i = 0; i < runs; ++i) {
    const known_secret secret = learn_secret(launch{{game_path()}}, "\n");
    ASSERT_EQ(secret.failure, "");
    ++seen[static_cast<std::size_t>(secret.number)];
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

// The stack is the only seed: with it pinned, games a few seconds apart
// choose the same number, which one seeded from the clock would not.
TEST(Secret, DependsOnNothingButTheStack) {
  if (!stack_can_be_pinned()) {
    GTEST_SKIP() << "address randomisation cannot be turned off here (personality is refused)";
  }
  const known_secret first = learn_secret(native_runner().how, "\n");
  ASSERT_EQ(first.failure, "");
  for (int tick = 1; tick <= 3; ++tick) {
    for (const std::time_t now = std::time(nullptr); std::time(nullptr) == now;) {
      usleep(10000);
    }
    const known_secret later = learn_secret(native_runner().how, "\n");
    ASSERT_EQ(later.failure, "");
    EXPECT_EQ(later.number, first.number) << "after " << tick << " ticks of the clock";
  }
}

}  // namespace
