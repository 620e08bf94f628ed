#pragma once

#include <string_view>

// The game's texts, without the line end that closes each answer.
inline constexpr std::string_view prompt = "Guess th enumber (between 1 and 15): ";
inline constexpr std::string_view higher = "Nope, try a higher number!";
inline constexpr std::string_view lower = "Nope, try a lower number!";
inline constexpr std::string_view won = "You guessed the number!";
