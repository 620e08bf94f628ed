// The Windows image under Wine: the same games as the native build, with the
// runtime's text mode turning each line feed into a carriage return and a
// line feed.

#include <gtest/gtest.h>

#include "driver.hpp"
#include "process.hpp"
#include "transcript_test.hpp"
#include "transcripts.hpp"

namespace {

// Wine places the stack at the same address in every run, so every game
// chooses the same secret.
const runner wine{"Wine", {{WINE_LOADER, WINDOWS_GUESS_PATH}}, "\r\n", same_stack::by_chance};

INSTANTIATE_TEST_SUITE_P(Wine, Transcript,
                         testing::Combine(testing::Values(wine), testing::ValuesIn(transcripts)),
                         transcript_case_name);

// Each prompt reaches the pipe before the game waits, though the runtime
// buffers a pipe, and the last answer before the game ends.
TEST(Wine, DriverOverPipesWinsInFourGuesses) {
  child c = start(wine.how);
  expect_win_by_halving(c, "\n", "\r\n", false);
}

}  // namespace
