#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "driver.hpp"
#include "process.hpp"
#include "transcripts.hpp"

namespace {

// The secrets of games whose stacks lie 16 bytes apart: pinned, and moved by
// padding the environment, so that each game has a seed of its own, the same
// in every run of the suite. The sample is fixed; the bounds are sized as if
// the generator were fair chance. Over 11,500 fair draws each number comes up
// 620 to 922 times but for odds of 2.2e-7 in all (exact binomial tails, split
// evenly over the 30 ends). They are sized to catch a number with a chance of
// 3/32 or more, 45/32 of the fair 1/15, as 1 and 2 have from
// (rand() & 31) % 15 + 1: it stays at or below 922 with odds of 1.8e-7. On the
// low side a chance of 0.044 or less is caught as surely. A quarter of one in
// a million leaves room for glibc's draws from seeds 16 apart, whose counts
// spread some 2% more than chance would. A number that never comes up, and
// any value outside 1 to 15, fail at once.
constexpr int launches = 11500;
constexpr int fewest = 620;
constexpr int most = 922;
// Games started together, so that the test takes seconds rather than tens.
constexpr int side_by_side = 8;

TEST(Secret, EveryNumberComesUpAboutEquallyOften) {
  if (!stack_can_be_pinned()) {
    GTEST_SKIP() << "address randomisation cannot be turned off here (personality is refused)";
  }
  std::array<int, 16> seen{};
  int faulty = 0;
  std::string first_fault;
  // A fault the first games show, the rest would only repeat.
  for (int first = 0; first < launches && !HasFailure(); first += side_by_side) {
    std::vector<child> games;
    for (int k = first; k < std::min(first + side_by_side, launches); ++k) {
      start_options how = native_runner().how;
      how.stack_shift = 16 * static_cast<std::size_t>(k);
      games.push_back(start(how));
      send(games.back().to_child, every_guess);
    }
    for (child& c : games) {
      const std::string output = read_to_end(c);
      const known_secret secret = secret_from(output, finish(c), "\n");
      if (secret.number == 0 && faulty++ == 0) {
        first_fault = secret.failure;
      }
      ++seen[static_cast<std::size_t>(secret.number)];
    }
  }
  if (HasFailure()) {
    return;
  }
  EXPECT_EQ(faulty, 0) << "games with no secret from 1 to 15; the first: " << first_fault;
  for (int number = 1; number <= 15; ++number) {
    const int count = seen[static_cast<std::size_t>(number)];
    EXPECT_GE(count, fewest) << number << " came up too seldom";
    EXPECT_LE(count, most) << number << " came up too often";
  }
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
