#pragma once

#include <cstdint>

// The highest number of the range, known at compile time: max_number holds it
// for the game, and the tests, the benchmark's baseline and the build's
// descriptions of the game take it from here.
constexpr std::int64_t range_top = 15;
