#include "process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/personality.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>

extern char** environ;

void give_up(child& c, std::string_view why) {
  if (!c.killed) {
    ADD_FAILURE() << why << ", and was killed";
    kill(c.pid, SIGKILL);
    c.killed = true;
  }
}

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
  }
}

int exit_code(int wait_status) {
  if (WIFEXITED(wait_status)) {
    return WEXITSTATUS(wait_status);
  }
  return WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status) : -1;
}

// Exits with this when the stack cannot be pinned.
constexpr int refused = 126;

// A pinned child's stack is shifted by padding in this many variables of at
// most 64 KiB each: the kernel takes no single string of 128 KiB or more, and
// with the count fixed the array of pointers to them keeps its size.
constexpr std::size_t pad_variables = 4;
constexpr std::size_t pad_most = 65536;

// The environment of a pinned child: fixed, but for the padding.
std::vector<std::string> pinned_environment(std::size_t shift) {
  if (shift % 16 != 0 || shift > pad_variables * pad_most) {
    throw std::invalid_argument("stack_shift " + std::to_string(shift) +
                                " is not a multiple of 16 up to 256 KiB");
  }
  std::vector<std::string> environment{"PATH=/usr/bin:/bin"};
  for (std::size_t i = 0; i < pad_variables; ++i) {
    const std::size_t part = std::min(shift, pad_most);
    environment.push_back("PAD" + std::to_string(i) + "=" + std::string(part, 'x'));
    shift -= part;
  }
  return environment;
}

// As execve takes them: a pointer to each string, then a null one.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> list;
  for (std::string& s : strings) {
    list.push_back(s.data());
  }
  list.push_back(nullptr);
  return list;
}

[[noreturn]] void exec_child(const start_options& how, char* const* environment, int in, int out,
                             int err) {
  if (how.pin_stack) {
    // Without randomisation the stack's place depends only on the command and
    // the environment, which are fixed here.
    if (personality(ADDR_NO_RANDOMIZE) == -1) {
      _exit(refused);
    }
  }
  if (how.fixed_layout) {
    personality(ADDR_NO_RANDOMIZE);
  }
  if (how.default_sigpipe) {
    std::signal(SIGPIPE, SIG_DFL);
  }
  for (const auto& [from, to] : {std::pair{in, STDIN_FILENO}, std::pair{out, STDOUT_FILENO},
                                 std::pair{err, STDERR_FILENO}}) {
    if (from == closed_stream) {
      close(to);
    } else {
      dup2(from, to);
    }
  }
  std::vector<std::string> command = how.command;
  execve(command[0].c_str(), pointers(command).data(), environment);
  _exit(127);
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
    check(ready == 0 || errno == EINTR, "poll");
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
    check(got == 0 || errno == EINTR, "waitid");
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

bool stack_can_be_pinned() {
  static const bool can = [] {
    const pid_t pid = fork();
    check(pid != -1, "fork");
    if (pid == 0) {
      _exit(personality(ADDR_NO_RANDOMIZE) == -1 ? refused : 0);
    }
    int wait_status = 0;
    while (waitpid(pid, &wait_status, 0) == -1 && errno == EINTR) {
    }
    return exit_code(wait_status) == 0;
  }();
  return can;
}

child start(const start_options& how) {
  // A child that leaves early must not take the test down with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> environment;
  if (how.pin_stack) {
    environment = pinned_environment(how.stack_shift);
  }
  const std::vector<char*> environment_list = pointers(environment);
  int in[2];
  int out[2];
  int err[2];
  for (int* ends : {in, out, err}) {
    check(pipe2(ends, O_CLOEXEC) == 0, "pipe");
  }
  const pid_t pid = fork();
  check(pid != -1, "fork");
  if (pid == 0) {
    exec_child(how, how.pin_stack ? environment_list.data() : environ,
               how.input_fd == -1 ? in[0] : how.input_fd,
               how.output_fd == -1 ? out[1] : how.output_fd, err[1]);
  }
  for (const int end : {in[0], out[1], err[1]}) {
    close(end);
  }
  return child{pid, in[1], out[0], err[0]};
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
      ADD_FAILURE() << "output ended before \"" << marker
                    << "\" after: " << c.unread.substr(0, 500);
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

int finish(child& c, rusage* usage) {
  close_fd(c.to_child);
  close_fd(c.from_child);
  wait_for_end(c);
  take_waiting_errors(c);
  close_fd(c.errors_from_child);
  int wait_status = 0;
  while (wait4(c.pid, &wait_status, 0, usage) == -1 && errno == EINTR) {
  }
  if (!c.errors.empty()) {
    ADD_FAILURE() << "the program wrote to standard error: "
                  << testing::PrintToString(c.errors.substr(0, 2000));
  }
  return exit_code(wait_status);
}

long long io_count(pid_t pid, std::string_view counter) {
  std::ifstream counters("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long count = -1;
  while (counters >> name >> count && name != counter) {
  }
  return name == counter ? count : -1;
}

long write_calls(child& c) {
  wait_for_end(c);
  return static_cast<long>(io_count(c.pid, "syscw:"));
}

outcome run(const start_options& how, const input_source& input, std::size_t read_at_most) {
  child c = start(how);
  outcome result;
  check(fcntl(c.to_child, F_SETFL, O_NONBLOCK) == 0, "fcntl");
  std::size_t fed = 0;
  if (input(fed).empty()) {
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
      const std::string_view piece = input(fed);
      const ssize_t count = write(c.to_child, piece.data(), piece.size());
      if (count > 0) {
        fed += static_cast<std::size_t>(count);
      }
      // A child that has ended takes no more: EPIPE.
      if ((count < 0 && errno != EAGAIN) || input(fed).empty()) {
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
  result.took_all = input(fed).empty();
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

testing::AssertionResult same_output(std::string_view output, std::string_view expected) {
  if (output == expected) {
    return testing::AssertionSuccess();
  }
  const auto differ = std::mismatch(output.begin(), output.end(), expected.begin(), expected.end());
  return testing::AssertionFailure()
         << output.size() << " bytes, not " << expected.size() << "; they differ from byte "
         << (differ.first - output.begin());
}
