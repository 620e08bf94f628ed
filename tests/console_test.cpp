// The POSIX console's output, in this process: standard output goes to a
// file, and what reached it is compared with what was shown.

#include "console.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Standard output sent to a file for as long as it lives.
class captured_output {
 public:
  captured_output() : file_(std::tmpfile()), saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    dup2(fileno(file_), STDOUT_FILENO);
  }
  captured_output(const captured_output&) = delete;
  captured_output& operator=(const captured_output&) = delete;
  ~captured_output() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    std::fclose(file_);
  }

  // All that has reached the file so far.
  std::string text() const {
    std::string all;
    std::rewind(file_);
    char block[4096];
    for (std::size_t got = 0; (got = std::fread(block, 1, sizeof block, file_)) > 0;) {
      all.append(block, got);
    }
    return all;
  }

 private:
  std::FILE* file_;
  int saved_;
};

// Each text is a constant of its own, as show_message wants, and each is
// shown often enough to pass over the output block's end several times.
constexpr char prompt_text[] = "Guess th enumber (between 1 and %d): ";
constexpr char answer_text[] = "Nope, try a higher number!\n";
// Longer than a cached expansion.
constexpr char long_text[] =
    "%d is the number in this text, which is far longer than the sixty-four bytes that a "
    "cached expansion holds.\n";

struct shown {
  const char* format;
  std::int64_t value;
  std::string expected;
};

TEST(Console, WritesEveryTextWholeAndInOrder) {
  const std::string long_rest(long_text + 2);
  const shown table[] = {
      {prompt_text, 15, "Guess th enumber (between 1 and 15): "},
      {answer_text, 0, "Nope, try a higher number!\n"},
      {long_text, -7, "-7" + long_rest},
      // The low 32 bits, as a signed number.
      {prompt_text, (std::int64_t{1} << 32) + 5, "Guess th enumber (between 1 and 5): "},
      {long_text, -2147483648, "-2147483648" + long_rest},
      {long_text, 2147483647, "2147483647" + long_rest},
  };
  const captured_output out;
  std::string expected;
  for (int round = 0; round < 2000; ++round) {
    for (const shown& s : table) {
      const int count = show_message(s.format, s.value);
      ASSERT_EQ(count, static_cast<int>(s.expected.size())) << s.expected;
      expected += s.expected;
    }
  }
  flush_output();
  const std::string got = out.text();
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "they differ from byte "
                               << std::mismatch(got.begin(), got.end(), expected.begin()).first -
                                      got.begin();
}

// Whatever room is left at the block's end, a text that does not fit there
// is not cut short: the block is flushed first.
TEST(Console, KeepsATextWholeAtTheEndOfTheBlock) {
  constexpr char dot[] = ".";
  constexpr std::size_t block = std::size_t{1} << 16;
  const std::string long_expanded = "123" + std::string(long_text + 2);
  const captured_output out;
  std::string expected;
  for (std::size_t room = 0; room <= 130; ++room) {
    flush_output();
    for (std::size_t i = 0; i < block - room; ++i) {
      (void)show_message(dot, 0);
    }
    EXPECT_EQ(show_message(long_text, 123), static_cast<int>(long_expanded.size()));
    expected += std::string(block - room, '.') + long_expanded;
  }
  flush_output();
  EXPECT_TRUE(out.text() == expected);
}

// Larger than the whole output block: it cannot be buffered, so it is written
// at once, after what was buffered before it.
TEST(Console, WritesATextLargerThanTheBlock) {
  static const std::string huge = std::string(100000, 'x') + "%d\n";
  const captured_output out;
  EXPECT_EQ(show_message(answer_text, 0), 27);
  EXPECT_EQ(show_message(huge.c_str(), 42), 100003);
  EXPECT_EQ(show_message(answer_text, 0), 27);
  flush_output();
  EXPECT_EQ(out.text(), std::string(answer_text) + std::string(100000, 'x') + "42\n" + answer_text);
}

}  // namespace
