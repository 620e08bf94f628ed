// The documents' example games and the manual page's bounds of a guess, held to the game. Each
// example's answers follow from the secret its lead-in states and the numbers it types, by the
// rules the manual page gives, and the game itself, with its stack pinned where its secret is
// that one, writes them; the bounds are the ones the game's reader keeps to.

#include "harness/documents.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "console/reader.hpp"
#include "harness/process.hpp"
#include "harness/skip.hpp"
#include "harness/texts.hpp"
#include "harness/transcripts.hpp"

namespace {

// How a document sets its examples apart from its prose.
enum class markup {
  roff,      // between .EX and .EE
  markdown,  // in fenced code blocks
  plain,     // indented by four blanks or a tab
};

struct document {
  const char* name;
  const char* path;
  markup kind;
  // It shows a game at a terminal and one from a pipe: a reading of it that misses either kind
  // has lost examples, and fails rather than checking less.
  bool shows_both_kinds;
};

constexpr document documents[] = {
    {"the manual page", GUESS_MANPAGE, markup::roff, true},
    {"README.md", README_PATH, markup::markdown, true},
    {"the Windows notes", WINDOWS_NOTES, markup::plain, false},
};

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_space(s.back())) {
    s.remove_suffix(1);
  }
  while (!s.empty() && is_space(s.front())) {
    s.remove_prefix(1);
  }
  return s;
}

std::string_view trimmed_right(std::string_view s) {
  while (!s.empty() && is_space(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// The lines of text as they are, without their line ends.
std::vector<std::string_view> raw_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// The lines of text as a reader compares them: without the blanks at their ends.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  for (const std::string_view line : raw_lines(text)) {
    lines.emplace_back(trimmed_right(line));
  }
  return lines;
}

// A line of a manual page's source with the escapes the page uses put as a reader sees them.
// Any other escape stays, backslash and all, and so matches none of the game's texts.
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

// The request that a line of a manual page's source is, such as "PP" for ".PP"; empty for text.
std::string_view roff_request(std::string_view line) {
  if (!line.starts_with('.')) {
    return {};
  }
  return line.substr(1, std::min(line.find(' '), line.size()) - 1);
}

// The text that a request in a font, such as `.B "Nope, try a higher number!"`, sets; nothing
// for every other request.
std::optional<std::string> roff_font_text(std::string_view line) {
  const std::string_view request = roff_request(line);
  for (const std::string_view font : {"B", "I", "BR", "IR", "RB", "BI", "IB", "RI"}) {
    if (request == font) {
      std::string text;
      for (const char c : line.substr(std::min(request.size() + 2, line.size()))) {
        if (c != '"') {
          text += c;
        }
      }
      return roff_text(text);
    }
  }
  return std::nullopt;
}

// A block that a document sets apart, an example or a command, with the paragraph of prose that
// leads into it: the last one since the block before.
struct block {
  std::size_t line = 0;  // where it begins, from 1
  std::vector<std::string> lines;
  std::string lead_in;  // with single blanks
};

std::vector<block> blocks_of(std::string_view text, markup kind) {
  std::vector<block> blocks;
  std::string paragraph;
  std::string last_paragraph;
  std::optional<block> open;
  const auto end_paragraph = [&] {
    if (!with_single_blanks(paragraph).empty()) {
      last_paragraph = paragraph;
    }
    paragraph.clear();
  };
  const auto prose = [&](std::string_view words) {
    paragraph += words;
    paragraph += '\n';
  };
  const auto start_block = [&](std::size_t line) {
    end_paragraph();
    open = block{line, {}, with_single_blanks(last_paragraph)};
  };
  const auto end_block = [&] {
    blocks.push_back(*open);
    open.reset();
    last_paragraph.clear();
  };
  std::size_t number = 0;
  for (const std::string_view line : raw_lines(text)) {
    ++number;
    switch (kind) {
      case markup::roff:
        if (line.starts_with(".\\\"")) {
          continue;
        }
        if (roff_request(line) == "EX") {
          start_block(number + 1);
        } else if (roff_request(line) == "EE") {
          if (open) {
            end_block();
          }
        } else if (open) {
          if (roff_request(line).empty()) {
            open->lines.push_back(roff_text(line));
          }
        } else if (roff_request(line).empty()) {
          prose(roff_text(line));
        } else if (const std::optional<std::string> words = roff_font_text(line)) {
          prose(*words);
        } else {
          end_paragraph();
        }
        break;
      case markup::markdown:
        if (trimmed(line).starts_with("```") || trimmed(line).starts_with("~~~")) {
          if (open) {
            end_block();
          } else {
            start_block(number + 1);
          }
        } else if (open) {
          open->lines.emplace_back(line);
        } else if (trimmed(line).empty() || trimmed(line).starts_with('#')) {
          end_paragraph();
        } else {
          prose(line);
        }
        break;
      case markup::plain:
        if (!trimmed(line).empty() && (line.starts_with("    ") || line.starts_with('\t'))) {
          if (!open) {
            start_block(number);
          }
          open->lines.emplace_back(line);
          break;
        }
        if (open) {
          end_block();
        }
        if (trimmed(line).empty()) {
          end_paragraph();
        } else {
          prose(line);
        }
        break;
    }
  }
  if (open) {
    end_block();
  }
  return blocks;
}

constexpr std::string_view answers[] = {higher, lower, won};

// Whether a block quotes the game: a line of it holds the start of one of its texts, so that a
// text with a slip in it still makes the block an example, and is found out.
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

// The command that a line gives after a shell's "$ " or a Windows console's "C:\games>"; nothing
// when it gives none.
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

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  while (!(text = trimmed(text)).empty()) {
    std::size_t end = 0;
    while (end < text.size() && !is_space(text[end])) {
      ++end;
    }
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// Whether a command starts the game: guess or guess.exe by any path, after the environment's
// settings, and under Wine.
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

// The words of a simple shell command, its quotes taken off; nothing when it holds what the test
// does not follow: an expansion, an escape, or a quote left open.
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
    } else if (is_space(c)) {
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

// The bytes that a command writes to the pipe into the game: echo's words, or printf's format
// with its escapes and %s; nothing when the test cannot tell them.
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
  // The format, whose %s each take the next argument, over again while arguments are left.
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
      if (c == '%' && next == '%') {
        bytes += '%';
      } else if (c == '%' && next == 's') {
        bytes += next_argument < arguments.size() ? arguments[next_argument++] : "";
      } else if (c == '\\' && (next == 'n' || next == 't' || next == 'r' || next == '\\')) {
        bytes += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : '\\';
      } else {
        return std::nullopt;
      }
    }
  } while (next_argument > 1 && next_argument < arguments.size());
  return bytes;
}

