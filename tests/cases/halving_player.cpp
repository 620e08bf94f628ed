#include "halving_player.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "texts.hpp"

namespace {

// Returns the number of guesses it took, or 0 when the game never said the
// number was guessed.
int play_by_halving(child& c, std::string_view enter, std::string_view line_end, bool echoes) {
  const auto line = [line_end](std::string_view text) {
    return std::string(text) + std::string(line_end);
  };
  std::int64_t low = 1;
  std::int64_t high = range_top;
  for (std::int64_t guesses = 1; guesses <= range_top && low <= high; ++guesses) {
    EXPECT_EQ(read_until(c, prompt), prompt);
    const std::int64_t mid = (low + high) / 2;
    const std::string number = std::to_string(mid);
    send(c, number + std::string(enter));
    if (echoes) {
      EXPECT_EQ(read_until(c, line_end), line(number));
    }
    const std::string answer = read_until(c, line_end);
    if (answer == line(won)) {
      return static_cast<int>(guesses);
    }
    if (answer == line(higher)) {
      low = mid + 1;
    } else if (answer == line(lower)) {
      high = mid - 1;
    } else {
      ADD_FAILURE() << "unexpected answer: " << answer;
      return 0;
    }
  }
  return 0;
}

}  // namespace

void expect_win_by_halving(child& c, std::string_view enter, std::string_view line_end,
                           bool echoes) {
  const int guesses = play_by_halving(c, enter, line_end, echoes);
  EXPECT_GE(guesses, 1);
  // Each guess halves the numbers left, so as many as the top of the range has
  // binary digits find any of them.
  EXPECT_LE(guesses, static_cast<int>(std::bit_width(static_cast<std::uint64_t>(range_top))));
  EXPECT_EQ(read_to_end(c), "");
  EXPECT_EQ(finish(c), 0);
}
