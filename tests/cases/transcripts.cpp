#include "transcripts.hpp"

#include <algorithm>
#include <cstdint>
#include <map>

#include "harness/skip.hpp"
#include "texts.hpp"

std::string typed(std::string_view input, int secret) {
  constexpr std::int64_t wrap = std::int64_t{1} << 32;
  const struct {
    std::string_view placeholder;
    std::int64_t number;
  } numbers[] = {{"{s}", secret}, {"{s+2^32}", secret + wrap}, {"{s-2^32}", secret - wrap}};
  std::string text(input);
  for (const auto& [placeholder, number] : numbers) {
    const std::string digits = std::to_string(number);
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at)) {
      text.replace(at, placeholder.size(), digits);
    }
  }
  return text;
}

std::string expected_output(std::string_view answers, std::string_view line_end) {
  std::string text;
  for (const char answer : answers) {
    switch (answer) {
      case 'P':
        text += prompt;
        continue;
      case 'H':
        text += higher;
        break;
      case 'L':
        text += lower;
        break;
      default:
        text += won;
        break;
    }
    text += line_end;
  }
  return text;
}

namespace {

// One of the game's texts, as it lies in an expected output.
struct piece {
  std::string_view bytes;
  // "the prompt before guess 2", "the answer to guess 2", or for bytes that
  // are none of the game's texts, "the text at byte 40".
  std::string name;
};

// The game's texts that expected is made of, in order. An answer's line end
// is what follows it in expected, a line feed or a carriage return and a line
// feed.
std::vector<piece> pieces_of(std::string_view expected) {
  std::vector<piece> pieces;
  int guesses = 0;
  for (std::size_t at = 0; at < expected.size();) {
    const std::string_view rest = expected.substr(at);
    std::size_t size = 0;
    std::string name;
    if (rest.starts_with(prompt)) {
      ++guesses;
      size = prompt.size();
      name = "the prompt before guess " + std::to_string(guesses);
    } else {
      for (const std::string_view answer : {higher, lower, won}) {
        if (rest.starts_with(answer)) {
          const std::string_view after = rest.substr(answer.size());
          size = answer.size() + (after.starts_with("\r\n") ? 2 : after.starts_with("\n") ? 1 : 0);
          name = "the answer to guess " + std::to_string(guesses);
        }
      }
    }
    if (size == 0) {
      // None of the game's texts: the rest is told whole.
      size = rest.size();
      name = "the text at byte " + std::to_string(at);
    }
    pieces.push_back({rest.substr(0, size), name});
    at += size;
  }
  return pieces;
}

std::string quoted(std::string_view bytes) { return testing::PrintToString(std::string(bytes)); }

}  // namespace

std::string first_difference(std::string_view output, std::string_view expected) {
  std::size_t at = 0;
  std::size_t matched = 0;
  const std::vector<piece> pieces = pieces_of(expected);
  for (const piece& p : pieces) {
    const std::string_view rest = output.substr(at);
    if (!rest.starts_with(p.bytes)) {
      std::string told = "after " + std::to_string(matched) + " of the " +
                         std::to_string(pieces.size()) + " texts as expected, where " + p.name +
                         ", " + quoted(p.bytes) + ", was due, ";
      if (rest.empty()) {
        return told + "the output ended";
      }
      if (p.bytes.starts_with(rest)) {
        return told + "the output ended after " + quoted(rest);
      }
      return told + "came " + quoted(rest.substr(0, p.bytes.size() + 40)) +
             (rest.size() > p.bytes.size() + 40 ? "..." : "");
    }
    at += p.bytes.size();
    ++matched;
  }
  if (at == output.size()) {
    return "";
  }
  const std::string_view extra = output.substr(at);
  return "after all " + std::to_string(pieces.size()) + " texts as expected" +
         (pieces.empty() ? "" : ", the last " + pieces.back().name) + ", the output went on with " +
         quoted(extra.substr(0, 200)) + (extra.size() > 200 ? "..." : "");
}

testing::AssertionResult same_output(std::string_view output, std::string_view expected) {
  if (output == expected) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << output.size() << " bytes, not " << expected.size() << "; "
                                     << first_difference(output, expected);
}

known_secret secret_from(std::string_view output, const exit_status& status,
                         std::string_view line_end) {
  // The answers up to the win at guess secret, or, where the output goes
  // astray, up to the win it was nearest: as many higher answers as it starts
  // with, but for the last, which must be the win.
  std::string answers;
  int highers = 0;
  for (int secret = 1; secret <= range_top; ++secret) {
    if (status == 0 && output == expected_output(answers + "PW", line_end)) {
      return {secret};
    }
    answers += "PH";
    if (output.starts_with(expected_output(answers, line_end))) {
      highers = secret;
    }
  }
  std::string nearest;
  for (int i = 0; i < std::min<std::int64_t>(highers, range_top - 1); ++i) {
    nearest += "PH";
  }
  std::string difference = first_difference(output, expected_output(nearest + "PW", line_end));
  if (difference.empty()) {
    difference = "the output was as expected";
  }
  return {.failure = "guessing 1 to " + std::to_string(range_top) +
                     " in turn, which the game must answer higher up to the win: " + difference +
                     "; the game " + describe_status(status)};
}

known_secret learn_secret(const start_options& how, std::string_view line_end) {
  const outcome o = run(how, every_guess);
  return secret_from(o.output, o.status, line_end);
}

const runner& native_runner() {
  static const runner native{"native", {{game_path()}, true}, "\n", same_stack::pinned};
  return native;
}

namespace {

known_secret learn_from_two_games(const runner& r) {
  if (r.stack == same_stack::pinned && !stack_can_be_pinned()) {
    return {.skip = stack_not_pinnable};
  }
  known_secret first = learn_secret(r.how, r.line_end);
  if (first.number == 0) {
    return first;
  }
  known_secret second = learn_secret(r.how, r.line_end);
  if (second.number == 0 || second.number == first.number) {
    return second;
  }
  const std::string chose = "two " + std::string(r.name) + " games chose " +
                            std::to_string(first.number) + " and " + std::to_string(second.number);
  if (r.stack == same_stack::pinned) {
    return {.failure = chose +
                       " with their stacks at one address, so the secret depends on more "
                       "than the stack"};
  }
  return {.skip = chose + ": the platform placed their stacks apart, so no game's secret is known"};
}

}  // namespace

const known_secret& secret_of(const runner& r) {
  static std::map<std::string, known_secret> learnt;
  const auto [at, fresh] = learnt.try_emplace(r.name);
  if (fresh) {
    at->second = learn_from_two_games(r);
  }
  return at->second;
}

namespace {

void fail_or_skip(const known_secret& secret) {
  if (!secret.failure.empty()) {
    FAIL() << secret.failure;
  }
  if (!secret.skip.empty()) {
    GUESS_SKIP() << secret.skip;
  }
}

}  // namespace

int secret_for_test(const runner& r) {
  const known_secret& secret = secret_of(r);
  fail_or_skip(secret);
  return secret.number;
}
