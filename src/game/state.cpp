/*
 * Defines the globals that play_game, read_guess and choose_secret_number share.
 */
#include "state.hpp"

std::int64_t guess = 0;
extern const std::int64_t max_number = 15;
std::int64_t secret_number = 0;
