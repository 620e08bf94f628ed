#include "process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "proc.hpp"

namespace {

// What the child has taken and written, as the kernel counts it, and what the
// test fed it and read of its output.
std::string traffic(const child& c) {
  const std::string counters = proc_file(c.pid, "io");
  std::string text;
  if (counters.empty()) {
    text = "the kernel keeps no count of its reads and writes";
  } else {
    text = "it had read " + std::to_string(counter_in(counters, "rchar:")) + " bytes in " +
           std::to_string(counter_in(counters, "syscr:")) + " read calls (the loader's reads of " +
           "its libraries among them) and written " +
           std::to_string(counter_in(counters, "wchar:")) + " bytes in " +
           std::to_string(counter_in(counters, "syscw:")) + " write calls";
  }
  return text + "; the test had fed it " + std::to_string(c.fed) + " bytes and read " +
         std::to_string(c.output_bytes) + " bytes of its output";
}

}  // namespace

void give_up(child& c, std::string_view why) {
  if (!c.killed) {
    // Counted before the kill, while the child is still there to count.
    ADD_FAILURE() << why << "; by then " << traffic(c) << "; it was killed";
    kill(c.pid, SIGKILL);
    c.killed = true;
  }
}

std::string describe_status(const exit_status& s) {
  if (s.signal != 0) {
    const char* name = strsignal(s.signal);
    return "ended by signal " + std::to_string(s.signal) + " (" +
           (name != nullptr ? name : "unknown") + ")";
  }
  return "exited with status " + std::to_string(s.code);
}

namespace {

exit_status status_of(int wait_status) {
  if (WIFSIGNALED(wait_status)) {
    return {.signal = WTERMSIG(wait_status)};
  }
  return {.code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1};
}

void close_fd(int& fd) {
  if (fd != -1) {
    close(fd);
    fd = -1;
  }
}

// The time left before the child's deadline, in whole milliseconds rounded up.
int ms_left(const child& c) {
  const auto left = c.deadline - std::chrono::steady_clock::now();
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(
      0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

const std::string overran = "the program was still running " +
                            std::to_string(child_deadline.count()) + " s after it started";

// Waits until one of fds is ready; false, with the child killed, when its
// deadline comes first.
bool wait_ready(child& c, pollfd* fds, nfds_t count) {
  for (;;) {
    const int left = ms_left(c);
    const int ready = poll(fds, count, left);
    if (ready > 0) {
      return true;
    }
    require(ready == 0 || errno == EINTR, "poll");
    if (ready == 0 && left == 0) {
      give_up(c, overran);
      return false;
    }
  }
}

// Reads what the child has written, which poll found waiting, onto the end of
// text; false at the end of its output, or when it has written too much and
// was killed.
bool read_ready(child& c, int fd, std::string& text) {
  char block[65536];
  const ssize_t count = read(fd, block, sizeof block);
  // A terminal whose program has ended reports an error rather than the end.
  if (count <= 0) {
    return false;
  }
  text.append(block, static_cast<std::size_t>(count));
  c.output_bytes += static_cast<std::size_t>(count);
  if (c.output_bytes > output_cap) {
    give_up(c, "the program wrote more than " + std::to_string(output_cap >> 20) + " MiB");
    return false;
  }
  return true;
}

// Reads what the child has written to standard error, which poll found
// waiting, onto the end of c.errors; closes the pipe at its end.
void take_errors(child& c) {
  if (!read_ready(c, c.errors_from_child, c.errors)) {
    close_fd(c.errors_from_child);
  }
}

// Takes what waits on standard error, without waiting for more.
void take_waiting_errors(child& c) {
  pollfd ready{c.errors_from_child, POLLIN, 0};
  while (c.errors_from_child != -1 && poll(&ready, 1, 0) > 0) {
    take_errors(c);
    ready.fd = c.errors_from_child;
  }
}

// Waits for output and reads it onto the end of c.unread, taking standard
// error on the way; false as read_ready.
bool read_more(child& c) {
  for (;;) {
    pollfd ready[2] = {{c.from_child, POLLIN, 0}, {c.errors_from_child, POLLIN, 0}};
    if (!wait_ready(c, ready, 2)) {
      return false;
    }
    if (ready[1].revents != 0) {
      take_errors(c);
    }
    if (ready[0].revents != 0) {
      return read_ready(c, c.from_child, c.unread);
    }
  }
}

// Waits until the child has ended, killing it at its deadline, and leaves it
// to be reaped.
void wait_for_end(child& c) {
  auto pause = std::chrono::microseconds(50);
  for (;;) {
    siginfo_t info{};
    const int got = waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOWAIT | WNOHANG);
    require(got == 0 || errno == EINTR, "waitid");
    // A child blocked on a full standard error would never end.
    take_waiting_errors(c);
    if (got == 0 && info.si_pid == c.pid) {
      return;
    }
    if (ms_left(c) == 0) {
      give_up(c, overran);
      while (waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOWAIT) == -1 &&
             errno == EINTR) {
      }
      return;
    }
    usleep(static_cast<useconds_t>(pause.count()));
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
}

}  // namespace

child start(const start_options& how) {
  // A child that leaves early must not take the test down with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  if (how.terminal) {
    int terminal = -1;
    const pid_t pid = launch_at_terminal(how, terminal);
    // Its input and its output each a descriptor of their own, so that closing
    // the input does not close the terminal: hanging up on a game still
    // running would end it by SIGHUP.
    return child{pid, terminal, dup(terminal)};
  }
  int in[2];
  int out[2];
  int err[2];
  for (int* ends : {in, out, err}) {
    require(pipe2(ends, O_CLOEXEC) == 0, "pipe");
  }
  const pid_t pid = launch(how, {how.input_fd == -1 ? in[0] : how.input_fd,
                                 how.output_fd == -1 ? out[1] : how.output_fd, err[1]});
  for (const int end : {in[0], out[1], err[1]}) {
    close(end);
  }
  return child{pid, in[1], out[0], err[0]};
}

