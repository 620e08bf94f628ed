// The documents' example games, held to the game. Each example's answers follow from the secret
// its lead-in states and the numbers it types, by the reference reader's rules, and the game
// itself, with its stack pinned where its secret is that one, writes them.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "by_the_rules.hpp"
#include "cases/secret_depth.hpp"
#include "document_text.hpp"
#include "examples.hpp"
#include "harness/process.hpp"
#include "harness/skip.hpp"

namespace {

constexpr document documents[] = {
    {"the manual page", GUESS_MANPAGE, markup::roff, true},
    {"README.md", README_PATH, markup::markdown, true},
    {"the Windows notes", WINDOWS_NOTES, markup::plain, false},
};

TEST(Examples, FollowFromTheSecretAndTheNumbersTheyState) {
  const range secrets = prompt_range();
  for (const document& d : documents) {
    const examples_of_a_document found = examples_in(d);
    EXPECT_EQ(found.failure, "");
    for (const example& e : found.examples) {
      SCOPED_TRACE(e.where + ", after \"" + e.lead_in + "\"");
      if (!e.unreadable.empty()) {
        ADD_FAILURE() << "the example cannot be read: " << e.unreadable;
        continue;
      }
      if (!e.secret) {
        ADD_FAILURE() << "the paragraph before the example states no secret number";
        continue;
      }
      EXPECT_TRUE(*e.secret >= secrets.low && *e.secret <= secrets.high)
          << "the example's secret is " << *e.secret << ", where the game's are " << secrets.low
          << " to " << secrets.high;
      const by_the_rules game = play_by_the_rules(*e.secret, e.chunks, !e.piped);
      EXPECT_EQ(first_line_difference(e.shown, lines_of(game.output),
                                      "by the rules of reading the game writes"),
                "")
          << "the secret is " << *e.secret << "; the game reads "
          << testing::PrintToString(e.input()) << (e.piped ? " from a pipe" : " typed")
          << " and answers " << (game.guesses.empty() ? "nothing" : game.guesses);
      EXPECT_EQ(typing_difference(e), "");
      std::printf("%s: the secret %d, %s %s, answered %s\n", e.where.c_str(), *e.secret,
                  e.piped ? "piped" : "typed", testing::PrintToString(e.input()).c_str(),
                  game.guesses.c_str());
    }
  }
}

TEST(Examples, AreWhatTheGameWritesWithTheirSecret) {
  if (!stack_can_be_pinned()) {
    GUESS_SKIP() << stack_not_pinnable;
  }
  for (const document& d : documents) {
    const examples_of_a_document found = examples_in(d);
    EXPECT_EQ(found.failure, "");
    for (const example& e : found.examples) {
      SCOPED_TRACE(e.where + ", after \"" + e.lead_in + "\"");
      if (!e.unreadable.empty() || !e.secret) {
        ADD_FAILURE() << "the example cannot be played: "
                      << (e.secret ? e.unreadable : "it states no secret");
        continue;
      }
      std::string failure;
      const std::optional<start_options> how = pinned_to(*e.secret, failure);
      if (!how) {
        ADD_FAILURE() << "no game has the example's secret, " << *e.secret << ": " << failure;
        continue;
      }
      const outcome o = run(*how, e.input());
      EXPECT_EQ(first_line_difference(without_echo(e), lines_of(o.output), "the game wrote"), "")
          << "the game with the secret " << *e.secret << " read "
          << testing::PrintToString(e.input()) << " from a pipe"
          << (e.piped ? "" : ", with the terminal's echo taken out of the example");
      EXPECT_EQ(o.status, 0);
    }
  }
}

}  // namespace
