#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "cases/texts.hpp"
#include "cases/transcripts.hpp"
#include "console/console_block.hpp"
#include "harness/process.hpp"
#include "harness/skip.hpp"
#include "support/proc.hpp"

// A game stopped and continued, as by a shell's job control, while it waits
// in a write or a read: the call comes back cut short, and the game goes on
// where it was.

namespace {

// Polls until done says so; false, with the child killed and the test failed,
// when the game ends or its deadline comes first.
bool wait_until(child& c, const char* what, const std::function<bool()>& done) {
  while (!done()) {
    const char state = run_state(c.pid());
    if (state == 'Z' || state == '?' || std::chrono::steady_clock::now() >= c.deadline()) {
      give_up(c, std::string("the game never came to ") + what + "; its state is " + state);
      return false;
    }
    usleep(100);
  }
  return true;
}

// Stops the game, waits until it has stopped, and continues it.
bool stop_and_continue(child& c) {
  kill(c.pid(), SIGSTOP);
  const bool stopped = wait_until(c, "a stop", [&] { return run_state(c.pid()) == 'T'; });
  kill(c.pid(), SIGCONT);
  return stopped;
}

// Output is a pipe the test leaves full, so the game waits in its writes;
// each time one of them has put part of its block into the pipe, the game is
// stopped and continued, which ends that write with the count of what went.
// The rest of the block must follow, not its start again.
TEST(Stopped, InAWriteGoesOnAfterWhatWent) {
  // A pipe takes a write of PIPE_BUF bytes or fewer whole, or waits: only a
  // larger block is ever cut.
  ASSERT_GT(console_block_size, std::size_t{PIPE_BUF})
      << "the console writes blocks of " << console_block_size << " bytes, which a pipe takes "
      << "whole (PIPE_BUF is " << PIPE_BUF << "), so no stop can cut a write in the middle";
  // Several blocks of output, so that writes wait well before the end.
  constexpr int turns = 8000;
  constexpr int stops = 8;
  std::string guesses;
  for (int i = 0; i < turns / 2; ++i) {
    guesses += "0\n16\n";
  }
  std::FILE* file = file_holding(guesses);
  ASSERT_NE(file, nullptr);

  start_options how{{game_path()}, false};
  how.input_fd = fileno(file);
  child c = start(how);
  if (io_count(c.pid(), "wchar:") == -1) {
    std::fclose(file);
    GUESS_SKIP() << no_write_count;
  }
  std::string output;
  // The game's writes as last counted while it ran: bytes, and calls.
  long long bytes_written = 0;
  long long write_calls = 0;
  // Whether the game sleeps in a write that has already put some bytes into
  // the pipe: more lie in the pipe, or were taken from it, than its finished
  // writes returned. A write that has put none waits for room, which a read
  // of the pipe makes.
  const auto cut_in_the_middle = [&] {
    if (run_state(c.pid()) != 'S') {
      return false;
    }
    int queued = 0;
    const long long written = io_count(c.pid(), "wchar:");
    const long long calls = io_count(c.pid(), "syscw:");
    if (written != -1 && calls > 0) {
      bytes_written = written;
      write_calls = calls;
    }
    if (ioctl(c.output(), FIONREAD, &queued) != 0 || queued == 0) {
      return false;
    }
    if (static_cast<long long>(output.size()) + queued > written) {
      return true;
    }
    // A page, the least room a read makes in a pipe: a waiting write of a
    // larger block then goes on only in part.
    c.read_output(output, 4096);
    return false;
  };
  for (int stop = 0; stop < stops; ++stop) {
    if (!wait_until(c, "a write cut in the middle", cut_in_the_middle)) {
      ADD_FAILURE() << "when last counted while it ran, the game had written " << bytes_written
                    << " bytes in " << write_calls << " write calls, "
                    << (write_calls > 0 ? bytes_written / write_calls : 0)
                    << " bytes a write, where the console's block is " << console_block_size
                    << " bytes; a pipe takes a write of " << PIPE_BUF << " bytes or fewer whole";
      break;
    }
    if (!stop_and_continue(c)) {
      break;
    }
  }
  output += read_to_end(c);
  EXPECT_EQ(finish(c), 0);
  std::fclose(file);

  std::string answers;
  for (int i = 0; i < turns / 2; ++i) {
    answers += "PHPL";
  }
  answers += "P";
  EXPECT_TRUE(same_output(output, expected_output(answers, "\n")));
}

// Standard input is a socket with a receive timeout, whose read the kernel
// does not restart after a stop: the read fails as interrupted, and the game
// must read again rather than take that for the end of its input.
TEST(Stopped, InAReadWaitsForInputAgain) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  const int ours = ends[0];
  const int games = ends[1];
  // Longer than the game may run, so that the timeout never ends the read.
  const timeval timeout{static_cast<time_t>(child_deadline.count()) * 2, 0};
  ASSERT_EQ(setsockopt(games, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout), 0);

  start_options how{{game_path()}, false};
  how.input_fd = games;
  child c = start(how);
  close(games);
  EXPECT_EQ(read_until(c, prompt), prompt);
  // With the prompt out, the game sleeps only in its read.
  if (wait_until(c, "a read", [&] { return run_state(c.pid()) == 'S'; })) {
    stop_and_continue(c);
  }
  constexpr std::string_view guess = "0\n";
  EXPECT_EQ(write(ours, guess.data(), guess.size()), static_cast<ssize_t>(guess.size()));
  EXPECT_EQ(read_until(c, prompt), std::string(higher) + "\n" + std::string(prompt));
  close(ours);
  EXPECT_EQ(read_to_end(c), "");
  EXPECT_EQ(finish(c), 0);
}

}  // namespace
