// The POSIX console's output, in this process: standard output goes to a
// file, and what reached it is compared with what was shown.

#include "console/console.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/console_block.hpp"

namespace {

// Runs show with standard output sent to a file, flushes the console, and
// returns all that reached the file. Nothing may be asserted inside show: the
// test's own report goes to standard output too, and would be lost in the
// file.
template <typename Show>
std::string output_of(Show show) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    ADD_FAILURE() << "no temporary file for the output";
    return {};
  }
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fileno(file), STDOUT_FILENO);
  show();
  flush_output();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string all;
  std::rewind(file);
  char block[4096];
  for (std::size_t got = 0; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
    all.append(block, got);
  }
  std::fclose(file);
  return all;
}

// Each text is a constant of its own, as show_message wants, and each is
// shown often enough to pass over the output block's end several times. The
// first two are short enough to be cached.
constexpr char number_text[] = "Here the number is %d, and the text goes on: ";
constexpr char plain_text[] = "A text with no number at all.\n";
// Longer than a cached expansion.
constexpr char long_text[] =
    "%d is the number in this text, which is far longer than the sixty-four bytes that a "
    "cached expansion holds.\n";

// The first byte where got and expected differ; npos when they are the same.
std::size_t differ_at(const std::string& got, const std::string& expected) {
  if (got == expected) {
    return std::string::npos;
  }
  return static_cast<std::size_t>(
      std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first - got.begin());
}

// How got differs from expected at byte at, whose block of the console began
// at byte block_began or a whole number of blocks after: the sizes, the byte's
// place in its block, and what was due and what came there, quoted from a
// little before it.
std::string told_at(const std::string& got, const std::string& expected, std::size_t at,
                    std::size_t block_began) {
  const std::size_t from = at - std::min<std::size_t>(at, 20);
  return std::to_string(got.size()) + " bytes, not " + std::to_string(expected.size()) +
         "; they differ from byte " + std::to_string(at) + ", byte " +
         std::to_string((at - block_began) % console_block_size) + " of a block of " +
         std::to_string(console_block_size) + ": from byte " + std::to_string(from) + " " +
         testing::PrintToString(expected.substr(from, 60)) + " was due, and came " +
         testing::PrintToString(got.substr(from, 60));
}

struct shown {
  const char* format;
  std::int64_t value;
  std::string expected;
};

TEST(Console, WritesEveryTextWholeAndInOrder) {
  const std::string long_rest(long_text + 2);
  const std::string number_rest(number_text + std::strlen("Here the number is %d"));
  const shown table[] = {
      {number_text, 15, "Here the number is 15" + number_rest},
      {plain_text, 0, plain_text},
      {long_text, -7, "-7" + long_rest},
      // The low 32 bits, as a signed number.
      {number_text, (std::int64_t{1} << 32) + 5, "Here the number is 5" + number_rest},
      {long_text, -2147483648, "-2147483648" + long_rest},
      {long_text, 2147483647, "2147483647" + long_rest},
  };
  constexpr int rounds = 2000;
  std::vector<int> counts;
  counts.reserve(rounds * std::size(table));
  const std::string got = output_of([&] {
    for (int round = 0; round < rounds; ++round) {
      for (const shown& s : table) {
        counts.push_back(show_message(s.format, s.value));
      }
    }
  });
  std::string expected;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const shown& s = table[i % std::size(table)];
    ASSERT_EQ(counts[i], static_cast<int>(s.expected.size()))
        << "show " << i << ", of " << testing::PrintToString(s.expected);
    expected += s.expected;
  }
  // The output began a block of its own.
  if (const std::size_t at = differ_at(got, expected); at != std::string::npos) {
    ADD_FAILURE() << told_at(got, expected, at, 0);
  }
}

// Whatever room is left at the block's end, a text that does not fit there
// is not cut short: the block is flushed first.
TEST(Console, KeepsATextWholeAtTheEndOfTheBlock) {
  constexpr char dot[] = ".";
  constexpr std::size_t most_room = 130;
  const std::string long_expanded = "123" + std::string(long_text + 2);
  std::vector<int> counts;
  counts.reserve(most_room + 1);
  const std::string got = output_of([&] {
    for (std::size_t room = 0; room <= most_room; ++room) {
      flush_output();
      for (std::size_t i = 0; i < console_block_size - room; ++i) {
        (void)show_message(dot, 0);
      }
      counts.push_back(show_message(long_text, 123));
    }
  });
  std::string expected;
  std::vector<std::size_t> round_starts;
  for (std::size_t room = 0; room <= most_room; ++room) {
    EXPECT_EQ(counts[room], static_cast<int>(long_expanded.size())) << room << " bytes of room";
    round_starts.push_back(expected.size());
    expected += std::string(console_block_size - room, '.') + long_expanded;
  }
  // Each round flushed first, so its dots began a block, and the long text
  // came with room bytes left in it.
  if (const std::size_t at = differ_at(got, expected); at != std::string::npos) {
    const auto room = static_cast<std::size_t>(
        std::upper_bound(round_starts.begin(), round_starts.end(), at) - round_starts.begin() - 1);
    ADD_FAILURE() << "with " << room << " bytes of room left in the block for the "
                  << long_expanded.size()
                  << "-byte text: " << told_at(got, expected, at, round_starts[room]);
  }
}

// Larger than the whole output block: it cannot be buffered, so it is written
// at once, after what was buffered before it.
TEST(Console, WritesATextLargerThanTheBlock) {
  static const std::string huge = std::string(100000, 'x') + "%d\n";
  const int plain_size = static_cast<int>(std::strlen(plain_text));
  int counts[3] = {};
  const std::string got = output_of([&] {
    counts[0] = show_message(plain_text, 0);
    counts[1] = show_message(huge.c_str(), 42);
    counts[2] = show_message(plain_text, 0);
  });
  EXPECT_EQ(counts[0], plain_size);
  EXPECT_EQ(counts[1], 100003);
  EXPECT_EQ(counts[2], plain_size);
  EXPECT_EQ(got, std::string(plain_text) + std::string(100000, 'x') + "42\n" + plain_text);
}

}  // namespace
