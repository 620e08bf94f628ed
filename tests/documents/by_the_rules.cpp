#include "by_the_rules.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cases/texts.hpp"
#include "support/reference_reader.hpp"

namespace {

// The game's answer to a guess, and the word for it in a list of guesses.
struct answer {
  std::string_view text;
  const char* word;
};
answer answer_to(std::int32_t guess, int secret) {
  if (guess < secret) {
    return {higher, "higher"};
  }
  return guess > secret ? answer{lower, "lower"} : answer{won, "guessed"};
}

}  // namespace

by_the_rules play_by_the_rules(int secret, const std::vector<std::string>& chunks, bool echo) {
  by_the_rules game{.output = std::string(prompt)};
  std::string received;
  std::size_t taken = 0;
  bool over = false;
  const auto answer_what_came = [&](bool input_ended) {
    while (!over) {
      const reference_read read = reference_scan(received, taken);
      if (!input_ended && taken + read.consumed == received.size()) {
        return;
      }
      if (read.result != 1) {
        over = true;  // the input ended, or holds no number: the game ends
        return;
      }
      taken += read.consumed;
      const answer a = answer_to(read.value, secret);
      game.output.append(a.text).append("\n");
      game.guesses.append(game.guesses.empty() ? "" : ", ")
          .append(std::to_string(read.value))
          .append(" ")
          .append(a.word);
      if (a.text == won) {
        over = true;
      } else {
        game.output += prompt;
      }
    }
  };
  for (const std::string& chunk : chunks) {
    if (over) {
      break;
    }
    if (echo) {
      game.output += chunk;
    }
    received += chunk;
    answer_what_came(false);
  }
  answer_what_came(true);
  return game;
}