void send(child& c, std::string_view text) {
  const ssize_t count = write(c.to_child, text.data(), text.size());
  if (count > 0) {
    c.fed += static_cast<std::size_t>(count);
  }
  ASSERT_EQ(count, static_cast<ssize_t>(text.size()));
}

std::string read_until(child& c, std::string_view marker) {
  for (;;) {
    const std::size_t at = c.unread.find(marker);
    if (at != std::string::npos) {
      std::string got = c.unread.substr(0, at + marker.size());
      c.unread.erase(0, got.size());
      return got;
    }
    if (!read_more(c)) {
      ADD_FAILURE() << "the output ended before " << testing::PrintToString(std::string(marker))
                    << " came; what came after the output taken before: "
                    << testing::PrintToString(c.unread.substr(0, 500));
      return std::exchange(c.unread, {});
    }
  }
}

std::string read_to_end(child& c) {
  close_fd(c.to_child);
  while (read_more(c)) {
  }
  close_fd(c.from_child);
  return std::exchange(c.unread, {});
}

namespace {

// The test's own count of write calls, read until two readings agree: the
// sanitizers' runtime writes a few times when a file is first read.
long long own_write_calls() {
  long long last = io_count(getpid(), "syscw:");
  for (long long now = 0; (now = io_count(getpid(), "syscw:")) != last;) {
    last = now;
  }
  return last;
}

}  // namespace

