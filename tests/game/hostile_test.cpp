#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <string_view>
#include <utility>

#include "cases/transcripts.hpp"
#include "harness/process.hpp"

// Whatever arrives on standard input and whatever becomes of standard output,
// the game ends as its rules say, never hangs, and stays small.

namespace {

// Sanitizers keep shadow memory of their own, so a peak says nothing there.
#ifdef GUESS_INSTRUMENTED
constexpr bool peak_is_the_games = false;
#else
constexpr bool peak_is_the_games = true;
#endif

constexpr long peak_limit_kib = 4096;
constexpr std::size_t reader_closes_after = 100;

// What the game's standard output is.
enum class sink {
  read_to_end,          // a pipe that the test reads to its end
  reader_closes_early,  // a pipe whose reader closes it after reader_closes_after bytes
  closed,
  full_device,  // /dev/full: every write fails for want of space
};

// The game's standard input: head, then repeated so many times, then tail,
// written into a pipe only as fast as the game takes it, so that even a huge
// input is never held whole. "{s}" in tail stands for the secret.
struct source {
  // The game starts with its standard input closed; the rest is unused.
  bool closed = false;
  std::string_view head{};
  std::string_view repeated{};
  std::size_t times = 0;
  std::string_view tail{};
};

// A row of the table below, its fields in the order a row reads best rather than the order that
// packs them: ten rows' worth of padding is nothing to a test.
struct hostile_case {  // NOLINT(clang-analyzer-optin.performance.Padding)
  const char* name;
  source in;
  sink out = sink::read_to_end;
  // SIGPIPE ignored, rather than with its default action as a shell leaves it.
  bool sigpipe_ignored = false;
  // As in the transcripts, one letter a text: what the game writes, or for a
  // reader that closes early, what it writes first.
  std::string_view answers{};
  // The game must take its input to the end; otherwise it may stop early.
  bool takes_all = false;
};

constexpr std::string_view wrong_guesses = "0\n16\n";
constexpr std::size_t megabyte = 1000000;

void PrintTo(const hostile_case& c, std::ostream* out) { *out << c.name; }

const hostile_case hostile_cases[] = {
    // Failed writes are ignored: the game plays all of its guesses.
    {.name = "closed_output",
     .in = {.repeated = wrong_guesses, .times = 100000},
     .out = sink::closed,
     .takes_all = true},
    {.name = "full_device",
     .in = {.repeated = wrong_guesses, .times = 100000},
     .out = sink::full_device,
     .takes_all = true},
    {.name = "closed_input", .in = {.closed = true}, .answers = "P"},
    // SIGPIPE may end the game; with SIGPIPE ignored it plays on to the end.
    {.name = "reader_closes_early",
     .in = {.repeated = wrong_guesses, .times = 200000},
     .out = sink::reader_closes_early,
     .answers = "PHPL"},
    {.name = "reader_closes_early_sigpipe_ignored",
     .in = {.repeated = wrong_guesses, .times = 200000},
     .out = sink::reader_closes_early,
     .sigpipe_ignored = true,
     .answers = "PHPL",
     .takes_all = true},
    {.name = "blanks_300_mb",
     .in = {.repeated = " ", .times = 300 * megabyte},
     .answers = "P",
     .takes_all = true},
    {.name = "digits_5_mb",
     .in = {.repeated = "9", .times = 5 * megabyte, .tail = "\n"},
     .answers = "PLP",
     .takes_all = true},
    {.name = "negative_digits_5_mb",
     .in = {.head = "-", .repeated = "9", .times = 5 * megabyte, .tail = "\n"},
     .answers = "PHP",
     .takes_all = true},
    {.name = "zeros_5_mb_then_secret",
     .in = {.repeated = "0", .times = 5 * megabyte, .tail = "{s}\n"},
     .answers = "PW"},
    // Junk is no number, so the game ends at it; a reader that took it for
    // white space would answer the 16 after it.
    {.name = "nul_bytes",
     .in = {.repeated = std::string_view("\0", 1), .times = megabyte, .tail = "16\n"},
     .answers = "P"},
    {.name = "invalid_utf8",
     .in = {.repeated = "\xff\xfe", .times = megabyte, .tail = "16\n"},
     .answers = "P"},
};

// The input of a case, handed out piece by piece.
class input_stream {
 public:
  input_stream(const source& s, std::string tail)
      : head_(s.head), repeated_size_(s.repeated.size() * s.times), tail_(std::move(tail)) {
    // Enough copies that a piece from any offset is a large one.
    if (!s.repeated.empty()) {
      while (run_.size() < 65536 + s.repeated.size()) {
        run_ += s.repeated;
      }
      unit_ = s.repeated.size();
    }
  }

