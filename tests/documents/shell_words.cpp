#include "shell_words.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <regex>

#include "document_text.hpp"

namespace {

bool is_blank_char(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  while (!(text = trimmed(text)).empty()) {
    std::size_t end = 0;
    while (end < text.size() && !is_blank_char(text[end])) {
      ++end;
    }
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// What printf writes for the escape or conversion c, next, taking the next argument for a %s;
// nothing for one it is not known to write.
std::optional<std::string> printf_piece(char c, char next,
                                        const std::vector<std::string>& arguments,
                                        std::size_t& next_argument) {
  if (c == '%' && next == '%') {
    return "%";
  }
  if (c == '%' && next == 's') {
    return next_argument < arguments.size() ? arguments[next_argument++] : "";
  }
  constexpr std::string_view escaped = "ntr\\";
  constexpr std::string_view written = "\n\t\r\\";
  const std::size_t which = escaped.find(next);
  if (c == '\\' && next != '\0' && which != std::string_view::npos) {
    return std::string(1, written[which]);
  }
  return std::nullopt;
}

// What printf writes for its format, whose %s each take the next argument, over again while
// arguments are left.
std::optional<std::string> printf_output(const std::vector<std::string>& arguments) {
  const std::string& format = arguments.front();
  std::string bytes;
  std::size_t next_argument = 1;
  do {
    for (std::size_t at = 0; at < format.size(); ++at) {
      const char c = format[at];
      if (c != '\\' && c != '%') {
        bytes += c;
        continue;
      }
      const char next = at + 1 < format.size() ? format[++at] : '\0';
      const std::optional<std::string> piece = printf_piece(c, next, arguments, next_argument);
      if (!piece) {
        return std::nullopt;
      }
      bytes += *piece;
    }
  } while (next_argument > 1 && next_argument < arguments.size());
  return bytes;
}

}  // namespace

std::optional<std::string> command_of(std::string_view line) {
  line = trimmed(line);
  if (line.starts_with("$ ")) {
    return std::string(trimmed(line.substr(2)));
  }
  static const std::regex console(R"(^(PS )?[A-Za-z]:\\[^>]*>\s*(.+)$)");
  std::match_results<std::string_view::const_iterator> match;
  if (std::regex_match(line.begin(), line.end(), match, console)) {
    return match[2].str();
  }
  return std::nullopt;
}

bool runs_the_game(std::string_view command) {
  for (std::string_view word : words_of(command)) {
    if (word.find('=') != std::string_view::npos || word == "wine" || word == "wine64") {
      continue;
    }
    word.remove_prefix(std::min(word.find_last_of("/\\") + 1, word.size()));
    return word == "guess" || word == "guess.exe";
  }
  return false;
}

std::optional<std::vector<std::string>> shell_words(std::string_view command) {
  std::vector<std::string> words;
  std::optional<std::string> word;
  for (std::size_t at = 0; at < command.size(); ++at) {
    const char c = command[at];
    if (c == '\'' || c == '"') {
      const std::size_t close = command.find(c, at + 1);
      const std::string_view quoted = command.substr(at + 1, close - at - 1);
      if (close == std::string_view::npos ||
          (c == '"' && quoted.find_first_of("$`\\") != std::string_view::npos)) {
        return std::nullopt;
      }
      word = word.value_or("") + std::string(quoted);
      at = close;
    } else if (is_blank_char(c)) {
      if (word) {
        words.push_back(*word);
      }
      word.reset();
    } else if (std::string_view("$`\\*?[~").find(c) != std::string_view::npos) {
      return std::nullopt;
    } else {
      word = word.value_or("") + c;
    }
  }
  if (word) {
    words.push_back(*word);
  }
  return words;
}

std::optional<std::string> piped_input(std::string_view producer) {
  const std::optional<std::vector<std::string>> words = shell_words(producer);
  if (!words || words->empty()) {
    return std::nullopt;
  }
  const std::vector<std::string> arguments(words->begin() + 1, words->end());
  if (words->front() == "echo") {
    std::string line;
    for (const std::string& argument : arguments) {
      // Some shells' echo reads escapes, some not.
      if (argument.find('\\') != std::string::npos) {
        return std::nullopt;
      }
      line += (line.empty() ? "" : " ") + argument;
    }
    return line + "\n";
  }
  if (words->front() != "printf" || arguments.empty()) {
    return std::nullopt;
  }
  return printf_output(arguments);
}
