#include "roff.hpp"

#include <algorithm>
#include <cstddef>

#include "document_text.hpp"

std::string roff_text(std::string_view line) {
  constexpr struct {
    std::string_view escape;
    std::string_view shown;
  } escapes[] = {{"\\-", "-"},   {"\\(aq", "'"}, {"\\(lq", "\""}, {"\\(rq", "\""},
                 {"\\(bu", "*"}, {"\\e", "\\"},  {"\\&", ""},     {"\\ ", " "},
                 {"\\fB", ""},   {"\\fI", ""},   {"\\fR", ""},    {"\\fP", ""}};
  std::string text;
  for (std::size_t at = 0; at < line.size();) {
    bool replaced = false;
    for (const auto& [escape, shown] : escapes) {
      if (line.substr(at).starts_with(escape)) {
        text += shown;
        at += escape.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      text += line[at++];
    }
  }
  return text;
}

std::string_view roff_request(std::string_view line) {
  if (!line.starts_with('.')) {
    return {};
  }
  return line.substr(1, std::min(line.find(' '), line.size()) - 1);
}

namespace {

// The arguments of a request, each a word or a quoted run, with what sets them apart between.
std::string arguments_of(std::string_view rest, std::string_view between) {
  std::string text;
  bool first = true;
  while (!(rest = trimmed(rest)).empty()) {
    const bool quoted = rest.front() == '"';
    const std::string_view ends = quoted ? "\"" : " \t";
    std::size_t end = quoted ? 1 : 0;
    // An escape, "\ " among them, belongs to the argument it is in.
    while (end < rest.size() && ends.find(rest[end]) == std::string_view::npos) {
      end += rest[end] == '\\' ? 2U : 1U;
    }
    end = std::min(end, rest.size());
    const std::size_t start = quoted ? 1 : 0;
    text.append(first ? "" : between).append(rest.substr(start, end - start));
    first = false;
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return text;
}

}  // namespace

std::optional<std::string> roff_font_text(std::string_view line) {
  const std::string_view request = roff_request(line);
  for (const std::string_view font : {"B", "I", "BR", "IR", "RB", "BI", "IB", "RI"}) {
    if (request == font) {
      // One font sets its arguments apart by blanks; two alternate over them with nothing
      // between.
      return roff_text(arguments_of(line.substr(std::min(request.size() + 1, line.size())),
                                    font.size() == 1 ? " " : ""));
    }
  }
  return std::nullopt;
}

std::string roff_words(std::string_view page) {
  std::string text;
  for (const std::string_view line : raw_lines(page)) {
    if (roff_request(line).empty()) {
      text += roff_text(line) + "\n";
    } else if (const std::optional<std::string> words = roff_font_text(line)) {
      text += *words + "\n";
    }
  }
  return with_single_blanks(text);
}
