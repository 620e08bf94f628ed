#pragma once

#include <string>
#include <string_view>

#include "process.hpp"

// The game's texts as a driving program watches for them, without line ends.
inline constexpr std::string_view prompt = "Guess th enumber (between 1 and 15): ";
inline constexpr std::string_view higher = "Nope, try a higher number!";
inline constexpr std::string_view lower = "Nope, try a lower number!";
inline constexpr std::string_view won = "You guessed the number!";

// Writes text to fd whole; fails the test otherwise.
void send(int fd, const std::string& text);

// Plays as a person or a driving program would: each guess, the middle of
// the range still open, is sent only once the prompt has arrived, so a prompt
// held back hangs the game. enter ends a typed guess, line_end ends the
// game's answers; echoes when a terminal echoes the guess back. Returns the
// number of guesses it took, or 0 when the game never said the number was
// guessed.
int play_by_halving(child& c, std::string_view enter, std::string_view line_end, bool echoes);
