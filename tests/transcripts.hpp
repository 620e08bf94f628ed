#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "process.hpp"

// A whole game: what the player types and what the game writes back.
struct transcript {
  const char* name;
  // "{s}" stands for the secret number of the run; "{s+2^32}" and "{s-2^32}"
  // for numbers that a reader wrapping at 32 bits would take for it.
  std::string_view input;
  // One letter a text: P the prompt, H higher, L lower, W the win.
  std::string_view answers;
};

// 0 and 16 are wrong whatever the secret is, and answered higher and lower.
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
    {"invalid_utf8", "\xff\xfe{s}\n", "P"},
};

// The input of t for a game whose secret is secret.
std::string typed(const transcript& t, int secret);

// The whole output of t, with line_end closing each answer.
std::string expected_output(const transcript& t, std::string_view line_end);

// Learns the secret of a game pinned to one stack address by guessing 1 to 15
// in turn; returns 0 when the game never said the number was guessed.
int learn_secret(const launch& how);

// Learns the secret of two games; returns it when both chose the same one,
// and 0 otherwise, when no game's secret can be known in advance.
int learn_repeated_secret(const launch& how);

// Names a case in test listings and failure messages.
std::string transcript_name(const transcript& t);
inline void PrintTo(const transcript& t, std::ostream* out) { *out << t.name; }
