// The harness's own checks, each given the fault it is there to catch: a
// check loosened here would let that fault through every test built on it.

#include "process.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "skip.hpp"
#include "support/proc.hpp"

namespace {

start_options shell(const char* script) { return {.command = {"/bin/sh", "-c", script}}; }

// Whether pid is a process of ours that nobody has reaped: waitpid finds
// it, ended or not.
bool unreaped(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

TEST(Harness, FinishFailsAChildThatWritesToStandardError) {
  child c = start(shell("echo a warning >&2; echo output"));
  EXPECT_EQ(read_to_end(c), "output\n");
  EXPECT_NONFATAL_FAILURE(finish(c), "the program wrote to standard error: \"a warning\\n\"");
}

// Standard error written after the output has ended, just before the exit, is
// still seen.
TEST(Harness, FinishSeesStandardErrorWrittenLast) {
  child c = start(shell("exec >&-; sleep 0.1; echo late >&2"));
  EXPECT_EQ(read_to_end(c), "");
  EXPECT_NONFATAL_FAILURE(finish(c), "\"late\\n\"");
}

TEST(Harness, ReadUntilFailsWhenTheOutputEndsFirst) {
  child c = start(shell("printf 'some output'"));
  EXPECT_NONFATAL_FAILURE(read_until(c, "a marker"),
                          "the output ended before \"a marker\" came; what came after the output "
                          "taken before: \"some output\"");
  EXPECT_EQ(finish(c), 0);
}

TEST(Harness, AChildThatWritesTooMuchIsKilled) {
  child c = start({.command = {"/usr/bin/head", "-c", "9000000", "/dev/zero"}});
  EXPECT_NONFATAL_FAILURE(read_to_end(c), "the program wrote more than 8 MiB");
  EXPECT_EQ(finish(c).signal, SIGKILL);
}

// A test that returns early leaves no process behind: not one still running,
// and not one ended and never reaped.
TEST(Harness, AChildIsReapedWhenItGoes) {
  pid_t running = -1;
  pid_t ended = -1;
  // A child that is waited for but never killed would hold the test until
  // CTest's timeout: a watchdog kills it long after any kill would have done,
  // and says that it had to.
  static constexpr std::chrono::seconds watchdog_bound(10);
  std::atomic<bool> left_running = false;
  std::jthread watchdog;
  {
    child forever = start(shell("exec sleep 1000"));
    child quick = start(shell("exit 3"));
    running = forever.pid();
    ended = quick.pid();
    watchdog = std::jthread([running, &left_running](const std::stop_token& stop) {
      std::mutex mutex;
      std::condition_variable_any stopped;
      std::unique_lock lock(mutex);
      // Wakes at the bound or at the stop, whichever comes first.
      stopped.wait_for(lock, stop, watchdog_bound, [] { return false; });
      if (!stop.stop_requested()) {
        left_running = true;
        kill(running, SIGKILL);
      }
    });
    ASSERT_TRUE(unreaped(running));
  }
  watchdog.request_stop();
  watchdog.join();
  EXPECT_FALSE(left_running)
      << "a child still running when its test was done was not killed but waited for, until the "
         "test killed it "
      << watchdog_bound.count() << " s later";
  EXPECT_FALSE(unreaped(running))
      << "a child still running when its test was done was left unreaped";
  EXPECT_FALSE(unreaped(ended))
      << "a child that had ended before its test was done was left unreaped";
}

// A child moved, as start returns it and a vector holds it, is still the one
// process, reaped once by its last owner.
TEST(Harness, AMovedChildIsReapedByItsLastOwner) {
  std::vector<child> children;
  children.reserve(3);
  for (int i = 0; i < 3; ++i) {
    children.push_back(start(shell("read line; echo \"got $line\"")));
  }
  child last = std::move(children.back());
  children.pop_back();
  for (child* c : {&children.front(), &children.back(), &last}) {
    ASSERT_TRUE(unreaped(c->pid())) << "a moved child was reaped by the owner it left";
    send(*c, "it\n");
    EXPECT_EQ(read_to_end(*c), "got it\n");
    EXPECT_EQ(finish(*c), 0);
  }
}

// A child assigned over another takes its place: the one it replaces, which
// no one waited for, is killed and reaped then, not left to run.
TEST(Harness, AChildAssignedOverIsReaped) {
  child c = start(shell("exec sleep 1000"));
  const pid_t replaced = c.pid();
  c = start(shell("read line; echo \"got $line\""));
  EXPECT_FALSE(unreaped(replaced)) << "a child assigned over was left unreaped";
  send(c, "it\n");
  EXPECT_EQ(read_to_end(c), "got it\n");
  EXPECT_EQ(finish(c), 0);
}

// Waits until the child's output has something to read.
void wait_for_output(const child& c) {
  pollfd ready{c.output(), POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, static_cast<int>(child_deadline.count()) * 1000), 1);
}

// A read up to a marker, and what it must get: each child writes some output,
// then echoes a line that the test sends it.
struct marked_read {
  const char* name;
  const char* script;
  const char* marker;
  std::chrono::milliseconds wait;  // 0: the child's own deadline
  const char* text;
  read_end end;
  const char* rest;  // what the test reads to the end after sending "it"
};

void expect_read(const marked_read& row) {
  SCOPED_TRACE(row.name);
  child c = start(shell(row.script));
  wait_for_output(c);
  const auto until = row.wait == std::chrono::milliseconds(0)
                         ? std::chrono::steady_clock::time_point::max()
                         : std::chrono::steady_clock::now() + row.wait;
  testing::TestPartResultArray failures;
  read_result got;
  {
    const testing::ScopedFakeTestPartResultReporter intercept(&failures);
    got = try_read_until(c, row.marker, until);
  }
  EXPECT_EQ(failures.size(), 0) << "the read failed the test: " << failures.GetTestPartResult(0);
  EXPECT_EQ(got.text, row.text);
  EXPECT_EQ(got.end, row.end);
  send(c, "it\n");
  EXPECT_EQ(read_to_end(c), row.rest);
  EXPECT_EQ(finish(c), 0);
}

// A read up to a marker stops at the marker, at the end of the output, or at
// its deadline, whichever comes first, says which, and fails no test; what
// came after the marker waits for the next read, and the child goes on.
TEST(Harness, TryReadUntilStopsAtTheMarkerTheEndOrTheDeadline) {
  using std::chrono::milliseconds;
  const marked_read cases[] = {
      {"in one write", "printf 'a>b'; read x; echo \"$x\"", ">", milliseconds(0), "a>",
       read_end::marker, "bit\n"},
      {"split over writes", "printf '='; sleep 0.1; printf '>b'; read x; echo \"$x\"", "=>",
       milliseconds(0), "=>", read_end::marker, "bit\n"},
      {"the output ends first", "printf 'no marker'; exec >&-; read x", ">", milliseconds(0),
       "no marker", read_end::output, ""},
      {"the deadline passes first", "printf 'part'; read x; echo \"$x\"", ">", milliseconds(50),
       "part", read_end::deadline, "it\n"},
  };
  for (const marked_read& row : cases) {
    expect_read(row);
  }
}

// A skip, or under GUESS_NO_SKIP=1 a failure that gives the skip's reason.
void skip_for_want_of_a_tool() { GUESS_SKIP() << "no such tool here"; }

TEST(Harness, ASkipFailsWhereSkipsAreFaults) {
  const char* before = std::getenv("GUESS_NO_SKIP");
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;
  const struct {
    const char* value;  // null: unset
    bool fails;
  } cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"1", true}};
  for (const auto& setting : cases) {
    SCOPED_TRACE(setting.value ? std::string("GUESS_NO_SKIP=") + setting.value
                               : "GUESS_NO_SKIP unset");
    if (setting.value != nullptr) {
      setenv("GUESS_NO_SKIP", setting.value, 1);
    } else {
      unsetenv("GUESS_NO_SKIP");
    }
    testing::TestPartResultArray results;
    {
      const testing::ScopedFakeTestPartResultReporter intercept(&results);
      skip_for_want_of_a_tool();
    }
    ASSERT_EQ(results.size(), 1);
    const testing::TestPartResult& result = results.GetTestPartResult(0);
    EXPECT_EQ(result.fatally_failed(), setting.fails);
    EXPECT_EQ(result.skipped(), !setting.fails);
    EXPECT_NE(std::string(result.message()).find("no such tool here"), std::string::npos)
        << result.message();
  }
  if (saved) {
    setenv("GUESS_NO_SKIP", saved->c_str(), 1);
  } else {
    unsetenv("GUESS_NO_SKIP");
  }
}

