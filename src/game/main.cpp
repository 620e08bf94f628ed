/*
 * Runs one game and makes its result the process's exit status.
 */
#include "game.hpp"

int main() { return play_game(); }
