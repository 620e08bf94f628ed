#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cases/halving_player.hpp"
#include "cases/secret_sample.hpp"
#include "cases/secret_spread.hpp"
#include "cases/transcripts.hpp"
#include "harness/process.hpp"
#include "harness/skip.hpp"

namespace {

// The secrets of games whose stacks lie 16 bytes apart: pinned, and moved by
// padding the environment, so that each game has a seed of its own, the same
// in every run of the suite.
// The games are played by several threads at once, each keeping two of its
// own running, so that the test takes seconds rather than tens: as many games
// at once as the test books processors (GUESS_PROCESSORS), in a thread at
// least. They play in rounds, and a fault the first round shows, the rest
// would only repeat; the first is a game a place, so that a fault of every
// game is told a few times rather than a thousand.
constexpr std::size_t running_per_thread = 2;
constexpr int round_size = 1024;

int player_threads() {
  const char* booked = std::getenv("GUESS_PROCESSORS");
  const std::string_view text = booked == nullptr ? "1" : booked;
  int processors = 1;
  std::from_chars(text.data(), text.data() + text.size(), processors);
  return std::max(1, processors / static_cast<int>(running_per_thread));
}

// Plays the games from first, every step'th, before last, keeping a few running
// at once; each game's secret goes to its own place in secrets.
void play_share(int first, int step, int last, std::span<known_secret> secrets) {
  std::deque<std::pair<int, child>> running;
  const auto collect_oldest = [&] {
    auto& [k, game] = running.front();
    const std::string output = read_to_end(game);
    secrets[static_cast<std::size_t>(k)] = secret_from(output, finish(game), "\n");
    running.pop_front();
  };
  for (int k = first; k < last; k += step) {
    if (running.size() == running_per_thread) {
      collect_oldest();
    }
    start_options how = native_runner().how;
    how.stack_shift = 16 * static_cast<std::size_t>(k);
    how.borrow_memory = true;
    running.emplace_back(k, start(how));
    send(running.back().second, every_guess);
  }
  while (!running.empty()) {
    collect_oldest();
  }
}

// As play_share, on a thread of its own: what would end the test's process
// there, a game that cannot be started, fails the test instead.
void play(int first, int step, int last, std::span<known_secret> secrets) {
  try {
    play_share(first, step, last, secrets);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
}

TEST(Secret, EveryNumberComesUpAboutEquallyOften) {
  if (!stack_can_be_pinned()) {
    GUESS_SKIP() << stack_not_pinnable;
  }
  const int threads = player_threads();
  const int first_round = threads * static_cast<int>(running_per_thread);
  std::vector<known_secret> secrets(static_cast<std::size_t>(secret_sample));
  for (int first = 0; first < secret_sample && !HasFailure();) {
    const int last = std::min(first + (first == 0 ? first_round : round_size), secret_sample);
    std::vector<std::thread> round_players;
    round_players.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
      round_players.emplace_back(play, first + t, threads, last, std::span(secrets));
    }
    for (std::thread& player : round_players) {
      player.join();
    }
    first = last;
  }
  if (HasFailure()) {
    return;
  }
  std::vector<long long> numbers;
  int faulty = 0;
  std::string first_fault;
  for (const known_secret& secret : secrets) {
    if (secret.number == 0 && faulty++ == 0) {
      first_fault = secret.failure;
    }
    numbers.push_back(secret.number);
  }
  EXPECT_EQ(faulty, 0) << "games with no secret from 1 to 15; the first: " << first_fault;
  expect_even_spread(numbers, "natively");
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
