#pragma once

// Where the native game's stack lies when its secret is a given number.

#include <optional>
#include <string>

#include "support/launch.hpp"

// Options that start the native game with its stack pinned where its secret is secret: the
// first of the depths 16 bytes apart that gives it. The secrets of the depths tried are kept for
// the next call. Nothing, with the reason in failure, when none of them gives it.
std::optional<start_options> pinned_to(int secret, std::string& failure);
