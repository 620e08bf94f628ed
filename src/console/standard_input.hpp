#pragma once

#include "reader.hpp"

// The window on standard input that each platform's console sets up and
// refills, and from which read_guess takes the guesses.
extern input_window standard_input;
