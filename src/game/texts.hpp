#pragma once

// The game's texts, fixed at build time. The game writes them, and the tests
// and the benchmark's baseline take them from here. "th enumber" is the game's
// own spelling, kept on purpose: do not correct it.

// Written before every read, its "%d" filled with max_number.
constexpr char prompt_format[] = "Guess th enumber (between 1 and %d): ";
// The answers, when the guess is below, above and equal to the secret.
constexpr char higher_message[] = "Nope, try a higher number!\n";
constexpr char lower_message[] = "Nope, try a lower number!\n";
constexpr char win_message[] = "You guessed the number!\n";
