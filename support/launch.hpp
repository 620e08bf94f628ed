#pragma once

// Starting a program, with no test framework: the process driver
// (process.hpp), which the tests play through, and the benchmark's harness
// both start their children here.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

struct start_options {
  std::vector<std::string> command;
  // Starts the child with address randomisation off and a fixed environment,
  // so that its stack, and so its secret number, is the same in every run.
  bool pin_stack = false;
  // With pin_stack, this many bytes of padding in the environment, a multiple
  // of 16, move the stack down by exactly as much.
  std::size_t stack_shift = 0;
  // Starts the child with address randomisation off where the machine allows
  // it, its environment left as it is: Wine without a preloader then finds the
  // low addresses that Windows keeps free, rather than its heap over them.
  bool fixed_layout = false;
  // When set, the child reads this file instead of a pipe.
  int input_fd = -1;
  // When set, the child writes to this file instead of a pipe.
  int output_fd = -1;
  // When set, the child starts with SIGPIPE's default action, as from a
  // shell, rather than the action of the test, which ignores it.
  bool default_sigpipe = false;
  // When set, the child's standard input, output and error are a new
  // pseudo-terminal, in place of pipes or input_fd and output_fd. The
  // terminal echoes what is typed and turns each line break of the output
  // into a carriage return and a line feed.
  bool terminal = false;
  // When set, the child asks to be traced by its parent before it starts the
  // command, and so stops at the start, for the parent to trace what it needs.
  bool traced = false;
  // When set, the child is started with vfork: it borrows the test's memory
  // until it runs the command, which spares copying the test's page tables
  // and so makes a start much cheaper, but its peak memory then counts the
  // test's own peak. Not at a terminal, nor traced.
  bool borrow_memory = false;
};

// As input_fd or output_fd: the child starts with that stream closed.
inline constexpr int closed_stream = -2;

// As a stream given to launch: the child keeps the one it inherits.
inline constexpr int inherited_stream = -1;

// Throws std::runtime_error naming what and the error when a call failed.
void require(bool ok, const char* what);

// Whether this machine lets a process turn address randomisation off, as
// pin_stack does; container sandboxes often refuse it.
bool stack_can_be_pinned();

// Why a test that needs the stack pinned skips where it cannot be.
inline constexpr const char* stack_not_pinnable =
    "address randomisation cannot be turned off here (personality is refused), so the stack "
    "cannot be pinned and no game's secret is known";

// The descriptors a child starts with as its standard input, output and
// error: the parent's own, closed_stream or inherited_stream.
struct standard_streams {
  int in = inherited_stream;
  int out = inherited_stream;
  int err = inherited_stream;
};

// Starts how.command as how says, but for its terminal, with streams;
// returns its pid. The streams are the caller's to close. Exits with 126 when
// the stack cannot be pinned or the child cannot be traced, and with 127 when
// the command cannot be run.
pid_t launch(const start_options& how, standard_streams streams);

// Starts how.command at a new pseudo-terminal; returns its pid, and the
// test's side of the terminal in terminal.
pid_t launch_at_terminal(const start_options& how, int& terminal);
