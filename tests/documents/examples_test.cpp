// The example games read from each markup: what the lead-in states, what the game reads and
// what the example shows.

#include "examples.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "by_the_rules.hpp"
#include "cases/texts.hpp"
#include "document_text.hpp"

namespace {

// A true example in each markup, so that the reading of one that no document uses yet for an
// example, the Windows notes' plain text, is seen to find it; each lead-in states the typing in
// its own words.
struct example_in_markup {
  const char* name;
  markup kind;
  std::string_view text;
  bool piped;
  std::string_view input;
  std::vector<long long> said_typed;
};

const example_in_markup examples_in_markups[] = {
    {"roff",
     markup::roff,
     ".SH EXAMPLES\nHere the secret number is 4, and 2 and 4 are piped in:\n.PP\n.RS\n.EX\n"
     "$ \\fBprintf \\(aq2 4\\en\\(aq | guess\\fP\n"
     "{P}{H}\n"
     "{P}{W}\n$\n.EE\n.RE\n",
     true,
     "2 4\n",
     {2, 4}},
    {"markdown",
     markup::markdown,
     "# A game\n\nA game (secret: 4), where you type 2, then 4:\n\n```console\n$ build/guess\n"
     "{P}2\n{H}\n"
     "{P}4\n{W}\n```\n",
     false,
     "2\n4\n",
     {2, 4}},
    {"plain",
     markup::plain,
     "At a console, the secret being 4, guessing 2 and 4:\n\n    C:\\games>guess.exe\n"
     "    {P}2\n    {H}\n"
     "    {P}4\n    {W}\n"
     "    C:\\games>\n\nThe game ends there.\n",
     false,
     "2\n4\n",
     {2, 4}},
};

TEST(Examples, AreFoundInEachMarkup) {
  for (const example_in_markup& c : examples_in_markups) {
    SCOPED_TRACE(c.name);
    const examples_of_a_document found =
        examples_in({c.name, "(a test's own text)", c.kind, false}, with_texts(c.text));
    ASSERT_EQ(found.examples.size(), 1U);
    const example& e = found.examples.front();
    EXPECT_EQ(e.unreadable, "");
    EXPECT_EQ(e.secret, 4);
    EXPECT_EQ(e.piped, c.piped);
    EXPECT_EQ(e.input(), c.input);
    EXPECT_EQ(e.said_typed, c.said_typed);
    EXPECT_EQ(typing_difference(e), "");
    EXPECT_EQ(e.shown, lines_of(play_by_the_rules(4, e.chunks, !e.piped).output));
  }
}

struct lead_in_case {
  std::string lead_in;
  std::optional<int> secret;
  std::vector<long long> said_typed;
};

const lead_in_case lead_in_cases[] = {
    {"A game, the secret being 10:", 10, {}},
    {"where the secret number is 10 and the player types 8, 12 and 10, each followed by Enter:",
     10,
     {8, 12, 10}},
    {"Here the secret number is again 10; the input ends before it is found:", 10, {}},
    {"It picks a secret number from 1 to " + std::to_string(range_top) + ". A game (secret: 7):",
     7,
     {}},
    {"The prompt says between 1 and " + std::to_string(range_top) +
         "; the secret is 3, the guesses -1 and +3:",
     3,
     {-1, 3}},
    {"A game, where you type 8, 11 and 10:", std::nullopt, {8, 11, 10}},
    {"The secret. Then 5:", std::nullopt, {5}},
};

TEST(Examples, ReadTheSecretAndTheTypingThatALeadInStates) {
  for (const lead_in_case& c : lead_in_cases) {
    SCOPED_TRACE(c.lead_in);
    const example e = read_example({"a lead-in", "(a test's own text)", markup::markdown, false},
                                   {1, {"$ guess", std::string(prompt)}, std::string(c.lead_in)});
    EXPECT_EQ(e.secret, c.secret);
    EXPECT_EQ(e.said_typed, c.said_typed);
  }
}

TEST(Examples, TellALeadInWhoseTypingIsNotTheExamples) {
  example e;
  e.chunks = {"8\n", "12\n", "10\n"};
  e.said_typed = {8, 11, 10};
  EXPECT_EQ(typing_difference(e),
            "the paragraph before the example names 8, 11, 10 beside its secret, as the numbers "
            "typed, where the example types 8, 12, 10");
  e.said_typed = {8, 12, 10};
  EXPECT_EQ(typing_difference(e), "");
  e.said_typed = {};
  EXPECT_EQ(typing_difference(e), "");
}

struct unreadable_case {
  std::vector<std::string> lines;
  std::string_view unreadable;
};

const unreadable_case unreadable_cases[] = {
    {{"$ cat notes.txt", "{P}3"}, "its command 'cat notes.txt' does not start the game"},
    {{"$ seq 1 15 | guess", "{P}"},
     "the test cannot tell what 'seq 1 15 | guess' writes into the game"},
    {{"$ guess", "{P}3", "$ guess"}, "a second command, '$ guess', in the example"},
};

TEST(Examples, SayWhyTheyCannotBeRead) {
  for (const unreadable_case& c : unreadable_cases) {
    std::vector<std::string> lines;
    for (const std::string& line : c.lines) {
      lines.push_back(with_texts(line));
    }
    const example e = read_example({"a block", "(a test's own text)", markup::markdown, false},
                                   {1, lines, "The secret is 3:"});
    EXPECT_EQ(e.unreadable, c.unreadable) << c.lines.front();
  }
}

// A document that shows games each way: one example lost, or a text never shown, fails.
TEST(Examples, AreMissedWhereADocumentShowsThemEachWay) {
  const std::string typed = with_texts(
      "The secret being 4:\n\n```\n$ guess\n{P}2\n"
      "{H}\n{P}4\n"
      "{W}\n```\n");
  const std::string piped = with_texts(
      "The secret being 4:\n\n```\n$ printf '9 4\\n' | guess\n"
      "{P}{L}\n"
      "{P}{W}\n$\n```\n");
  const document d{"a document", "(a test's own text)", markup::markdown, true};
  EXPECT_EQ(examples_in(d, typed + "\n" + piped).failure, "");
  EXPECT_EQ(examples_in(d, typed).failure,
            "a document ((a test's own text)) shows 1 games at a terminal and 0 from a pipe, "
            "where it has shown both: its examples were not found");
  EXPECT_EQ(examples_in(d, typed + "\n" + typed).failure,
            "a document ((a test's own text)) shows 2 games at a terminal and 0 from a pipe, "
            "where it has shown both: its examples were not found");
  std::string no_lower = typed + "\n" + piped;
  no_lower.replace(no_lower.find(lower), lower.size(), higher);
  EXPECT_EQ(examples_in(d, no_lower).failure,
            "a document ((a test's own text)): its examples never show the lower text");
}

TEST(Examples, LoseTheEchoOfWhatIsTyped) {
  example e;
  e.shown = {std::string(prompt) + "8", std::string(higher), std::string(prompt)};
  EXPECT_EQ(without_echo(e), (std::vector<std::string>{std::string(prompt) + std::string(higher),
                                                       std::string(trimmed_right(prompt))}));
}

}  // namespace
