// Games played as a person or a driving program would.

#include <gtest/gtest.h>

#include <string>

#include "cases/halving_player.hpp"
#include "harness/process.hpp"

namespace {

TEST(Interactive, DriverOverPipesWinsInFourGuesses) {
  child c = start(start_options{{game_path()}});
  expect_win_by_halving(c, "\n", "\n", false);
}

// A game at a pseudo-terminal.
child start_at_terminal() {
  start_options how{{game_path()}};
  how.terminal = true;
  return start(how);
}

TEST(Interactive, PersonAtTerminalWins) {
  child c = start_at_terminal();
  expect_win_by_halving(c, "\r", "\r\n", true);
}

}  // namespace