// What follows the prompts a line starts with when it is no answer: the text typed there, which
// a terminal echoes. Empty when there is none.
std::string_view typed_on(std::string_view line) {
  bool prompted = false;
  while (line.starts_with(prompt)) {
    line.remove_prefix(prompt.size());
    prompted = true;
  }
  line = trimmed(line);
  for (const std::string_view answer : answers) {
    if (line == answer) {
      return {};
    }
  }
  return prompted ? line : std::string_view{};
}

// An example game as a document shows it.
struct example {
  std::string where;
  std::string lead_in;
  // The secret the lead-in states; nothing when it states none.
  std::optional<int> secret;
  // From a pipe, which echoes nothing; else typed at a terminal, which echoes each line.
  bool piped = false;
  // What the game reads, as it comes: the whole input from a pipe, a line at a time typed.
  std::vector<std::string> chunks;
  // The lines of the game's that the example shows, the text typed included, and without the
  // shell's prompt where the game has ended.
  std::vector<std::string> shown;
  // Why the test cannot read the example; empty when it can.
  std::string unreadable;

  [[nodiscard]] std::string input() const {
    std::string all;
    for (const std::string& chunk : chunks) {
      all += chunk;
    }
    return all;
  }
};

// The secret that a lead-in states: the first number after its last "secret" in the same clause,
// as in "the secret being 10", "the secret number is again 10" or "(secret: 10)".
std::optional<int> stated_secret(std::string_view lead_in) {
  const std::size_t at = lead_in.rfind("secret");
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  static const std::regex clause(R"(^secret( number)?:?[^.:;0-9]*([0-9]{1,6}))");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(lead_in.begin() + static_cast<std::ptrdiff_t>(at), lead_in.end(), match,
                         clause)) {
    return std::nullopt;
  }
  return std::stoi(match[2].str());
}

// The numbers in text, as the game would read them from the start: each run of digits with the
// sign before it.
std::vector<long long> numbers_in(std::string_view text) {
  std::vector<long long> numbers;
  static const std::regex number(R"([-+]?[0-9]{1,15})");
  for (std::regex_iterator<std::string_view::const_iterator> it(text.begin(), text.end(), number),
       end;
       it != end; ++it) {
    numbers.push_back(std::stoll(it->str()));
  }
  return numbers;
}

