#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "launch.hpp"

// Every child is killed, and the test fails, when it is still running this
// long after it started or has written more than this much: a game that loops
// must neither hang the suite nor fill its memory.
inline constexpr std::chrono::seconds child_deadline{60};
inline constexpr std::size_t output_cap = std::size_t{8} << 20;

// How a child ended: with an exit status, or by a signal.
struct exit_status {
  int code = -1;   // the status it exited with
  int signal = 0;  // the signal that ended it; 0 when it exited
  friend bool operator==(const exit_status& s, int expected) {
    return s.signal == 0 && s.code == expected;
  }
};

// A program started with pipes on its standard input, output and error. It
// owns them and the process: when it goes, it closes what is still open and
// kills and reaps a child that no one waited for, so that no test leaves a
// process or a descriptor behind, however it ends. Moved, never copied.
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
  // All that the test wrote to the child's standard input.
  std::size_t fed = 0;
  bool killed = false;
  // Waited for, so pid names no process of ours any more; how it ended.
  bool reaped = false;
  exit_status ended{};
  // Once finished: how many write calls the child made, or -1 when the kernel
  // keeps no count.
  long long write_calls = -1;

  child() = default;
  child(pid_t started, int input, int output, int errors_pipe = -1)
      : pid(started), to_child(input), from_child(output), errors_from_child(errors_pipe) {}
  child(child&& other) noexcept;
  child& operator=(child&& other) noexcept;
  child(const child&) = delete;
  child& operator=(const child&) = delete;
  ~child();
};

// "exited with status 0", or "ended by signal 11 (Segmentation fault)".
std::string describe_status(const exit_status& s);
inline void PrintTo(const exit_status& s, std::ostream* out) { *out << describe_status(s); }

// Starts a program with pipes on its standard streams, or at a terminal.
child start(const start_options& how);

// Fails the test and kills the child, which ends its output and its input;
// once, however often it is called. The failure tells why, and how much the
// child had taken and written by then.
void give_up(child& c, std::string_view why);

// Writes text to the child's standard input whole; fails the test otherwise.
void send(child& c, std::string_view text);

// Reads from the child until the marker arrives; returns all that was read up
// to and with it. Fails the test if the output ends first.
std::string read_until(child& c, std::string_view marker);

// Reads the child's output to its end, closes the pipes and returns it.
std::string read_to_end(child& c);

// Waits for the child and returns how it ended. Fails the test if the child wrote to its standard
// error. When usage is given, fills it with what the child used: its peak memory, for one. The peak
// counts the test's own pages the child was forked with, so fork it while the test holds little.
exit_status finish(child& c, rusage* usage = nullptr);

// Waits for the child and returns how it ended, taking what waits on its
// standard error into c.errors without judging it: for a child whose errors
// are expected, such as a program that cannot start. finish is reap and the
// check that the errors are empty.
exit_status reap(child& c, rusage* usage = nullptr);

// Kills the child, unless it was reaped already, and reaps it; how it ended.
exit_status stop(child& c);

// The input of a run, handed out on demand: the bytes from offset at on that
// lie together in memory, empty at the end. A huge input need never be held
// whole.
using input_source = std::function<std::string_view(std::size_t at)>;

inline constexpr std::size_t read_all = std::numeric_limits<std::size_t>::max();

struct outcome {
  std::string output;
  exit_status status{};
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
