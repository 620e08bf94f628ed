// Games played by the reference reader's rules, a chunk of input at a time.

#include "by_the_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases/texts.hpp"

namespace {

const std::string p(prompt);
const std::string h = std::string(higher) + "\n";
const std::string l = std::string(lower) + "\n";
const std::string w = std::string(won) + "\n";

struct rules_case {
  const char* name;
  std::vector<std::string> chunks;
  bool echo;
  std::string output;
  std::string guesses;
};

// The secret is 4.
const rules_case rules_cases[] = {
    {"a pipe", {"3 7 4\n"}, false, p + h + p + l + p + w, "3 higher, 7 lower, 4 guessed"},
    {"typed", {"3\n", "4\n"}, true, p + "3\n" + h + p + "4\n" + w, "3 higher, 4 guessed"},
    {"nothing after the win", {"4\n", "9\n"}, true, p + "4\n" + w, "4 guessed"},
    {"a number across two chunks", {"1", "2\n"}, false, p + l + p, "12 lower"},
    {"a sign at a chunk's end", {"-", "5\n"}, false, p + h + p, "-5 higher"},
    {"blank lines are no guess", {"\n", " \n", "4\n"}, false, p + w, "4 guessed"},
    {"letters end it", {"3x\n", "4\n"}, false, p + h + p, "3 higher"},
    {"a sign alone ends it", {"- 4\n"}, false, p, ""},
    {"the end of the input after a number", {"3"}, false, p + h + p, "3 higher"},
    {"leading zeros", {"004\n"}, false, p + w, "4 guessed"},
    {"beyond the bounds",
     {"99999999999 -99999999999\n"},
     false,
     p + l + p + h + p,
     "2147483647 lower, -2147483648 higher"},
    {"no input", {}, false, p, ""},
};

TEST(ByTheRules, AnswersEachNumberAsItComes) {
  for (const rules_case& c : rules_cases) {
    SCOPED_TRACE(c.name);
    const by_the_rules game = play_by_the_rules(4, c.chunks, c.echo);
    EXPECT_EQ(game.output, c.output);
    EXPECT_EQ(game.guesses, c.guesses);
  }
}

}  // namespace
