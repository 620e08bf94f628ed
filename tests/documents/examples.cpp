#include "examples.hpp"

#include <algorithm>
#include <cstddef>
#include <regex>
#include <utility>

#include "cases/texts.hpp"
#include "document_text.hpp"
#include "shell_words.hpp"

namespace {

constexpr std::string_view answers[] = {higher, lower, won};

// A part of a lead-in, from begin up to end, that names a number for a reason of its own.
struct span {
  std::size_t begin;
  std::size_t end;
};

using view_match = std::match_results<std::string_view::const_iterator>;

// The secret that a lead-in states, and where: the first number after its last "secret" in the
// same clause, as in "the secret being 10", "the secret number is again 10" or "(secret: 10)".
std::optional<std::pair<int, span>> stated_secret(std::string_view lead_in) {
  const std::size_t at = lead_in.rfind("secret");
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  static const std::regex clause(R"(^secret( number)?:?[^.:;0-9]*([0-9]{1,6}))");
  view_match match;
  if (!std::regex_search(lead_in.begin() + static_cast<std::ptrdiff_t>(at), lead_in.end(), match,
                         clause)) {
    return std::nullopt;
  }
  const std::size_t begin = at + static_cast<std::size_t>(match.position(2));
  return std::pair{std::stoi(match[2].str()), span{begin, begin + match[2].str().size()}};
}

// Where a lead-in names the game's range, as in "from 1 to 15" or "between 1 and 15".
std::vector<span> stated_ranges(std::string_view lead_in) {
  const range r = prompt_range();
  const std::regex named(R"(\b)" + std::to_string(r.low) + " (to|and) " + std::to_string(r.high) +
                         R"(\b)");
  std::vector<span> spans;
  for (std::regex_iterator<std::string_view::const_iterator>
           it(lead_in.begin(), lead_in.end(), named),
       end;
       it != end; ++it) {
    const auto begin = static_cast<std::size_t>(it->position(0));
    spans.push_back({begin, begin + static_cast<std::size_t>(it->length(0))});
  }
  return spans;
}

// The numbers that a lead-in names other than in the spans given, in turn.
std::vector<long long> numbers_beside(std::string_view lead_in, const std::vector<span>& spans) {
  std::vector<long long> numbers;
  static const std::regex number(R"([-+]?[0-9]{1,15})");
  for (std::regex_iterator<std::string_view::const_iterator>
           it(lead_in.begin(), lead_in.end(), number),
       end;
       it != end; ++it) {
    const auto at = static_cast<std::size_t>(it->position(0));
    if (std::none_of(spans.begin(), spans.end(),
                     [at](const span& s) { return at >= s.begin && at < s.end; })) {
      numbers.push_back(std::stoll(it->str()));
    }
  }
  return numbers;
}

std::string listed(const std::vector<long long>& numbers) {
  std::string list;
  for (const long long number : numbers) {
    list += (list.empty() ? "" : ", ") + std::to_string(number);
  }
  return list.empty() ? "nothing" : list;
}

// The example's lines without its own indentation, that of its least indented line, which is
// not the game's.
std::vector<std::string> unindented(const block& b) {
  std::size_t indent = std::string::npos;
  for (const std::string& line : b.lines) {
    if (!trimmed(line).empty()) {
      indent = std::min(indent, line.find_first_not_of(" \t"));
    }
  }
  std::vector<std::string> lines;
  for (const std::string& line : b.lines) {
    lines.emplace_back(trimmed_right(std::string_view(line).substr(std::min(indent, line.size()))));
  }
  return lines;
}

// Takes the command off the example's first line, if it gives one, and reads what it pipes.
void read_command(example& e, std::vector<std::string>& lines) {
  if (lines.empty()) {
    return;
  }
  const std::optional<std::string> command = command_of(lines.front());
  if (!command) {
    return;
  }
  lines.erase(lines.begin());
  const std::size_t pipe = command->rfind('|');
  if (!runs_the_game(pipe == std::string::npos ? *command : command->substr(pipe + 1))) {
    e.unreadable = "its command '" + *command + "' does not start the game";
  } else if (pipe != std::string::npos) {
    e.piped = true;
    const std::optional<std::string> input = piped_input(command->substr(0, pipe));
    if (input) {
      e.chunks = {*input};
    } else {
      e.unreadable = "the test cannot tell what '" + *command + "' writes into the game";
    }
  }
}

// Takes off the shell's prompt where the game has ended: after the last answer's line break, or
// on the line of the last prompt where the input ran out.
void drop_shell_prompt(std::vector<std::string>& lines) {
  static const std::regex shell_prompt(R"((\$|(PS )?[A-Za-z]:\\[^>]*>)$)");
  std::smatch at_end;
  if (!lines.empty() && std::regex_search(lines.back(), at_end, shell_prompt)) {
    lines.back() = trimmed_right(
        std::string_view(lines.back()).substr(0, static_cast<std::size_t>(at_end.position(0))));
    if (lines.back().empty()) {
      lines.pop_back();
    }
  }
}

// Takes the prompts off the start of line, and the blanks around the rest; whether there were
// any.
bool after_prompts(std::string_view& line) {
  bool prompted = false;
  while (line.starts_with(prompt)) {
    line.remove_prefix(prompt.size());
    prompted = true;
  }
  line = trimmed(line);
  return prompted;
}

// The names of the game's texts that a line of an example shows.
std::vector<std::string_view> texts_on(std::string_view line) {
  constexpr std::pair<std::string_view, std::string_view> named[] = {
      {"higher", higher}, {"lower", lower}, {"won", won}};
  std::vector<std::string_view> texts;
  if (after_prompts(line)) {
    texts.emplace_back("prompt");
  }
  for (const auto& [name, text] : named) {
    if (line == text) {
      texts.push_back(name);
    }
  }
  return texts;
}

}  // namespace