// The numbers a lead-in says the player types, as in "the player types 8, 12 and 10, each followed
// by Enter": those after "types" up to the end of its clause. Nothing when it says none.
std::optional<std::vector<long long>> stated_typing(std::string_view lead_in) {
  static const std::regex typing(R"(\btyp(es|ing|ed)\b([^.:;]*))");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(lead_in.begin(), lead_in.end(), match, typing)) {
    return std::nullopt;
  }
  std::vector<long long> numbers = numbers_in(match[2].str());
  return numbers.empty() ? std::nullopt : std::optional(numbers);
}

example read_example(const document& d, const block& b) {
  example e;
  e.where =
      std::string(d.name) + ", the example at line " + std::to_string(b.line) + " of " + d.path;
  e.lead_in = b.lead_in;
  e.secret = stated_secret(b.lead_in);
  // The example's own indentation, that of its least indented line, is not the game's.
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
  std::optional<std::string> command;
  if (!lines.empty()) {
    command = command_of(lines.front());
  }
  if (command) {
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
  // The shell's prompt where the game has ended: after the last answer's line break, or on the
  // line of the last prompt where the input ran out.
  static const std::regex shell_prompt(R"((\$|(PS )?[A-Za-z]:\\[^>]*>)$)");
  std::smatch at_end;
  if (!lines.empty() && std::regex_search(lines.back(), at_end, shell_prompt)) {
    lines.back() = trimmed_right(
        std::string_view(lines.back()).substr(0, static_cast<std::size_t>(at_end.position(0))));
    if (lines.back().empty()) {
      lines.pop_back();
    }
  }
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

struct examples_of_a_document {
  std::vector<example> examples{};
  std::string failure{};
};

examples_of_a_document examples_in(const document& d) {
  const std::optional<std::string> text = read_document(d.path);
  if (!text) {
    return {.failure = std::string("cannot read ") + d.name + ", " + d.path};
  }
  examples_of_a_document found;
  int piped = 0;
  int typed = 0;
  for (const block& b : blocks_of(*text, d.kind)) {
    if (quotes_the_game(b)) {
      found.examples.push_back(read_example(d, b));
      ++(found.examples.back().piped ? piped : typed);
    }
  }
  if (d.shows_both_kinds && (piped == 0 || typed == 0)) {
    found.failure = std::string(d.name) + " (" + d.path + ") shows " + std::to_string(typed) +
                    " games at a terminal and " + std::to_string(piped) +
                    " from a pipe, where it has shown both: its examples were not found";
  }
  return found;
}

// The range of the secret that the game's prompt states.
struct range {
  int low = 0;
  int high = 0;
};
range prompt_range() {
  const std::vector<long long> numbers = numbers_in(prompt);
  return {static_cast<int>(numbers.at(0)), static_cast<int>(numbers.at(1))};
}

// What the game writes, by the rules the manual page gives, to input that comes in chunks, as a
// terminal hands over each line when it is typed, and echoes it first when echo is set.
struct by_the_rules {
  std::string output;
  // Each guess with its answer, as "12 lower".
  std::string guesses{};
};

by_the_rules play_by_the_rules(int secret, const std::vector<std::string>& chunks, bool echo) {
  by_the_rules game{.output = std::string(prompt)};
  std::string unread;
  bool over = false;
  // Answers each number in what has come; a number that reaches the end of what has come may go
  // on in the next chunk, unless the input has ended.
  const auto answer_what_came = [&](bool input_ended) {
    while (!over) {
      const std::size_t start = unread.find_first_not_of(" \t\n\r\v\f");
      unread.erase(0, start == std::string::npos ? unread.size() : start);
      if (unread.empty()) {
        return;
      }
      const std::size_t sign = unread.front() == '+' || unread.front() == '-' ? 1 : 0;
      std::size_t end = sign;
      long long value = 0;
      for (; end < unread.size() && is_digit(unread[end]); ++end) {
        // Far beyond the bounds, a number compares with the secret as its bound would.
        value = std::min(value * 10 + (unread[end] - '0'), 1'000'000'000'000LL);
      }
      if (end == unread.size() && !input_ended) {
        return;
      }
      if (end == sign) {
        over = true;  // no number: the game ends
        return;
      }
      const long long guess = unread.front() == '-' ? -value : value;
      unread.erase(0, end);
      const std::string_view answer = guess < secret ? higher : guess > secret ? lower : won;
      game.output += std::string(answer) + "\n";
      game.guesses += (game.guesses.empty() ? "" : ", ") + std::to_string(guess) + " " +
                      (answer == higher  ? "higher"
                       : answer == lower ? "lower"
                                         : "guessed");
      if (answer == won) {
        over = true;
      } else {
        game.output += prompt;
      }
    }
  };
  for (const std::string& chunk : chunks) {
    if (over) {
      break;
    }
    if (echo) {
      game.output += chunk;
    }
    unread += chunk;
    answer_what_came(false);
  }
  answer_what_came(true);
  return game;
}

// Where the lines shown first differ from the lines due; empty when they are the same.
std::string first_difference(const std::vector<std::string>& shown,
                             const std::vector<std::string>& due, std::string_view due_from) {
  for (std::size_t i = 0; i < std::max(shown.size(), due.size()); ++i) {
    const std::string s = i < shown.size() ? "'" + shown[i] + "'" : "nothing more";
    const std::string d = i < due.size() ? "'" + due[i] + "'" : "nothing more";
    if (s != d) {
      // Built once, as the loop ends.
      // NOLINTBEGIN(performance-inefficient-string-concatenation)
      return "line " + std::to_string(i + 1) + " of the game's output in the example is " + s +
             ", where " + std::string(due_from) + " " + d;
      // NOLINTEND(performance-inefficient-string-concatenation)
    }
  }
  return "";
}

// A true example in each markup, so that the reading of one that no document uses yet for an
// example, the Windows notes' plain text, is seen to find it.
struct markup_case {
  const char* name;
  markup kind;
  std::string_view text;
  bool piped;
  std::string_view input;
};

constexpr markup_case markup_cases[] = {
    {"roff", markup::roff,
     ".SH EXAMPLES\nHere the secret number is 4:\n.PP\n.RS\n.EX\n"
     "$ \\fBprintf \\(aq2 4\\en\\(aq | guess\\fP\n"
     "Guess th enumber (between 1 and 15): Nope, try a higher number!\n"
     "Guess th enumber (between 1 and 15): You guessed the number!\n$\n.EE\n.RE\n",
     true, "2 4\n"},
    {"markdown", markup::markdown,
     "# A game\n\nA game (secret: 4):\n\n```console\n$ build/guess\n"
     "Guess th enumber (between 1 and 15): 2\nNope, try a higher number!\n"
     "Guess th enumber (between 1 and 15): 4\nYou guessed the number!\n```\n",
     false, "2\n4\n"},
    {"plain", markup::plain,
     "At a console, the secret being 4:\n\n    C:\\games>guess.exe\n"
     "    Guess th enumber (between 1 and 15): 2\n    Nope, try a higher number!\n"
     "    Guess th enumber (between 1 and 15): 4\n    You guessed the number!\n"
     "    C:\\games>\n\nThe game ends there.\n",
     false, "2\n4\n"},
};

TEST(Examples, AreFoundInEachMarkup) {
  for (const markup_case& c : markup_cases) {
    SCOPED_TRACE(c.name);
    std::vector<example> found;
    for (const block& b : blocks_of(c.text, c.kind)) {
      if (quotes_the_game(b)) {
        found.push_back(read_example({c.name, "(a test's own text)", c.kind, false}, b));
      }
    }
    ASSERT_EQ(found.size(), 1U);
    const example& e = found.front();
    EXPECT_EQ(e.unreadable, "");
    EXPECT_EQ(e.secret, 4);
    EXPECT_EQ(e.piped, c.piped);
    EXPECT_EQ(e.input(), c.input);
    EXPECT_EQ(e.shown, lines_of(play_by_the_rules(4, e.chunks, !e.piped).output));
  }
}

TEST(Examples, FollowFromTheSecretAndTheNumbersTheyState) {
  const range secrets = prompt_range();
  for (const document& d : documents) {
    const examples_of_a_document found = examples_in(d);
    EXPECT_EQ(found.failure, "");
    for (const example& e : found.examples) {
      SCOPED_TRACE(e.where + ", after \"" + e.lead_in + "\"");
      if (!e.unreadable.empty()) {
        ADD_FAILURE() << "the example cannot be read: " << e.unreadable;
        continue;
      }
      if (!e.secret) {
        ADD_FAILURE() << "the paragraph before the example states no secret number";
        continue;
      }
      EXPECT_TRUE(*e.secret >= secrets.low && *e.secret <= secrets.high)
          << "the example's secret is " << *e.secret << ", where the game's are " << secrets.low
          << " to " << secrets.high;
      const by_the_rules game = play_by_the_rules(*e.secret, e.chunks, !e.piped);
      EXPECT_EQ(first_difference(e.shown, lines_of(game.output),
                                 "by the manual page's rules the game writes"),
                "")
          << "the secret is " << *e.secret << "; the game reads "
          << testing::PrintToString(e.input()) << (e.piped ? " from a pipe" : " typed")
          << " and answers " << (game.guesses.empty() ? "nothing" : game.guesses);
      std::printf("%s: the secret %d, %s %s, answered %s\n", e.where.c_str(), *e.secret,
                  e.piped ? "piped" : "typed", testing::PrintToString(e.input()).c_str(),
                  game.guesses.c_str());
      if (const std::optional<std::vector<long long>> said = stated_typing(e.lead_in)) {
        EXPECT_EQ(*said, numbers_in(e.input()))
            << "the numbers the paragraph says are typed, and those the example types";
      }
    }
  }
}

// Options that start the game with its stack pinned where its secret is secret: the first of the
// depths 16 bytes apart that gives it. The secrets of the depths tried are kept for the next
// call. Nothing, with the reason in failure, when none of them gives it.
std::optional<start_options> pinned_to(int secret, std::string& failure) {
  constexpr std::size_t depths = 300;
  static std::map<int, std::size_t> shift_of;
  static std::size_t tried = 0;
  while (!shift_of.contains(secret) && tried < depths) {
    start_options how = native_runner().how;
    how.stack_shift = 16 * tried++;
    const known_secret learnt = learn_secret(how, "\n");
    if (learnt.number == 0) {
      failure = "at stack shift " + std::to_string(how.stack_shift) + ": " + learnt.failure;
      return std::nullopt;
    }
    shift_of.try_emplace(learnt.number, how.stack_shift);
  }
  if (!shift_of.contains(secret)) {
    failure = "none of the " + std::to_string(depths) + " stack depths tried gives the secret " +
              std::to_string(secret);
    return std::nullopt;
  }
  start_options how = native_runner().how;
  how.stack_shift = shift_of.at(secret);
  return how;
}

// The lines that the game writes to a pipe, in an example that shows a game at a terminal: the
// text typed, and the line break that ends it, are the terminal's echo.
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

TEST(Examples, AreWhatTheGameWritesWithTheirSecret) {
  if (!stack_can_be_pinned()) {
    GUESS_SKIP() << stack_not_pinnable;
  }
  for (const document& d : documents) {
    const examples_of_a_document found = examples_in(d);
    EXPECT_EQ(found.failure, "");
    for (const example& e : found.examples) {
      SCOPED_TRACE(e.where + ", after \"" + e.lead_in + "\"");
      if (!e.unreadable.empty() || !e.secret) {
        ADD_FAILURE() << "the example cannot be played: "
                      << (e.secret ? e.unreadable : "it states no secret");
        continue;
      }
      std::string failure;
      const std::optional<start_options> how = pinned_to(*e.secret, failure);
      if (!how) {
        ADD_FAILURE() << "no game has the example's secret, " << *e.secret << ": " << failure;
        continue;
      }
      const outcome o = run(*how, e.input());
      EXPECT_EQ(first_difference(without_echo(e), lines_of(o.output), "the game wrote"), "")
          << "the game with the secret " << *e.secret << " read "
          << testing::PrintToString(e.input()) << " from a pipe"
          << (e.piped ? "" : ", with the terminal's echo taken out of the example");
      EXPECT_EQ(o.status, 0);
    }
  }
}

// The page as a reader takes its words: each line's text, and each font request's, with the
// escapes put as they show.
std::string page_words(std::string_view page) {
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

// The number that the game's reader makes of text.
std::int32_t read_as_the_game_does(std::string_view text) {
  input_window in{reinterpret_cast<const unsigned char*>(text.data()),
                  reinterpret_cast<const unsigned char*>(text.data() + text.size()),
                  [](input_window&) { return false; }};
  std::int32_t value = 0;
  EXPECT_EQ(scan_decimal(in, value), scan_converted) << "reading " << text;
  return value;
}

// The page says that a number beyond the range of an N-bit signed integer counts as the nearest
// bound, and names the bounds. Each is what the game's reader makes of itself, of the number one
// beyond it and of one far beyond, and they are the bounds of N bits.
TEST(ManualPage, StatesTheBoundsOfAGuess) {
  const std::optional<std::string> page = read_document(GUESS_MANPAGE);
  ASSERT_TRUE(page) << "cannot read the manual page " << GUESS_MANPAGE;
  const std::string words = page_words(*page);
  std::vector<long long> lows;
  std::vector<long long> highs;
  static const std::regex bound(R"([-+]?[0-9]{6,18})");
  for (std::regex_iterator<std::string::const_iterator> it(words.begin(), words.end(), bound), end;
       it != end; ++it) {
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
