#include "control_keys.hpp"

#include <array>
#include <cctype>

namespace {

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool same_letters(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
      return false;
    }
  }
  return true;
}

// The byte that Ctrl with the key c types: the key's code with the top bits cleared, as a
// terminal does; Ctrl-? is DEL.
std::optional<char> control_byte(char c) {
  if (c == '?') {
    return '\x7f';
  }
  const int upper = std::toupper(static_cast<unsigned char>(c));
  if ((upper >= 'A' && upper <= 'Z') || c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' ||
      c == '_') {
    return static_cast<char>(upper & 0x1f);
  }
  return std::nullopt;
}

// The key named at the start of rest, "Ctrl-D" and the like, with the length of its name.
std::optional<named_key> key_here(std::string_view rest) {
  constexpr std::array<std::string_view, 2> modifiers{"control", "ctrl"};
  constexpr std::array<std::string_view, 2> joins{"-", "+"};
  for (const std::string_view modifier : modifiers) {
    if (!same_letters(rest, modifier)) {
      continue;
    }
    for (const std::string_view join : joins) {
      const std::string_view after = rest.substr(modifier.size());
      if (after.substr(0, join.size()) != join || after.size() <= join.size()) {
        continue;
      }
      const std::size_t length = modifier.size() + join.size() + 1;
      const std::optional<char> byte = control_byte(rest[length - 1]);
      // "Ctrl-Delete" names another key than Ctrl-D.
      if (!byte || (rest.size() > length && is_word_char(rest[length]))) {
        return std::nullopt;
      }
      return named_key{*byte, rest.substr(0, length), 0};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<named_key> find_control_key(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    if (at > 0 && is_word_char(text[at - 1])) {
      continue;
    }
    if (std::optional<named_key> key = key_here(text.substr(at))) {
      key->at = at;
      return key;
    }
  }
  return std::nullopt;
}
