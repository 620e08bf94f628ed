#pragma once

// What the game writes by the rules of reading that the reference reader keeps
// (support/reference_reader.hpp), the one model of them that the fuzzer holds the game's reader to.

#include <string>
#include <vector>

struct by_the_rules {
  std::string output;
  // Each guess with its answer, as "12 lower".
  std::string guesses{};
};

// The game's output, with the secret given, to input that comes in chunks, as a terminal hands
// over each line when it is typed, and echoes it first when echo is set. A number that reaches
// the end of a chunk may go on in the next, unless the input has ended.
by_the_rules play_by_the_rules(int secret, const std::vector<std::string>& chunks, bool echo);
