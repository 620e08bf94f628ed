#include "launch.hpp"

#include <pty.h>
#include <sys/personality.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <utility>

// POSIX has a program declare it; glibc's <unistd.h> does too, but only where _GNU_SOURCE is
// defined, as g++ and clang++ do.
extern char** environ;  // NOLINT(readability-redundant-declaration)

void require(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
  }
}

namespace {

// Exits with this when the stack cannot be pinned or the child traced.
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
  list.reserve(strings.size() + 1);
  for (std::string& s : strings) {
    list.push_back(s.data());
  }
  list.push_back(nullptr);
  return list;
}

[[noreturn]] void exec_child(const start_options& how, char* const* command,
                             char* const* environment, standard_streams streams) {
  if (how.pin_stack) {
    // Without randomisation the stack's place depends only on the command and
    // the environment, which are fixed here.
    if (personality(ADDR_NO_RANDOMIZE) == -1) {
      _exit(refused);
    }
  }
  if (how.fixed_layout) {
    (void)personality(ADDR_NO_RANDOMIZE);
  }
  if (how.default_sigpipe) {
    std::signal(SIGPIPE, SIG_DFL);
  }
  for (const auto& [from, to] :
       {std::pair{streams.in, STDIN_FILENO}, std::pair{streams.out, STDOUT_FILENO},
        std::pair{streams.err, STDERR_FILENO}}) {
    if (from == closed_stream) {
      close(to);
    } else if (from != inherited_stream) {
      dup2(from, to);
    }
  }
  if (how.traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == -1) {
    _exit(refused);
  }
  execve(command[0], command, environment);
  _exit(127);
}

// Starts the child with forkpty when terminal is given, else with fork, or
// with vfork when how says so. What the child needs is made before the fork:
// a child that borrows the test's memory must not allocate.
pid_t start_child(const start_options& how, standard_streams streams, int* terminal) {
  std::vector<std::string> environment;
  if (how.pin_stack) {
    environment = pinned_environment(how.stack_shift);
  }
  const std::vector<char*> environment_list = pointers(environment);
  std::vector<std::string> command = how.command;
  const std::vector<char*> command_list = pointers(command);
  pid_t pid = -1;
  if (terminal != nullptr) {
    pid = forkpty(terminal, nullptr, nullptr, nullptr);
  } else if (how.borrow_memory && !how.traced) {
    // The child only sets up its streams and executes, with what was made above,
    // so it cannot stall the parent, as clang's analyzer fears of a vfork.
    pid = vfork();  // NOLINT(clang-analyzer-security.insecureAPI.vfork)
  } else {
    pid = fork();
  }
  if (pid == 0) {
    // exec_child makes system calls alone, and ends in execve or _exit, which
    // the analyzer cannot see through the call.
    // NOLINTNEXTLINE(clang-analyzer-unix.Vfork)
    exec_child(how, command_list.data(), how.pin_stack ? environment_list.data() : environ,
               streams);
  }
  require(pid != -1, "fork");
  return pid;
}

}  // namespace

bool stack_can_be_pinned() {
  static const bool can = [] {
    const pid_t pid = fork();
    require(pid != -1, "fork");
    if (pid == 0) {
      _exit(personality(ADDR_NO_RANDOMIZE) == -1 ? refused : 0);
    }
    int wait_status = 0;
    while (waitpid(pid, &wait_status, 0) == -1 && errno == EINTR) {
    }
    return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
  }();
  return can;
}

pid_t launch(const start_options& how, standard_streams streams) {
  return start_child(how, streams, nullptr);
}

pid_t launch_at_terminal(const start_options& how, int& terminal) {
  return start_child(how, {}, &terminal);
}