  // The bytes from at on that lie together in memory; empty at the end.
  [[nodiscard]] std::string_view from(std::size_t at) const {
    if (at < head_.size()) {
      return head_.substr(at);
    }
    at -= head_.size();
    if (at < repeated_size_) {
      const std::size_t offset = at % unit_;
      return std::string_view(run_).substr(offset, repeated_size_ - at);
    }
    at -= repeated_size_;
    return std::string_view(tail_).substr(std::min(at, tail_.size()));
  }

 private:
  std::string_view head_;
  std::size_t repeated_size_;
  std::string tail_;
  std::string run_;
  std::size_t unit_ = 1;
};

outcome play(const hostile_case& c, const std::string& tail, bool pin_stack) {
  start_options how = native_runner().how;
  how.pin_stack = pin_stack;
  how.default_sigpipe = !c.sigpipe_ignored;
  if (c.in.closed) {
    how.input_fd = closed_stream;
  }
  int device = -1;
  if (c.out == sink::closed) {
    how.output_fd = closed_stream;
  } else if (c.out == sink::full_device) {
    device = open("/dev/full", O_WRONLY | O_CLOEXEC);
    EXPECT_NE(device, -1) << "/dev/full";
    how.output_fd = device;
  }
  const input_stream in(c.in, tail);
  outcome o = run(
      how, [&in](std::size_t at) { return in.from(at); },
      c.out == sink::reader_closes_early ? reader_closes_after : read_all);
  if (device != -1) {
    close(device);
  }
  return o;
}

class Hostile : public testing::TestWithParam<hostile_case> {};

TEST_P(Hostile, GameEndsAsItsRulesSay) {
  const hostile_case& c = GetParam();
  std::string tail(c.in.tail);
  // Only a case that types the secret needs the stack pinned.
  const bool needs_secret = tail.find("{s}") != std::string::npos;
  if (needs_secret) {
    const int number = secret_for_test(native_runner());
    if (number == 0) {
      return;
    }
    tail = typed(tail, number);
  }

  const outcome o = play(c, tail, needs_secret);

  if (c.out == sink::reader_closes_early && !c.sigpipe_ignored) {
    EXPECT_TRUE(o.status == 0 || o.status.signal == SIGPIPE)
        << "the game " << describe_status(o.status) << ", not with status 0 or by SIGPIPE";
  } else {
    EXPECT_EQ(o.status, 0);
  }
  const std::string expected = expected_output(c.answers, "\n");
  if (c.out == sink::read_to_end) {
    EXPECT_TRUE(same_output(o.output, expected));
  } else if (c.out == sink::reader_closes_early) {
    EXPECT_EQ(o.output, expected.substr(0, reader_closes_after));
  }
  if (c.takes_all) {
    EXPECT_TRUE(o.took_all) << "the game stopped before the end of its input";
  }
  if (peak_is_the_games) {
    EXPECT_LT(o.usage.ru_maxrss, peak_limit_kib) << "peak memory in KiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Conditions, Hostile, testing::ValuesIn(hostile_cases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
