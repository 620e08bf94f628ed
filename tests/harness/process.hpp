#pragma once

// The support library's process driver (support/process.hpp) for the tests:
// each step below fails the test for what it finds wrong with the child, and
// for the fault the child was killed for, if any, with the support library's
// words.

#include <sys/resource.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "support/process.hpp"

inline void PrintTo(const exit_status& s, std::ostream* out) { *out << describe_status(s); }

// Fails the test and kills the child, which ends its output and its input;
// once, however often it is called. The failure tells why, and how much the
// child had taken and written by then.
void give_up(child& c, std::string_view why);

// Writes text to the child's standard input whole; fails the test otherwise.
void send(child& c, std::string_view text);

// As try_read_until, returning the text; fails the test if the output ends
// first, and kills the child too if its deadline comes first.
std::string read_until(child& c, std::string_view marker);

// Reads the child's output to its end, closes the pipes and returns it.
std::string read_to_end(child& c);

// Waits for the child and returns how it ended. Fails the test if the child wrote to its standard
// error. When usage is given, fills it with what the child used: its peak memory, for one. The peak
// counts the test's own pages the child was forked with, so fork it while the test holds little.
exit_status finish(child& c, rusage* usage = nullptr);

// Waits for the child and returns how it ended, taking what waits on its
// standard error into c.errors() without judging it: for a child whose errors
// are expected, such as a program that cannot start. finish is reap and the
// check that the errors are empty.
exit_status reap(child& c, rusage* usage = nullptr);

// Kills the child, unless it was reaped already, and reaps it; how it ended.
exit_status stop(child& c);

// As run_child, failing the test for the fault the child was killed for and,
// as finish, for anything it wrote to standard error.
outcome run(const start_options& how, const input_source& input,
            std::size_t read_at_most = read_all);

// Runs a program to its end with input on its standard input.
outcome run(const start_options& how, std::string_view input);

// The path of the native game, passed to the tests by the build, or the
// build that GUESS_GAME names in the environment.
const std::string& game_path();
