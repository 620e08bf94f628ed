#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <string_view>
#include <utility>

#include "process.hpp"
#include "transcripts.hpp"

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
  bool closed;
  std::string_view head;
  std::string_view repeated;
  std::size_t times;
  std::string_view tail;
};

struct hostile_case {
  const char* name;
  source in;
  sink out;
  // SIGPIPE as a shell leaves it, rather than ignored.
  bool default_sigpipe;
  // As in the transcripts, one letter a text: what the game writes, or for a
  // reader that closes early, what it writes first.
  std::string_view answers;
  // The game must take its input to the end; otherwise it may stop early.
  bool takes_all;
};

constexpr std::string_view wrong_guesses = "0\n16\n";
constexpr std::size_t megabyte = 1000000;

void PrintTo(const hostile_case& c, std::ostream* out) { *out << c.name; }

const hostile_case hostile_cases[] = {
    // Failed writes are ignored: the game plays all of its guesses.
    {"closed_output", {false, "", wrong_guesses, 100000, ""}, sink::closed, true, "", true},
    {"full_device", {false, "", wrong_guesses, 100000, ""}, sink::full_device, true, "", true},
    {"closed_input", {true, "", "", 0, ""}, sink::read_to_end, true, "P", false},
    // SIGPIPE may end the game; with SIGPIPE ignored it plays on to the end.
    {"reader_closes_early",
     {false, "", wrong_guesses, 200000, ""},
     sink::reader_closes_early,
     true,
     "PHPL",
     false},
    {"reader_closes_early_sigpipe_ignored",
     {false, "", wrong_guesses, 200000, ""},
     sink::reader_closes_early,
     false,
     "PHPL",
     true},
    {"blanks_300_mb", {false, "", " ", 300 * megabyte, ""}, sink::read_to_end, true, "P", true},
    {"digits_5_mb", {false, "", "9", 5 * megabyte, "\n"}, sink::read_to_end, true, "PLP", true},
    {"negative_digits_5_mb",
     {false, "-", "9", 5 * megabyte, "\n"},
     sink::read_to_end,
     true,
     "PHP",
     true},
    {"zeros_5_mb_then_secret",
     {false, "", "0", 5 * megabyte, "{s}\n"},
     sink::read_to_end,
     true,
     "PW",
     false},
    {"nul_bytes",
     {false, "", std::string_view("\0", 1), megabyte, ""},
     sink::read_to_end,
     true,
     "P",
     false},
    {"nul_after_blanks",
     {false, " \n\t", std::string_view("\0", 1), 1, "5\n"},
     sink::read_to_end,
     true,
     "P",
     false},
    {"invalid_utf8", {false, "", "\xff\xfe", megabyte, ""}, sink::read_to_end, true, "P", false},
    {"lone_continuation_byte", {false, "\x80", "", 0, "7\n"}, sink::read_to_end, true, "P", false},
    {"overlong_digit", {false, "\xc0\xb5", "", 0, "\n"}, sink::read_to_end, true, "P", false},
    {"surrogate_half", {false, "\xed\xa0\x80", "", 0, "7\n"}, sink::read_to_end, true, "P", false},
    // Neither is white space or a digit to the reader.
    {"no_break_space", {false, "\xc2\xa0", "", 0, "7\n"}, sink::read_to_end, true, "P", false},
    {"fullwidth_digit", {false, "\xef\xbc\x97", "", 0, "\n"}, sink::read_to_end, true, "P", false},
    {"invalid_utf8_after_a_guess",
     {false, "0\xff", "", 0, "\n"},
     sink::read_to_end,
     true,
     "PHP",
     false},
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
  std::string_view from(std::size_t at) const {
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
  how.default_sigpipe = c.default_sigpipe;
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
  const outcome o = run(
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
    const known_secret& secret = secret_of(native_runner());
    if (!secret.failure.empty()) {
      FAIL() << secret.failure;
    }
    if (!secret.skip.empty()) {
      GTEST_SKIP() << secret.skip;
    }
    tail = typed(tail, secret.number);
  }

  const outcome o = play(c, tail, needs_secret);

  if (c.out == sink::reader_closes_early && c.default_sigpipe) {
    EXPECT_TRUE(o.status == 0 || o.status == 128 + SIGPIPE) << "status " << o.status;
  } else {
    EXPECT_EQ(o.status, 0);
  }
  const std::string expected = expected_output(c.answers, "\n");
  if (c.out == sink::read_to_end) {
    EXPECT_EQ(o.output, expected);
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
