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
#include <cstdlib>
#include <cstring>
#include <utility>

#include "proc.hpp"

namespace {

using std::chrono::steady_clock;

// What the child has taken and written, as the kernel counts it, and what the
// test fed it and read of its output.
std::string traffic(const child& c) {
  const std::string counters = proc_file(c.pid(), "io");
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
  return text + "; the test had fed it " + std::to_string(c.fed()) + " bytes and read " +
         std::to_string(c.output_bytes()) + " bytes of its output";
}

exit_status status_of(int wait_status) {
  if (WIFSIGNALED(wait_status)) {
    return {.signal = WTERMSIG(wait_status)};
  }
  return {.code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1};
}

// The time left before a deadline, in whole milliseconds rounded up.
int ms_left(steady_clock::time_point deadline) {
  const auto left = deadline - steady_clock::now();
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(
      0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

std::string overran() {
  return "the program was still running " + std::to_string(child_deadline.count()) +
         " s after it started";
}

// Waits until one of fds is ready; false when the deadline comes first.
bool wait_ready(steady_clock::time_point deadline, pollfd* fds, nfds_t count) {
  for (;;) {
    const int left = ms_left(deadline);
    const int ready = poll(fds, count, left);
    if (ready > 0) {
      return true;
    }
    require(ready == 0 || errno == EINTR, "poll");
    if (ready == 0 && left == 0) {
      return false;
    }
  }
}

// The test's own count of write calls, read until two readings agree: the
// sanitizers' runtime writes a few times when a file is first read.
long long own_write_calls() {
  long long last = io_count(getpid(), "syscw:");
  for (long long now = 0; (now = io_count(getpid(), "syscw:")) != last;) {
    last = now;
  }
  return last;
}

// Waits until the child has ended, killing it at its deadline, and leaves it
// to be reaped.
void wait_for_end(child& c) {
  auto pause = std::chrono::microseconds(50);
  for (;;) {
    siginfo_t info{};
    const int got = waitid(P_PID, static_cast<id_t>(c.pid()), &info, WEXITED | WNOWAIT | WNOHANG);
    require(got == 0 || errno == EINTR, "waitid");
    // A child blocked on a full standard error would never end.
    c.take_waiting_errors();
    if (got == 0 && info.si_pid == c.pid()) {
      return;
    }
    if (ms_left(c.deadline()) == 0) {
      give_up(c, overran());
      while (waitid(P_PID, static_cast<id_t>(c.pid()), &info, WEXITED | WNOWAIT) == -1 &&
             errno == EINTR) {
      }
      return;
    }
    usleep(static_cast<useconds_t>(pause.count()));
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
}

}  // namespace

void kill_and_reap::operator()(pid_t pid) const noexcept {
  // Nobody reaped it, so nobody wants it: a test that gave up early.
  ::kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
  }
}

child::child(owned_process started, descriptor input, descriptor output, descriptor errors)
    : process_(std::move(started)),
      input_(std::move(input)),
      output_(std::move(output)),
      errors_pipe_(std::move(errors)) {}

ssize_t child::write_input(std::string_view text) {
  const ssize_t count = write(input(), text.data(), text.size());
  if (count > 0) {
    fed_ += static_cast<std::size_t>(count);
  }
  return count;
}

bool child::read_counted(int fd, std::string& text, std::size_t limit) {
  char block[65536];
  const ssize_t count = read(fd, block, std::min(limit, sizeof block));
  // A terminal whose program has ended reports an error rather than the end.
  if (count <= 0) {
    return false;
  }
  text.append(block, static_cast<std::size_t>(count));
  output_bytes_ += static_cast<std::size_t>(count);
  if (output_bytes_ > output_cap) {
    give_up(*this, "the program wrote more than " + std::to_string(output_cap >> 20) + " MiB");
    return false;
  }
  return true;
}

bool child::read_output(std::string& text, std::size_t limit) {
  return read_counted(output(), text, limit);
}

void child::take_errors() {
  if (!read_counted(errors_pipe(), errors_, read_all)) {
    errors_pipe_.reset();
  }
}

void child::take_waiting_errors() {
  pollfd ready{errors_pipe(), POLLIN, 0};
  while (errors_pipe_.held() && poll(&ready, 1, 0) > 0) {
    take_errors();
    ready.fd = errors_pipe();
  }
}

std::optional<read_end> child::read_more(steady_clock::time_point until) {
  for (;;) {
    pollfd ready[2] = {{output(), POLLIN, 0}, {errors_pipe(), POLLIN, 0}};
    if (!wait_ready(std::min(until, deadline_), ready, 2)) {
      return read_end::deadline;
    }
    if (ready[1].revents != 0) {
      take_errors();
    }
    if (ready[0].revents != 0) {
      return read_output(unread_) ? std::nullopt : std::optional(read_end::output);
    }
  }
}

std::string child::take_unread(std::size_t count) {
  std::string taken = unread_.substr(0, count);
  unread_.erase(0, taken.size());
  return taken;
}

void child::kill() {
  if (process_.held() && !killed_) {
    ::kill(pid(), SIGKILL);
  }
  killed_ = true;
}

exit_status child::wait(rusage* usage) {
  take_waiting_errors();
  errors_pipe_.reset();
  // A child's counters are not for others to read once it has ended, but for
  // root; reaping it adds them to its parent's own, which the test may read.
  const long long writes_before = own_write_calls();
  int wait_status = 0;
  while (wait4(pid(), &wait_status, 0, usage) == -1 && errno == EINTR) {
  }
  const long long writes_after = io_count(getpid(), "syscw:");
  if (writes_before != -1 && writes_after != -1) {
    write_calls_ = writes_after - writes_before;
  }
  // Reaped: the pid is no longer ours to kill.
  process_.release();
  ended_ = status_of(wait_status);
  return *ended_;
}

void give_up(child& c, std::string_view why) {
  if (!c.killed()) {
    // Counted before the kill, while the child is still there to count.
    ADD_FAILURE() << why << "; by then " << traffic(c) << "; it was killed";
    c.kill();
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

child start(const start_options& how) {
  // A child that leaves early must not take the test down with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  if (how.terminal) {
    int terminal = -1;
    owned_process pid(launch_at_terminal(how, terminal));
    // Its input and its output each a descriptor of their own, so that closing
    // the input does not close the terminal: hanging up on a game still
    // running would end it by SIGHUP.
    descriptor input(terminal);
    descriptor output(dup(terminal));
    return child{std::move(pid), std::move(input), std::move(output), {}};
  }
  // Each pipe's read end, then its write end. The child's ends are closed
  // here once it has them.
  descriptor in[2];
  descriptor out[2];
  descriptor err[2];
  for (descriptor* ends : {in, out, err}) {
    int fds[2];
    require(pipe2(fds, O_CLOEXEC) == 0, "pipe");
    ends[0].reset(fds[0]);
    ends[1].reset(fds[1]);
  }
  owned_process pid(
      launch(how, {how.input_fd == -1 ? in[0].get() : how.input_fd,
                   how.output_fd == -1 ? out[1].get() : how.output_fd, err[1].get()}));
  return child{std::move(pid), std::move(in[1]), std::move(out[0]), std::move(err[0])};
}

void send(child& c, std::string_view text) {
  ASSERT_EQ(c.write_input(text), static_cast<ssize_t>(text.size()));
}

read_result try_read_until(child& c, std::string_view marker, steady_clock::time_point until) {
  for (;;) {
    const std::size_t at = c.unread().find(marker);
    if (at != std::string_view::npos) {
      return {c.take_unread(at + marker.size()), read_end::marker};
    }
    if (const std::optional<read_end> end = c.read_more(until)) {
      return {c.take_unread(), *end};
    }
  }
}

std::string read_until(child& c, std::string_view marker) {
  read_result got = try_read_until(c, marker);
  if (got.end == read_end::marker) {
    return std::move(got.text);
  }
  const std::string wanted = testing::PrintToString(std::string(marker));
  const std::string came =
      "what came after the output taken before: " + testing::PrintToString(got.text.substr(0, 500));
  if (got.end == read_end::output) {
    ADD_FAILURE() << "the output ended before " << wanted << " came; " << came;
  } else {
    give_up(c, overran() + ", and " + wanted + " had not come; " + came);
  }
  return std::move(got.text);
}

std::string read_to_end(child& c) {
  c.close_input();
  std::optional<read_end> end;
  while (!(end = c.read_more(steady_clock::time_point::max()))) {
  }
  if (*end == read_end::deadline) {
    give_up(c, overran());
  }
  c.close_output();
  return c.take_unread();
}

exit_status reap(child& c, rusage* usage) {
  if (c.ended()) {
    return *c.ended();
  }
  c.close_input();
  c.close_output();
  wait_for_end(c);
  return c.wait(usage);
}

exit_status finish(child& c, rusage* usage) {
  const exit_status ended = reap(c, usage);
  if (!c.errors().empty()) {
    ADD_FAILURE() << "the program wrote to standard error: "
                  << testing::PrintToString(c.errors().substr(0, 2000));
  }
  return ended;
}

exit_status stop(child& c) {
  c.kill();
  return reap(c);
}

outcome run(const start_options& how, const input_source& input, std::size_t read_at_most) {
  child c = start(how);
  outcome result;
  require(fcntl(c.input(), F_SETFL, O_NONBLOCK) == 0, "fcntl");
  if (input(c.fed()).empty()) {
    c.close_input();
  }
  // The child's input is fed, and its output read, until both are closed: a
  // child whose output has gone may still be taking its input.
  while (c.input() != -1 || c.output() != -1) {
    // poll passes over the closed ones, which are -1.
    pollfd ready[3] = {
        {c.output(), POLLIN, 0}, {c.input(), POLLOUT, 0}, {c.errors_pipe(), POLLIN, 0}};
    if (!wait_ready(c.deadline(), ready, 3)) {
      give_up(c, overran());
      break;
    }
    if (ready[2].revents != 0) {
      c.take_errors();
    }
    if (ready[1].revents != 0) {
      const ssize_t count = c.write_input(input(c.fed()));
      // A child that has ended takes no more: EPIPE.
      if ((count < 0 && errno != EAGAIN) || input(c.fed()).empty()) {
        c.close_input();
      }
    }
    if (ready[0].revents != 0) {
      if (!c.read_output(result.output)) {
        c.close_output();
      } else if (result.output.size() >= read_at_most) {
        result.output.resize(read_at_most);
        c.close_output();
      }
    }
  }
  result.status = finish(c, &result.usage);
  result.took_all = input(c.fed()).empty();
  return result;
}

outcome run(const start_options& how, std::string_view input) {
  return run(how, [input](std::size_t at) { return input.substr(std::min(at, input.size())); });
}

const std::string& game_path() {
  // GUESS_GAME, where set, points the tests at another build of the game.
  static const std::string path = [] {
    const char* other = std::getenv("GUESS_GAME");
    return std::string(other != nullptr ? other : GUESS_PATH);
  }();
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