std::string example::input() const {
  std::string all;
  for (const std::string& chunk : chunks) {
    all += chunk;
  }
  return all;
}

std::vector<long long> numbers_in(std::string_view text) { return numbers_beside(text, {}); }

range prompt_range() {
  const std::vector<long long> numbers = numbers_in(prompt);
  return {static_cast<int>(numbers.at(0)), static_cast<int>(numbers.at(1))};
}

bool quotes_the_game(const block& b) {
  for (const std::string& line : b.lines) {
    for (const std::string_view text : {prompt, higher, lower, won}) {
      if (line.find(text.substr(0, 8)) != std::string::npos) {
        return true;
      }
    }
  }
  return false;
}

std::string_view typed_on(std::string_view line) {
  const bool prompted = after_prompts(line);
  for (const std::string_view answer : answers) {
    if (line == answer) {
      return {};
    }
  }
  return prompted ? line : std::string_view{};
}

example read_example(const document& d, const block& b) {
  example e;
  e.where =
      std::string(d.name) + ", the example at line " + std::to_string(b.line) + " of " + d.path;
  e.lead_in = b.lead_in;
  std::vector<span> accounted = stated_ranges(b.lead_in);
  if (const auto secret = stated_secret(b.lead_in)) {
    e.secret = secret->first;
    accounted.push_back(secret->second);
  }
  e.said_typed = numbers_beside(b.lead_in, accounted);
  std::vector<std::string> lines = unindented(b);
  read_command(e, lines);
  drop_shell_prompt(lines);
  for (const std::string& line : lines) {
    if (command_of(line) && e.unreadable.empty()) {
      e.unreadable = "a second command, '" + line + "', in the example";
    }
    if (!e.piped) {
      const std::string_view typed = typed_on(line);
      if (!typed.empty()) {
        e.chunks.push_back(std::string(typed) + "\n");
      }
    }
  }
  e.shown = lines;
  return e;
}

examples_of_a_document examples_in(const document& d, std::string_view text) {
  examples_of_a_document found;
  int piped = 0;
  int typed = 0;
  std::vector<std::string_view> seen;
  for (const block& b : blocks_of(text, d.kind)) {
    if (quotes_the_game(b)) {
      found.examples.push_back(read_example(d, b));
      ++(found.examples.back().piped ? piped : typed);
      for (const std::string& line : found.examples.back().shown) {
        for (const std::string_view name : texts_on(line)) {
          seen.push_back(name);
        }
      }
    }
  }
  if (!d.shows_each_way) {
    return found;
  }
  const std::string where = std::string(d.name) + " (" + d.path + ")";
  if (piped == 0 || typed == 0) {
    found.failure = where + " shows " + std::to_string(typed) + " games at a terminal and " +
                    std::to_string(piped) +
                    " from a pipe, where it has shown both: its examples were not found";
  }
  for (const std::string_view name : {"prompt", "higher", "lower", "won"}) {
    if (found.failure.empty() && std::find(seen.begin(), seen.end(), name) == seen.end()) {
      found.failure = where + ": its examples never show the " + std::string(name) + " text";
    }
  }
  return found;
}

examples_of_a_document examples_in(const document& d) {
  const std::optional<std::string> text = read_document(d.path);
  if (!text) {
    return {.failure = std::string("cannot read ") + d.name + ", " + d.path};
  }
  return examples_in(d, *text);
}

std::string typing_difference(const example& e) {
  const std::vector<long long> typed = numbers_in(e.input());
  if (e.said_typed.empty() || e.said_typed == typed) {
    return "";
  }
  return "the paragraph before the example names " + listed(e.said_typed) +
         " beside its secret, as the numbers typed, where the example types " + listed(typed);
}

std::vector<std::string> without_echo(const example& e) {
  if (e.piped) {
    return e.shown;
  }
  std::string output;
  for (const std::string& line : e.shown) {
    const std::string_view typed = typed_on(line);
    output += typed.empty() ? line + "\n" : line.substr(0, line.size() - typed.size());
  }
  return lines_of(output);
}

std::string first_line_difference(const std::vector<std::string>& shown,
                                  const std::vector<std::string>& due, std::string_view due_from) {
  for (std::size_t i = 0; i < std::max(shown.size(), due.size()); ++i) {
    const std::string s = i < shown.size() ? "'" + shown[i] + "'" : "nothing more";
    const std::string d = i < due.size() ? "'" + due[i] + "'" : "nothing more";
    if (s != d) {
      std::string difference =
          "line " + std::to_string(i + 1) + " of the game's output in the example is ";
      difference.append(s).append(", where ").append(due_from).append(" ").append(d);
      return difference;
    }
  }
  return "";
}
