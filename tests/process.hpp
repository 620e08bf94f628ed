#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Every child is killed, and the test fails, when it is still running this
// long after it started or has written more than this much: a game that loops
// must neither hang the suite nor fill its memory.
inline constexpr std::chrono::seconds child_deadline{60};
inline constexpr std::size_t output_cap = std::size_t{8} << 20;

// A program started with pipes on its standard input, output and error.
struct child {
  pid_t pid = -1;
  int to_child = -1;           // the child's standard input
  int from_child = -1;         // the child's standard output
  int errors_from_child = -1;  // the child's standard error, which must stay empty
  std::chrono::steady_clock::time_point deadline =
      std::chrono::steady_clock::now() + child_deadline;
  // Output read from the pipe and not yet handed out.
  std::string unread{};
  // All that the child wrote to its standard error.
  std::string errors{};
  std::size_t output_bytes = 0;
  bool killed = false;
};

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
};

// As input_fd or output_fd: the child starts with that stream closed.
inline constexpr int closed_stream = -2;

// Whether this machine lets a process turn address randomisation off, as
// pin_stack does; container sandboxes often refuse it.
bool stack_can_be_pinned();

child start(const start_options& how);

// Fails the test and kills the child, which ends its output and its input;
// once, however often it is called.
void give_up(child& c, std::string_view why);

// Reads from the child until the marker arrives; returns all that was read up
// to and with it. Fails the test if the output ends first.
std::string read_until(child& c, std::string_view marker);

// Reads the child's output to its end, closes the pipes and returns it.
std::string read_to_end(child& c);

// Waits for the child; returns its exit status, or 128 plus the signal that
// ended it. Fails the test if the child wrote to its standard error. When usage is given, fills it
// with what the child used: its peak memory, for one. The peak counts the test's own pages the
// child was forked with, so fork it while the test holds little.
int finish(child& c, rusage* usage = nullptr);

// A counter of what the process has read and written, from /proc/PID/io, such
// as "syscw:" (write calls) or "wchar:" (bytes its writes returned); -1 when
// the kernel keeps none.
long long io_count(pid_t pid, std::string_view counter);

// Waits for the child to end, leaving it to finish, and returns how many write
// calls it made.
long write_calls(child& c);

// The input of a run, handed out on demand: the bytes from offset at on that
// lie together in memory, empty at the end. A huge input need never be held
// whole.
using input_source = std::function<std::string_view(std::size_t at)>;

inline constexpr std::size_t read_all = std::numeric_limits<std::size_t>::max();

struct outcome {
  std::string output;
  int status = -1;
  // The child took its input to the end, rather than leaving part of it.
  bool took_all = false;
  rusage usage{};
};

// Runs a program to its end, feeding it input and reading its output at once,
// so that neither pipe fills up and blocks the other. The test stops reading,
// and closes the pipe, after read_at_most bytes.
outcome run(const start_options& how, const input_source& input,
            std::size_t read_at_most = read_all);

// Runs a program to its end with input on its standard input.
outcome run(const start_options& how, std::string_view input);

// The path of the native game, passed to the tests by the build.
const std::string& game_path();

// A temporary file holding bytes, positioned at its start, for input_fd; null
// when it cannot be made.
std::FILE* file_holding(std::string_view bytes);

// Whether output is the one expected, compared whole; a difference is told by
// the sizes and where it starts, since megabytes of text would say nothing.
testing::AssertionResult same_output(std::string_view output, std::string_view expected);
