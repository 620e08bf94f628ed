#pragma once

// The example games that the documents show, read from their blocks: the secret and the typing
// that each lead-in states, what the game reads and what the example shows it writing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markup.hpp"

struct document {
  const char* name;
  const char* path;
  markup kind;
  // It shows a game at a terminal and one from a pipe, and among them every text of the game's:
  // a reading of it that misses any has lost examples, and fails rather than checking less.
  bool shows_each_way;
};

// An example game as a document shows it.
struct example {
  std::string where;
  std::string lead_in;
  // The secret the lead-in states; nothing when it states none.
  std::optional<int> secret;
  // The other numbers that the lead-in names, in turn, beside the game's range: what it says is
  // typed, as in "the player types 8, 12 and 10"; empty when it names none.
  std::vector<long long> said_typed;
  // From a pipe, which echoes nothing; else typed at a terminal, which echoes each line.
  bool piped = false;
  // What the game reads, as it comes: the whole input from a pipe, a line at a time typed.
  std::vector<std::string> chunks;
  // The lines of the game's that the example shows, the text typed included, and without the
  // shell's prompt where the game has ended.
  std::vector<std::string> shown;
  // Why the example cannot be read; empty when it can.
  std::string unreadable;

  [[nodiscard]] std::string input() const;
};

// The numbers in text, as the game would read them from the start: each run of digits with the
// sign before it.
std::vector<long long> numbers_in(std::string_view text);

// The range of the secret that the game's prompt states.
struct range {
  int low = 0;
  int high = 0;
};
range prompt_range();

// Whether a block quotes the game: a line of it holds the start of one of its texts, so that a
// text with a slip in it still makes the block an example, and is found out.
bool quotes_the_game(const block& b);

example read_example(const document& d, const block& b);

struct examples_of_a_document {
  std::vector<example> examples{};
  std::string failure{};
};

// The examples of the document, and, unless it shows them each way, why they seem lost.
examples_of_a_document examples_in(const document& d);
// The same for the document's text given.
examples_of_a_document examples_in(const document& d, std::string_view text);

// Where the typing that an example's lead-in states differs from what the example types; empty
// when it states none or the same.
std::string typing_difference(const example& e);

// What follows the prompts a line starts with when it is no answer: the text typed there, which
// a terminal echoes. Empty when there is none.
std::string_view typed_on(std::string_view line);

// The lines that the game writes to a pipe, in an example that shows a game at a terminal: the
// text typed, and the line break that ends it, are the terminal's echo.
std::vector<std::string> without_echo(const example& e);

// Where the lines shown first differ from the lines due, due_from saying whose they are; empty
// when they are the same.
std::string first_line_difference(const std::vector<std::string>& shown,
                                  const std::vector<std::string>& due, std::string_view due_from);
