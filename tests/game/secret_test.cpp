#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "harness/halving_player.hpp"
#include "harness/process.hpp"
#include "harness/secret_sample.hpp"
#include "harness/secret_spread.hpp"
#include "harness/skip.hpp"
#include "harness/transcripts.hpp"

namespace {

// The secrets of games whose stacks lie 16 bytes apart: pinned, and moved by
// padding the environment, so that each game has a seed of its own, the same
// in every run of the suite.
// Games started together, so that the test takes seconds rather than tens.
constexpr int side_by_side = 8;

TEST(Secret, EveryNumberComesUpAboutEquallyOften) {
  if (!stack_can_be_pinned()) {
    GUESS_SKIP() << stack_not_pinnable;
  }
  std::vector<long long> secrets;
  int faulty = 0;
  std::string first_fault;
  // A fault the first games show, the rest would only repeat.
  for (int first = 0; first < secret_sample && !HasFailure(); first += side_by_side) {
    std::vector<child> games;
    for (int k = first; k < std::min(first + side_by_side, secret_sample); ++k) {
      start_options how = native_runner().how;
      how.stack_shift = 16 * static_cast<std::size_t>(k);
      games.push_back(start(how));
      send(games.back(), every_guess);
    }
    for (child& c : games) {
      const std::string output = read_to_end(c);
      const known_secret secret = secret_from(output, finish(c), "\n");
      if (secret.number == 0 && faulty++ == 0) {
        first_fault = secret.failure;
      }
      secrets.push_back(secret.number);
    }
  }
  if (HasFailure()) {
    return;
  }
  EXPECT_EQ(faulty, 0) << "games with no secret from 1 to 15; the first: " << first_fault;
  expect_even_spread(secrets, "natively");
}

// The stack is the only seed: with it pinned, games a few seconds apart
// choose the same number, which one seeded from the clock would not.
TEST(Secret, DependsOnNothingButTheStack) {
  if (!stack_can_be_pinned()) {
    GUESS_SKIP() << stack_not_pinnable;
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