exit_status reap(child& c, rusage* usage) {
  if (c.reaped) {
    return c.ended;
  }
  close_fd(c.to_child);
  close_fd(c.from_child);
  wait_for_end(c);
  take_waiting_errors(c);
  close_fd(c.errors_from_child);
  // A child's counters are not for others to read once it has ended, but for
  // root; reaping it adds them to its parent's own, which the test may read.
  const long long writes_before = own_write_calls();
  int wait_status = 0;
  while (wait4(c.pid, &wait_status, 0, usage) == -1 && errno == EINTR) {
  }
  const long long writes_after = io_count(getpid(), "syscw:");
  if (writes_before != -1 && writes_after != -1) {
    c.write_calls = writes_after - writes_before;
  }
  c.reaped = true;
  c.ended = status_of(wait_status);
  return c.ended;
}

exit_status finish(child& c, rusage* usage) {
  const exit_status ended = reap(c, usage);
  if (!c.errors.empty()) {
    ADD_FAILURE() << "the program wrote to standard error: "
                  << testing::PrintToString(c.errors.substr(0, 2000));
  }
  return ended;
}

exit_status stop(child& c) {
  if (!c.reaped) {
    kill(c.pid, SIGKILL);
    c.killed = true;
  }
  return reap(c);
}

child::child(child&& other) noexcept
    : pid(std::exchange(other.pid, -1)),
      to_child(std::exchange(other.to_child, -1)),
      from_child(std::exchange(other.from_child, -1)),
      errors_from_child(std::exchange(other.errors_from_child, -1)),
      deadline(other.deadline),
      unread(std::move(other.unread)),
      errors(std::move(other.errors)),
      output_bytes(other.output_bytes),
      fed(other.fed),
      killed(other.killed),
      reaped(std::exchange(other.reaped, false)),
      ended(other.ended),
      write_calls(other.write_calls) {}

child& child::operator=(child&& other) noexcept {
  if (this != &other) {
    this->~child();
    new (this) child(std::move(other));
  }
  return *this;
}

child::~child() {
  for (int* fd : {&to_child, &from_child, &errors_from_child}) {
    close_fd(*fd);
  }
  // Nobody waited for it, so nobody wants it: a test that gave up early.
  if (pid != -1 && !reaped) {
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
    }
  }
}

outcome run(const start_options& how, const input_source& input, std::size_t read_at_most) {
  child c = start(how);
  outcome result;
  require(fcntl(c.to_child, F_SETFL, O_NONBLOCK) == 0, "fcntl");
  if (input(c.fed).empty()) {
    close_fd(c.to_child);
  }
  // The child's input is fed, and its output read, until both are closed: a
  // child whose output has gone may still be taking its input.
  while (c.to_child != -1 || c.from_child != -1) {
    // poll passes over the closed ones, which are -1.
    pollfd ready[3] = {
        {c.from_child, POLLIN, 0}, {c.to_child, POLLOUT, 0}, {c.errors_from_child, POLLIN, 0}};
    if (!wait_ready(c, ready, 3)) {
      break;
    }
    if (ready[2].revents != 0) {
      take_errors(c);
    }
    if (ready[1].revents != 0) {
      const std::string_view piece = input(c.fed);
      const ssize_t count = write(c.to_child, piece.data(), piece.size());
      if (count > 0) {
        c.fed += static_cast<std::size_t>(count);
      }
      // A child that has ended takes no more: EPIPE.
      if ((count < 0 && errno != EAGAIN) || input(c.fed).empty()) {
        close_fd(c.to_child);
      }
    }
    if (ready[0].revents != 0) {
      if (!read_ready(c, c.from_child, result.output)) {
        close_fd(c.from_child);
      } else if (result.output.size() >= read_at_most) {
        result.output.resize(read_at_most);
        close_fd(c.from_child);
      }
    }
  }
  result.status = finish(c, &result.usage);
  result.took_all = input(c.fed).empty();
  return result;
}

outcome run(const start_options& how, std::string_view input) {
  return run(how, [input](std::size_t at) { return input.substr(std::min(at, input.size())); });
}

const std::string& game_path() {
  static const std::string path = GUESS_PATH;
  return path;
}

std::FILE* file_holding(std::string_view bytes) {
  std::FILE* file = std::tmpfile();
  if (file != nullptr && (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
                          std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}
