#pragma once

#include <string_view>

#include "harness/process.hpp"

// Plays as a person or a driving program would: each guess, the middle of
// the range still open, is sent only once the prompt has arrived, so a prompt
// left in a buffer hangs the game. enter ends a typed guess, line_end ends the
// game's answers; echoes when a terminal echoes the guess back. Everything
// the game writes must be exactly a prompt, an echo or an answer in turn; it
// must win within four guesses, write nothing after the win, and end with
// status 0.
void expect_win_by_halving(child& c, std::string_view enter, std::string_view line_end,
                           bool echoes);
