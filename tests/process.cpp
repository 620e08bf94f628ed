#include "process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/personality.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace {

constexpr int stall_ms = 20000;

void check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
  }
}

[[noreturn]] void exec_child(const launch& how, int in, int out) {
  if (how.pin_stack) {
    // Without randomisation the stack's place depends only on the command and
    // the environment, which are fixed here.
    if (personality(ADDR_NO_RANDOMIZE) == -1) {
      _exit(126);
    }
  }
  if (how.default_sigpipe) {
    std::signal(SIGPIPE, SIG_DFL);
  }
  for (const auto& [from, to] : {std::pair{in, STDIN_FILENO}, std::pair{out, STDOUT_FILENO}}) {
    if (from == closed_stream) {
      close(to);
    } else {
      dup2(from, to);
    }
  }
  std::vector<char*> argv;
  for (const std::string& arg : how.command) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  static char fixed_path[] = "PATH=/usr/bin:/bin";
  char* fixed_environment[] = {fixed_path, nullptr};
  execve(argv[0], argv.data(), how.pin_stack ? fixed_environment : environ);
  _exit(127);
}

}  // namespace

child start(const launch& how) {
  // A child that leaves early must not take the test down with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2];
  int out[2];
  check(pipe2(in, O_CLOEXEC) == 0, "pipe");
  check(pipe2(out, O_CLOEXEC) == 0, "pipe");
  const pid_t pid = fork();
  check(pid != -1, "fork");
  if (pid == 0) {
    exec_child(how, how.input_fd == -1 ? in[0] : how.input_fd,
               how.output_fd == -1 ? out[1] : how.output_fd);
  }
  close(in[0]);
  close(out[1]);
  return child{pid, in[1], out[0]};
}

std::string read_until(child& c, std::string_view marker) {
  std::string got;
  while (!std::string_view(got).ends_with(marker)) {
    pollfd ready{c.from_child, POLLIN, 0};
    if (poll(&ready, 1, stall_ms) != 1) {
      ADD_FAILURE() << "no \"" << marker << "\" after: " << got;
      return got;
    }
    char byte = 0;
    // One byte at a time, so that nothing past the marker is taken.
    const ssize_t count = read(c.from_child, &byte, 1);
    if (count <= 0) {
      ADD_FAILURE() << "output ended before \"" << marker << "\" after: " << got;
      return got;
    }
    got += byte;
  }
  return got;
}

std::string read_to_end(child& c) {
  if (c.to_child != -1) {
    close(c.to_child);
    c.to_child = -1;
  }
  std::string got;
  char block[65536];
  for (;;) {
    pollfd ready{c.from_child, POLLIN, 0};
    if (poll(&ready, 1, stall_ms) != 1) {
      ADD_FAILURE() << "output stalled after: " << got.substr(0, 200);
      break;
    }
    const ssize_t count = read(c.from_child, block, sizeof block);
    if (count <= 0) {
      break;
    }
    got.append(block, static_cast<std::size_t>(count));
  }
  close(c.from_child);
  c.from_child = -1;
  return got;
}

int exit_code(int wait_status) {
  if (WIFEXITED(wait_status)) {
    return WEXITSTATUS(wait_status);
  }
  return WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status) : -1;
}

namespace {

void close_pipes(child& c) {
  for (int fd : {c.to_child, c.from_child}) {
    if (fd != -1) {
      close(fd);
    }
  }
  c.to_child = c.from_child = -1;
}

}  // namespace

int finish(child& c) {
  close_pipes(c);
  int wait_status = 0;
  while (waitpid(c.pid, &wait_status, 0) == -1 && errno == EINTR) {
  }
  return exit_code(wait_status);
}

int finish(child& c, rusage& usage) {
  close_pipes(c);
  int wait_status = 0;
  constexpr int pause_ms = 5;
  for (int waited_ms = 0; waited_ms < stall_ms; waited_ms += pause_ms) {
    const pid_t ended = wait4(c.pid, &wait_status, WNOHANG, &usage);
    if (ended == c.pid) {
      return exit_code(wait_status);
    }
    if (ended == -1 && errno != EINTR) {
      ADD_FAILURE() << "wait4: " << std::strerror(errno);
      return -1;
    }
    usleep(pause_ms * 1000);
  }
  ADD_FAILURE() << "the program did not end";
  kill(c.pid, SIGKILL);
  while (wait4(c.pid, &wait_status, 0, &usage) == -1 && errno == EINTR) {
  }
  return exit_code(wait_status);
}

long write_calls(child& c) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOWAIT) == -1 &&
         errno == EINTR) {
  }
  std::ifstream counters("/proc/" + std::to_string(c.pid) + "/io");
  std::string name;
  long count = -1;
  while (counters >> name >> count && name != "syscw:") {
  }
  return name == "syscw:" ? count : -1;
}

outcome run(const launch& how, std::string_view input) {
  child c = start(how);
  outcome result;
  // Feed and drain at once, so that neither pipe fills up and blocks the other.
  check(fcntl(c.to_child, F_SETFL, O_NONBLOCK) == 0, "fcntl");
  std::size_t fed = 0;
  char block[65536];
  while (c.from_child != -1) {
    pollfd ready[2] = {{c.from_child, POLLIN, 0}, {c.to_child, POLLOUT, 0}};
    const nfds_t watched = c.to_child == -1 ? 1 : 2;
    if (poll(ready, watched, stall_ms) <= 0) {
      ADD_FAILURE() << "the program stalled";
      break;
    }
    if (watched == 2 && ready[1].revents != 0) {
      const ssize_t count = write(c.to_child, input.data() + fed, input.size() - fed);
      if (count > 0) {
        fed += static_cast<std::size_t>(count);
      }
      if (count < 0 || fed == input.size()) {
        close(c.to_child);
        c.to_child = -1;
      }
    }
    if (ready[0].revents != 0) {
      const ssize_t count = read(c.from_child, block, sizeof block);
      if (count <= 0) {
        close(c.from_child);
        c.from_child = -1;
      } else {
        result.output.append(block, static_cast<std::size_t>(count));
      }
    }
  }
  result.status = finish(c);
  return result;
}

const std::string& game_path() {
  static const std::string path = GUESS_PATH;
  return path;
}
