#pragma once

#include <cstdint>

// The state of the one game a run plays. Plain globals, constant-initialised,
// so that nothing has to run before play_game to set them up.

// The number last read, with its sign.
extern std::int64_t guess;

// The highest number of the range, shown in the prompt: range_top, of
// range.hpp, which code can use at compile time.
extern const std::int64_t max_number;

// Chosen once per run, from 1 to max_number.
extern std::int64_t secret_number;
