#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "launch.hpp"
#include "owned.hpp"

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

// Why a read of a child's output stopped.
enum class read_end {
  marker,    // what it waited for came
  output,    // the output ended first
  deadline,  // the deadline passed first
};

struct kill_and_reap {
  void operator()(pid_t pid) const noexcept;
};

// A process of ours, killed and reaped by its last owner.
using owned_process = owned<kill_and_reap>;

// A program started with pipes on its standard input, output and error. It
// owns them and the process: when it goes, it closes what is still open and
// kills and reaps a child that no one waited for, so that no test leaves a
// process or a descriptor behind, however it ends. Moved, never copied.
//
// It keeps the account of the child's traffic, so its streams are read and
// written here; the functions after it build the tests' steps on these.
class child {
 public:
  child() = default;
  child(owned_process started, descriptor input, descriptor output, descriptor errors);
  child(child&&) noexcept = default;
  child& operator=(child&&) noexcept = default;
  child(const child&) = delete;
  child& operator=(const child&) = delete;
  // Closes the pipes still open, then kills and reaps the process unless it
  // was reaped: the members go in that order.
  ~child() = default;

  // -1 once reaped, and for a child that holds no process.
  [[nodiscard]] pid_t pid() const { return process_.get(); }
  // The test's ends of the child's standard streams, for poll; -1 once closed.
  [[nodiscard]] int input() const { return input_.get(); }
  [[nodiscard]] int output() const { return output_.get(); }
  [[nodiscard]] int errors_pipe() const { return errors_pipe_.get(); }
  // When the child is killed, and the test fails, if it is still running.
  [[nodiscard]] std::chrono::steady_clock::time_point deadline() const { return deadline_; }
  // All that the child has written to its standard error so far.
  [[nodiscard]] const std::string& errors() const { return errors_; }
  // All that the test has written to the child's standard input.
  [[nodiscard]] std::size_t fed() const { return fed_; }
  // All that the test has read of the child's standard output.
  [[nodiscard]] std::size_t output_bytes() const { return output_bytes_; }
  [[nodiscard]] bool killed() const { return killed_; }
  // How it ended, once reaped.
  [[nodiscard]] const std::optional<exit_status>& ended() const { return ended_; }
  // Once reaped: how many write calls the child made, or -1 when the kernel
  // keeps no count.
  [[nodiscard]] long long write_calls() const { return write_calls_; }

  // Writes text to the child's standard input; what write returned.
  ssize_t write_input(std::string_view text);
  void close_input() { input_.reset(); }
  void close_output() { output_.reset(); }

  // Reads once from the child's output, which poll found ready, at most limit
  // bytes onto the end of text; false at the end of the output, or when the
  // child has written too much and was killed, with the test failed.
  bool read_output(std::string& text, std::size_t limit = 65536);

  // Reads once from the child's standard error, which poll found ready, onto
  // errors; closes the pipe at its end.
  void take_errors();

  // Takes what waits on standard error, without waiting for more.
  void take_waiting_errors();

  // Waits for output until until, or the child's deadline if that is earlier,
  // taking standard error on the way, and reads it onto what is held unread:
  // nothing when it read some, else why it read none. Never fails the test for
  // the deadline.
  std::optional<read_end> read_more(std::chrono::steady_clock::time_point until);

  // Output read and not yet handed out.
  [[nodiscard]] std::string_view unread() const { return unread_; }

  // Hands out the first count bytes of what is held unread, or all of it.
  std::string take_unread(std::size_t count = std::string::npos);

  // Kills the child with SIGKILL, unless it was killed or reaped already;
  // killed() is true from then on.
  void kill();

  // Reaps the child, which has ended or will, and closes standard error:
  // how it ended. When usage is given, fills it with what the child used.
  exit_status wait(rusage* usage);

 private:
  // Reads once from fd onto text, counted as output; false as read_output.
  bool read_counted(int fd, std::string& text, std::size_t limit);

  // Declared first, so that it goes last.
  owned_process process_;
  descriptor input_;
  descriptor output_;
  descriptor errors_pipe_;
  std::chrono::steady_clock::time_point deadline_ =
      std::chrono::steady_clock::now() + child_deadline;
  std::string unread_;
  std::string errors_;
  std::size_t output_bytes_ = 0;
  std::size_t fed_ = 0;
  bool killed_ = false;
  std::optional<exit_status> ended_;
  long long write_calls_ = -1;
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

// What a read up to a marker got, and why it stopped.
struct read_result {
  // All that was read up to and with the marker; all that came, when it did not.
  std::string text;
  read_end end = read_end::output;
};

// Reads from the child until the marker arrives, the output ends, or the
// deadline passes, whichever comes first; the deadline is the child's own
// unless an earlier one is given. It never fails the test, and leaves the
// child running: the caller decides what an end without the marker means.
read_result try_read_until(
    child& c, std::string_view marker,
    std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());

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

// The path of the native game, passed to the tests by the build, or the
// build that GUESS_GAME names in the environment.
const std::string& game_path();

// A temporary file holding bytes, positioned at its start, for input_fd; null
// when it cannot be made.
std::FILE* file_holding(std::string_view bytes);
