#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "game/range.hpp"
#include "game/texts.hpp"

// The game's texts as the tests compare them, made from the game's own: the
// prompt as the game shows it, and each answer without the line end that
// closes it, which the platform writes in its own way.

namespace texts_detail {

// The top of the range as the prompt shows it, in decimal.
constexpr auto top_digits = [] {
  static_assert(range_top > 0, "the range runs from 1 up");
  std::array<char, 20> digits{};
  std::size_t count = 0;
  for (std::int64_t rest = range_top; rest > 0; rest /= 10) {
    ++count;
  }
  std::int64_t rest = range_top;
  for (std::size_t at = count; at > 0; --at, rest /= 10) {
    digits[at - 1] = static_cast<char>('0' + rest % 10);
  }
  return std::pair{digits, count};
}();
constexpr std::string_view top{top_digits.first.data(), top_digits.second};

constexpr std::string_view format{prompt_format};
constexpr std::size_t conversion = format.find("%d");
static_assert(conversion != std::string_view::npos, "the prompt shows the range's top");

constexpr auto expanded = [] {
  std::array<char, format.size() - 2 + top.size()> bytes{};
  std::size_t at = 0;
  for (const std::string_view part :
       {format.substr(0, conversion), top, format.substr(conversion + 2)}) {
    for (const char c : part) {
      bytes[at++] = c;
    }
  }
  return bytes;
}();

constexpr std::string_view without_line_end(std::string_view answer) {
  return answer.substr(0, answer.size() - 1);
}

}  // namespace texts_detail

inline constexpr std::string_view prompt{texts_detail::expanded.data(),
                                         texts_detail::expanded.size()};
inline constexpr std::string_view higher = texts_detail::without_line_end(higher_message);
inline constexpr std::string_view lower = texts_detail::without_line_end(lower_message);
inline constexpr std::string_view won = texts_detail::without_line_end(win_message);

// text with each {P}, {H}, {L} and {W} in it put as the prompt and the
// answers that the game writes, for documents that the tests make up.
inline std::string with_texts(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::string_view rest = text.substr(at);
    const std::string_view shown = rest.starts_with("{P}")   ? prompt
                                   : rest.starts_with("{H}") ? higher
                                   : rest.starts_with("{L}") ? lower
                                   : rest.starts_with("{W}") ? won
                                                             : std::string_view{};
    if (shown.empty()) {
      out += text[at];
    } else {
      out += shown;
      at += 2;
    }
  }
  return out;
}