// The probes say "cannot" only where the machine cannot: where setarch turns
// address randomisation off, so does the harness, and its pinned stacks lie
// at one address.
TEST(Harness, StackIsPinnedWhereSetarchCanTurnRandomisationOff) {
  const outcome setarch = run(shell("setarch \"$(uname -m)\" -R true 2>&1"), "");
  if (setarch.status != 0) {
    GUESS_SKIP() << "setarch -R fails here (" << describe_status(setarch.status) << ", saying "
                 << testing::PrintToString(setarch.output)
                 << "), so whether the stack can be pinned is not known";
  }
  EXPECT_TRUE(stack_can_be_pinned())
      << "setarch -R turns address randomisation off, yet the harness says it cannot";
  start_options how{.command = {"/bin/grep", "-F", "[stack]", "/proc/self/maps"},
                    .pin_stack = true};
  const outcome first = run(how, "");
  const outcome second = run(how, "");
  EXPECT_EQ(first.status, 0);
  EXPECT_NE(first.output, "");
  EXPECT_EQ(first.output, second.output) << "two pinned stacks lie apart";
}

// Where a process's own counters can be read, a child's writes are counted.
TEST(Harness, WritesAreCountedWhereTheKernelKeepsCounts) {
  if (access("/proc/self/io", R_OK) != 0) {
    GUESS_SKIP() << "/proc/self/io cannot be read here, so no writes are counted";
  }
  child c = start(shell("echo one; echo two >/dev/null"));
  EXPECT_EQ(read_to_end(c), "one\n");
  EXPECT_EQ(finish(c), 0);
  EXPECT_NE(io_count(getpid(), "syscw:"), -1) << "the test's own counters were not found";
  EXPECT_EQ(c.write_calls(), 2) << "write calls of a shell that wrote twice";
}

}  // namespace
