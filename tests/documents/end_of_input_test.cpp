// The key that the manual page says ends the input at a terminal, typed at one.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cases/texts.hpp"
#include "control_keys.hpp"
#include "document_text.hpp"
#include "harness/process.hpp"
#include "roff.hpp"

namespace {

// The key that the manual page, as the build configures it, says ends the input at a terminal.
std::optional<named_key> end_of_input_key(const std::string& page) {
  const std::optional<named_key> key = find_control_key(page);
  for (std::optional<named_key> other = key; other; other = find_control_key(page, other->at + 1)) {
    EXPECT_EQ(other->byte, key->byte) << GUESS_MANPAGE << " names both " << key->name << " and "
                                      << other->name << ": which ends the input?";
  }
  return key;
}

TEST(ManualPage, EndOfInputAtTerminalEndsTheGame) {
  const std::optional<std::string> page = read_document(GUESS_MANPAGE);
  ASSERT_TRUE(page) << "cannot read the manual page " << GUESS_MANPAGE;
  const std::string words = roff_words(*page);
  const std::optional<named_key> key = end_of_input_key(words);
  ASSERT_TRUE(key) << GUESS_MANPAGE << " names no key that ends the input at a terminal";
  SCOPED_TRACE("typing " + std::string(key->name) +
               ", which " GUESS_MANPAGE " says ends the input at a terminal");
  start_options at_terminal{{game_path()}};
  at_terminal.terminal = true;
  child c = start(at_terminal);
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
