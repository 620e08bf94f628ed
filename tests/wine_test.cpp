// The Windows image under Wine: the same games as the native build, with the
// runtime's text mode turning each line feed into a carriage return and a
// line feed.

#include <gtest/gtest.h>

#include <string>

#include "driver.hpp"
#include "process.hpp"
#include "transcripts.hpp"

namespace {

const launch under_wine{{WINE_LOADER, WINDOWS_GUESS_PATH}, false};

// Wine places the stack at the same address in every run, so every game
// chooses the same secret; 0 when two games disagree and it is unknown.
int wine_secret() {
  static const int secret = learn_repeated_secret(under_wine);
  return secret;
}

class WineTranscript : public testing::TestWithParam<transcript> {};

TEST_P(WineTranscript, MatchesWithCrlfLineEnds) {
  const int secret = wine_secret();
  if (secret == 0) {
    GTEST_SKIP() << "two games under Wine chose different secrets, so no game's secret is known";
  }
  const transcript& t = GetParam();
  const outcome o = run(under_wine, typed(t, secret));
  EXPECT_EQ(o.output, expected_output(t, "\r\n")) << "secret " << secret;
  EXPECT_EQ(o.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Wine, WineTranscript, testing::ValuesIn(transcripts),
                         [](const auto& param) { return transcript_name(param.param); });

// Each prompt reaches the pipe before the game waits, though the runtime
// buffers a pipe, and the last answer before the game ends.
TEST(Wine, DriverOverPipesWinsInFourGuesses) {
  child c = start(under_wine);
  const int guesses = play_by_halving(c, "\n", "\r\n", false);
  EXPECT_GE(guesses, 1);
  EXPECT_LE(guesses, 4);
  EXPECT_EQ(read_to_end(c), "");
  EXPECT_EQ(finish(c), 0);
}

}  // namespace
