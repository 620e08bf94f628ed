#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "game/texts.hpp"

// The game's texts as the tests compare them, made from the game's own: the
// prompt as the game shows it, and each answer without the line end that
// closes it, which the platform writes in its own way.

namespace texts_detail {

// The top of the range, which the game's state holds in max_number and the
// prompt shows; a test that learns the range from the game checks it.
constexpr std::string_view range_top = "15";

constexpr std::string_view format{prompt_format};
constexpr std::size_t conversion = format.find("%d");
static_assert(conversion != std::string_view::npos, "the prompt shows the range's top");

constexpr auto expanded = [] {
  std::array<char, format.size() - 2 + range_top.size()> bytes{};
  std::size_t at = 0;
  for (const std::string_view part :
       {format.substr(0, conversion), range_top, format.substr(conversion + 2)}) {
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
