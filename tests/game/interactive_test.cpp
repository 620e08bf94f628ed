// Games played as a person or a driving program would.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness/control_keys.hpp"
#include "harness/document_text.hpp"
#include "harness/halving_player.hpp"
#include "harness/process.hpp"
#include "harness/roff.hpp"
#include "harness/texts.hpp"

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

// The key that the manual page, as the build configures it, says ends the input at a terminal.
std::optional<named_key> end_of_input_key(const std::string& page) {
  const std::optional<named_key> key = find_control_key(page);
  for (std::optional<named_key> other = key; other; other = find_control_key(page, other->at + 1)) {
    EXPECT_EQ(other->byte, key->byte) << GUESS_MANPAGE << " names both " << key->name << " and "
                                      << other->name << ": which ends the input?";
  }
  return key;
}

TEST(Interactive, EndOfInputAtTerminalEndsTheGame) {
  const std::optional<std::string> page = read_document(GUESS_MANPAGE);
  ASSERT_TRUE(page) << "cannot read the manual page " << GUESS_MANPAGE;
  const std::string words = roff_words(*page);
  const std::optional<named_key> key = end_of_input_key(words);
  ASSERT_TRUE(key) << GUESS_MANPAGE << " names no key that ends the input at a terminal";
  SCOPED_TRACE("typing " + std::string(key->name) +
               ", which " GUESS_MANPAGE " says ends the input at a terminal");
  child c = start_at_terminal();
  EXPECT_EQ(read_until(c, prompt), prompt);
  // An empty line is no guess: the game keeps waiting, with nothing written
  // but the terminal's echo.
  send(c, "\r");
  EXPECT_EQ(read_until(c, "\r\n"), "\r\n");
  send(c, "0\r");
  EXPECT_EQ(read_until(c, "\r\n"), "0\r\n");
  EXPECT_EQ(read_until(c, "\r\n"), std::string(higher) + "\r\n");
  EXPECT_EQ(read_until(c, prompt), prompt);
  send(c, std::string(1, key->byte));
  EXPECT_EQ(read_to_end(c), "");
  EXPECT_EQ(finish(c), 0);
}

}  // namespace
