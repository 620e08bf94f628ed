/*
 * Drives a child game by binary search, sending each guess only after a prompt and narrowing the
 * range by the answer.
 */
#include "driver.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

void send(int fd, const std::string& text) {
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

int play_by_halving(child& c, std::string_view enter, std::string_view line_end, bool echoes) {
  int low = 1;
  int high = 15;
  for (int guesses = 1; guesses <= 15 && low <= high; ++guesses) {
    read_until(c, prompt);
    // From 1 to 15 the first guess is 8; "higher" leaves 9 to 15, whose middle is 12.
    const int mid = (low + high) / 2;
    const std::string number = std::to_string(mid);
    send(c.to_child, number + std::string(enter));
    // The echo precedes the answer, so it must be consumed first or the comparisons below would
    // fail.
    if (echoes) {
      read_until(c, number + std::string(line_end));
    }
    const std::string answer = read_until(c, line_end);
    if (answer == std::string(won) + std::string(line_end)) {
      return guesses;
    }
    if (answer == std::string(higher) + std::string(line_end)) {
      low = mid + 1;
    } else if (answer == std::string(lower) + std::string(line_end)) {
      high = mid - 1;
    } else {
      ADD_FAILURE() << "unexpected answer: " << answer;
      return 0;
    }
  }
  return 0;
}
