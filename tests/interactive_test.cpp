// Games played as a person or a driving program would.

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "driver.hpp"
#include "process.hpp"
#include "texts.hpp"

namespace {

TEST(Interactive, DriverOverPipesWinsInFourGuesses) {
  child c = start(start_options{{game_path()}});
  expect_win_by_halving(c, "\n", "\n", false);
}

// A game at a pseudo-terminal: the terminal echoes what is typed and turns
// each line break of the output into a carriage return and a line feed.
child start_at_terminal() {
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    const char* argv[] = {game_path().c_str(), nullptr};
    execv(argv[0], const_cast<char**>(argv));
    _exit(127);
  }
  return child{pid, terminal, dup(terminal)};
}

TEST(Interactive, PersonAtTerminalWins) {
  child c = start_at_terminal();
  ASSERT_NE(c.pid, -1);
  // Hanging up on a game still running would end it by SIGHUP.
  expect_win_by_halving(c, "\r", "\r\n", true);
}

TEST(Interactive, EndOfInputAtTerminalEndsTheGame) {
  child c = start_at_terminal();
  ASSERT_NE(c.pid, -1);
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
