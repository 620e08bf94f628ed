#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "game/range.hpp"
#include "harness/process.hpp"

// A whole game: what the player types and what the game writes back.
struct transcript {
  const char* name;
  // "{s}" stands for the secret number of the run; "{s+2^32}" and "{s-2^32}"
  // for numbers that a reader wrapping at 32 bits would take for it.
  std::string_view input;
  // One letter a text: P the prompt, H higher, L lower, W the win.
  std::string_view answers;
};
inline void PrintTo(const transcript& t, std::ostream* out) { *out << t.name; }

// 0 and 16 are wrong whatever the secret is, and answered higher and lower.
static_assert(range_top < 16, "16 lies above the range");
inline constexpr transcript transcripts[] = {
    {"empty_input", "", "P"},
    {"only_white_space", " \t\n\r\v\f\n\n", "P"},
    {"letters", "abc\n", "P"},
    {"first_guess_wins", "{s}\n", "PW"},
    {"higher_lower_win", "0\n16\n{s}\n", "PHPLPW"},
    {"several_on_a_line", "0 16 -1 {s}\n", "PHPLPHPW"},
    {"number_then_letter", "0x\n", "PHP"},
    {"nothing_after_the_win", "{s}\n0\n16\nabc\n", "PW"},
    {"empty_lines_are_no_guess", "\n\n\n0\n\n\n{s}\n", "PHPW"},
    {"carriage_returns", "0\r\n16\r\n{s}\r\n", "PHPLPW"},
    {"tabs_and_form_feeds", "\t\v\f0\f\v\t{s}", "PHPW"},
    {"last_number_without_line_break", "0", "PHP"},
    {"winning_number_without_line_break", "{s}", "PW"},
    {"plus_sign", "+{s}\n", "PW"},
    {"minus_zero", "-0\n", "PHP"},
    {"leading_zeros", "0000000000000000000000000000000000{s}\n", "PW"},
    {"sign_alone", "- 5\n", "P"},
    {"sign_at_the_end", "-", "P"},
    {"two_signs", "+-5\n", "P"},
    {"int32_bounds", "-2147483648\n2147483647\n", "PHPLP"},
    {"beyond_int32", "4294967305\n", "PLP"},
    {"beyond_int32_negative", "-4294967305\n", "PHP"},
    {"would_wrap_onto_the_secret", "{s+2^32}\n", "PLP"},
    {"would_wrap_onto_the_secret_negative", "{s-2^32}\n", "PHP"},
    {"beyond_int64", "99999999999999999999999999999\n-99999999999999999999999999999\n", "PLPHP"},
    {"nul_byte", std::string_view("0\0{s}\n", 6), "PHP"},
    {"nul_after_blanks",
     std::string_view(" \n\t\0"
                      "5\n",
                      6),
     "P"},
    {"invalid_utf8", "\xff\xfe{s}\n", "P"},
    // A reader that took the byte for white space would answer the 16.
    {"invalid_utf8_after_a_guess",
     "0\xff"
     "16\n",
     "PHP"},
    {"lone_continuation_byte",
     "\x80"
     "7\n",
     "P"},
    // Junk taken for white space would answer the 16; the overlong form of 5
    // decoded would answer 516.
    {"overlong_digit",
     "\xc0\xb5"
     "16\n",
     "P"},
    {"surrogate_half",
     "\xed\xa0\x80"
     "7\n",
     "P"},
    // Neither is white space or a digit to the reader.
    {"no_break_space",
     "\xc2\xa0"
     "7\n",
     "P"},
    {"fullwidth_digit",
     "\xef\xbc\x97"
     "16\n",
     "P"},
};

// input with the placeholders filled in for a game whose secret is secret.
std::string typed(std::string_view input, int secret);

// The whole output of answers, with line_end closing each answer.
std::string expected_output(std::string_view answers, std::string_view line_end);

// Where output first differs from expected, told in the game's texts: which
// prompt or answer, what was due and what came instead, or that the output
// ended. expected is made of the game's texts; empty when the two are the
// same.
std::string first_difference(std::string_view output, std::string_view expected);

// Whether output is the one expected, compared whole; a difference is told by
// the sizes and as first_difference tells it, since megabytes of text would
// say nothing.
testing::AssertionResult same_output(std::string_view output, std::string_view expected);

// What a test knows of the secret of a game: the number, or why it is unknown.
struct known_secret {
  int number = 0;
  // A fault of the game: its output or its choice was wrong.
  std::string failure{};
  // No fault of the game: the platform leaves the secret to chance.
  std::string skip{};
};

// The input that learns the secret: 1 to the top of the range in turn.
inline const std::string every_guess = [] {
  std::string lines;
  for (std::int64_t number = 1; number <= range_top; ++number) {
    lines += std::to_string(number) + "\n";
  }
  return lines;
}();

// The secret of a game given every_guess, from its output and how it ended; a
// failure, telling the first difference, unless the game answered exactly with
// prompts and higher answers up to the win and exited with status 0.
known_secret secret_from(std::string_view output, const exit_status& status,
                         std::string_view line_end);

// Plays every_guess to learn the secret, as secret_from says.
known_secret learn_secret(const start_options& how, std::string_view line_end);

// How a runner's games come to have the same secret.
enum class same_stack {
  // The test pins the stack: games that differ are at fault.
  pinned,
  // The platform happens to place it alike (Wine does): games that differ
  // leave the secret unknown.
  by_chance,
};

// A way of starting the game, what it makes of the line ends, and why this
// machine cannot start it, when it cannot.
struct runner {
  const char* name;
  start_options how;
  std::string_view line_end;
  same_stack stack;
  std::string_view lack = {};
};
inline void PrintTo(const runner& r, std::ostream* out) { *out << r.name; }

// The native game with its stack pinned.
const runner& native_runner();

// The secret of the games r starts, from two of them, learnt once a process.
const known_secret& secret_of(const runner& r);

// The secret of the games r starts, as secret_of learns it; 0 when it is not
// known, with the test failed or, where the platform leaves it to chance,
// skipped. A test that gets 0 returns.
int secret_for_test(const runner& r);
