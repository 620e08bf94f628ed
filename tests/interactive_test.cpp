// Games played as a person or a driving program would.

#include <gtest/gtest.h>

#include <string>

#include "driver.hpp"
#include "process.hpp"
#include "texts.hpp"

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

TEST(Interactive, EndOfInputAtTerminalEndsTheGame) {
  child c = start_at_terminal();
  EXPECT_EQ(read_until(c, prompt), prompt);
  // An empty line is no guess: the game keeps waiting, with nothing written
  // but the terminal's echo.
  send(c.to_child, "\r");
  EXPECT_EQ(read_until(c, "\r\n"), "\r\n");
  send(c.to_child, "0\r");
  EXPECT_EQ(read_until(c, "\r\n"), "0\r\n");
  EXPECT_EQ(read_until(c, "\r\n"), std::string(higher) + "\r\n");
  EXPECT_EQ(read_until(c, prompt), prompt);
  send(c.to_child, "\x04");
  EXPECT_EQ(read_to_end(c), "");
  EXPECT_EQ(finish(c), 0);
}

}  // namespace
