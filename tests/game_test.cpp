/*
 * Plays the game with its stack pinned, so that the secret learned from the first runs holds for
 * the later ones and whole outputs can be compared. Where no secret can be learned, each test
 * skips.
 */
#include <gtest/gtest.h>

#include "process.hpp"
#include "transcripts.hpp"

namespace {

const launch pinned{{game_path()}, true};

// The secret of every pinned run, or 0 when the stack cannot be pinned here.
int pinned_secret() {
  // Learned on the first call only; later tests in the same process reuse the result, a 0
  // included.
  static const int secret = learn_repeated_secret(pinned);
  return secret;
}

class GameTranscript : public testing::TestWithParam<transcript> {};

TEST_P(GameTranscript, MatchesByteForByte) {
  const int secret = pinned_secret();
  if (secret == 0) {
    GTEST_SKIP() << "the stack cannot be pinned here, so the secret is unknown";
  }
  const transcript& t = GetParam();
  const outcome o = run(pinned, typed(t, secret));
  EXPECT_EQ(o.output, expected_output(t, "\n")) << "secret " << secret;
  EXPECT_EQ(o.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Native, GameTranscript, testing::ValuesIn(transcripts),
                         [](const auto& param) { return transcript_name(param.param); });

TEST(Game, SecretIsInRange) {
  const int secret = pinned_secret();
  // 0 means unknown, not out of range, so it has to skip before the lower bound fails it.
  if (secret == 0) {
    GTEST_SKIP() << "the stack cannot be pinned here";
  }
  EXPECT_GE(secret, 1);
  EXPECT_LE(secret, 15);
}

// The status is 0 however the game ends, and the command line is ignored.
TEST(Game, IgnoresItsArguments) {
  const int secret = pinned_secret();
  if (secret == 0) {
    GTEST_SKIP() << "the stack cannot be pinned here";
  }
  launch with_arguments = pinned;
  with_arguments.command = {game_path(), "--help", "7"};
  const outcome o = run(with_arguments, "0\n");
  // 0 is below 1, the lowest secret, so the answer is always "higher"; the input then ends at the
  // second prompt.
  EXPECT_EQ(o.output,
            "Guess th enumber (between 1 and 15): Nope, try a higher number!\n"
            "Guess th enumber (between 1 and 15): ");
  EXPECT_EQ(o.status, 0);
}

}  // namespace
