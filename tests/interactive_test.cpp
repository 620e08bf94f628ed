// Games played as a person or a driving program would: each guess is sent
// only once the prompt has arrived, so a prompt held back hangs the game.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "process.hpp"

namespace {

constexpr std::string_view prompt = "Guess th enumber (between 1 and 15): ";
constexpr std::string_view higher = "Nope, try a higher number!";
constexpr std::string_view lower = "Nope, try a lower number!";
constexpr std::string_view won = "You guessed the number!";

void send(int fd, const std::string& text) {
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Halves the range with every answer; returns the number of guesses it took,
// or 0 when the game never said the number was guessed.
int play_by_halving(child& c, std::string_view enter, std::string_view line_end, bool echoes) {
  int low = 1;
  int high = 15;
  for (int guesses = 1; guesses <= 15 && low <= high; ++guesses) {
    read_until(c, prompt);
    const int mid = (low + high) / 2;
    const std::string number = std::to_string(mid);
    send(c.to_child, number + std::string(enter));
    if (echoes) {
      read_until(c, number + std::string(line_end));
    }
    const std::string answer = read_until(c, line_end);
    if (answer == std::string(won) + std::string(line_end)) {
      return guesses;
    }
    if (answer == std::string(higher) + std::string(line_end)) {
      low = mid + 1;
    } else if (answer == std::string(lower) + std::string(line_end)) {
      high = mid - 1;
    } else {
      ADD_FAILURE() << "unexpected answer: " << answer;
      return 0;
    }
  }
  return 0;
}

TEST(Interactive, DriverOverPipesWinsInFourGuesses) {
  child c = start(launch{{game_path()}, false});
  const int guesses = play_by_halving(c, "\n", "\n", false);
  EXPECT_GE(guesses, 1);
  EXPECT_LE(guesses, 4);
  EXPECT_EQ(read_to_end(c), "");
  EXPECT_EQ(finish(c), 0);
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
  const int guesses = play_by_halving(c, "\r", "\r\n", true);
  EXPECT_GE(guesses, 1);
  EXPECT_LE(guesses, 4);
  // Hanging up on a game still running would end it by SIGHUP.
  EXPECT_EQ(read_to_end(c), "");
  EXPECT_EQ(finish(c), 0);
}

TEST(Interactive, EndOfInputAtTerminalEndsTheGame) {
  child c = start_at_terminal();
  ASSERT_NE(c.pid, -1);
  read_until(c, prompt);
  // An empty line is no guess: the game keeps waiting, with nothing written.
  send(c.to_child, "\r");
  read_until(c, "\r\n");
  send(c.to_child, "0\r");
  read_until(c, std::string("0\r\n") + std::string(higher) + "\r\n" + std::string(prompt));
  send(c.to_child, std::string(1, '\x04'));
  EXPECT_EQ(read_to_end(c), "");
  EXPECT_EQ(finish(c), 0);
}

}  // namespace
