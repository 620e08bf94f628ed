// The bounds of a guess that the manual page states, read from the page and held to the game's
// reader.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "console/reader.hpp"
#include "harness/chunked_input.hpp"
#include "harness/document_text.hpp"
#include "harness/roff.hpp"

namespace {

// The page's words, read once.
const std::string& page_words() {
  static const std::string words = [] {
    const std::optional<std::string> page = read_document(GUESS_MANPAGE);
    return page ? roff_words(*page) : std::string();
  }();
  return words;
}

struct game_read {
  int result;
  std::int32_t value;
  std::size_t taken;  // bytes, from where the read began
};

// Every read that the game's reader makes of text, up to the end or the first that finds no
// number.
std::vector<game_read> reads_of(std::string_view text) {
  chunked_input in = chunks_of(text, text.size() + 1);
  std::vector<game_read> reads;
  for (std::size_t at = 0;;) {
    std::int32_t value = 0;
    const int result = scan_decimal(in, value);
    reads.push_back({result, value, bytes_taken(in) - at});
    at = bytes_taken(in);
    if (result != scan_converted) {
      return reads;
    }
  }
}

// The number that the game's reader makes of text.
std::int32_t read_as_the_game_does(std::string_view text) {
  const game_read first = reads_of(text).front();
  EXPECT_EQ(first.result, scan_converted) << "reading " << text;
  return first.value;
}

// The page says that a number beyond the range of an N-bit signed integer counts as the nearest
// bound, and names the bounds. Each is what the game's reader makes of itself, of the number one
// beyond it and of one far beyond, and they are the bounds of N bits.
TEST(ManualPage, StatesTheBoundsOfAGuess) {
  const std::string& words = page_words();
  ASSERT_FALSE(words.empty()) << "cannot read the manual page " << GUESS_MANPAGE;
  std::vector<long long> lows;
  std::vector<long long> highs;
  static const std::regex bound(R"([-+]?[0-9]{6,18})");
  for (std::sregex_iterator it(words.begin(), words.end(), bound), end; it != end; ++it) {
    const long long number = std::stoll(it->str());
    (number < 0 ? lows : highs).push_back(number);
  }
  ASSERT_FALSE(lows.empty()) << GUESS_MANPAGE << " names no lower bound of a guess";
  ASSERT_FALSE(highs.empty()) << GUESS_MANPAGE << " names no upper bound of a guess";
  const struct {
    const std::vector<long long>& stated;
    const char* which;
    int toward;
  } sides[] = {{lows, "lower", -1}, {highs, "upper", 1}};
  for (const auto& [stated, which, toward] : sides) {
    for (const long long number : stated) {
      const struct {
        std::string text;
        const char* what;
      } reads[] = {
          {std::to_string(number), "itself"},
          {std::to_string(number + toward), "one beyond it"},
          {toward < 0 ? "-99999999999999999999" : "99999999999999999999", "far beyond it"}};
      for (const auto& [text, what] : reads) {
        EXPECT_EQ(read_as_the_game_does(text), number)
            << GUESS_MANPAGE << " gives " << number << " as the " << which
            << " bound of a guess; the game reads " << text << " (" << what << ") as "
            << read_as_the_game_does(text);
      }
    }
  }
  static const std::regex width(R"(([0-9]+)-bit)");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(words, match, width))
      << GUESS_MANPAGE << " does not say how wide a guess can be, as in \"32-bit\"";
  const int bits = std::stoi(match[1].str());
  ASSERT_TRUE(bits >= 2 && bits <= 63) << GUESS_MANPAGE << " says " << match[0];
  const long long top = (1LL << (bits - 1)) - 1;
  for (const long long number : lows) {
    EXPECT_EQ(number, -top - 1) << GUESS_MANPAGE << " gives " << number
                                << " as the lower bound of a " << match[0] << " signed integer";
  }
  for (const long long number : highs) {
    EXPECT_EQ(number, top) << GUESS_MANPAGE << " gives " << number << " as the upper bound of a "
                           << match[0] << " signed integer";
  }
}

}  // namespace
