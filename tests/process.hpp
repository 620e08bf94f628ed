#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// A program started with pipes on its standard input and output.
struct child {
  pid_t pid = -1;
  int to_child = -1;    // the child's standard input
  int from_child = -1;  // the child's standard output
};

struct launch {
  std::vector<std::string> command;
  // Starts the child with address randomisation off and a fixed environment,
  // so that its stack, and so its secret number, is the same in every run.
  bool pin_stack = false;
  // When set, the child reads this file instead of a pipe.
  int input_fd = -1;
  // When set, the child writes to this file instead of a pipe.
  int output_fd = -1;
  // When set, the child starts with SIGPIPE's default action, as from a
  // shell, rather than the action of the test, which ignores it.
  bool default_sigpipe = false;
};

// As input_fd or output_fd: the child starts with that stream closed.
inline constexpr int closed_stream = -2;

child start(const launch& how);

// Reads from the child until the output so far ends with marker; returns all
// that was read. Fails the test if the output ends or stalls for seconds.
std::string read_until(child& c, std::string_view marker);

// Reads the child's output to its end, closes the pipes and returns it.
std::string read_to_end(child& c);

// Waits for the child; returns its exit status, or 128 plus the signal that
// ended it.
int finish(child& c);

// As finish, and fills usage with what the child used: its peak memory, for
// one. The peak counts the test's own pages the child was forked with, so
// fork it while the test holds little. A child that has not ended within
// seconds is killed and the test fails.
int finish(child& c, rusage& usage);

// Waits for the child to end, leaving it to finish, and returns how many write
// calls it made.
long write_calls(child& c);

struct outcome {
  std::string output;
  int status = -1;
};

// Runs a program to its end with input on its standard input.
outcome run(const launch& how, std::string_view input);

// The path of the native game, passed to the tests by the build.
const std::string& game_path();

// The exit status, or 128 plus the signal, from a waitpid status word.
int exit_code(int wait_status);
