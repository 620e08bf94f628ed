#include "transcripts.hpp"

#include <cstdint>
#include <map>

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

known_secret secret_from(std::string_view output, int status, std::string_view line_end) {
  std::string answers;
  for (int secret = 1; secret <= 15; ++secret) {
    if (status == 0 && output == expected_output(answers + "PW", line_end)) {
      return {secret};
    }
    answers += "PH";
  }
  return {.failure = "guessing 1 to 15 in turn, the game ended with status " +
                     std::to_string(status) + " and wrote \"" +
                     std::string(output.substr(0, 1000)) +
                     "\", not prompts and higher answers up to the win"};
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
    return {.skip =
                "address randomisation cannot be turned off here (personality is refused), "
                "so the stack cannot be pinned and no game's secret is known"};
  }
  const known_secret first = learn_secret(r.how, r.line_end);
  if (first.number == 0) {
    return first;
  }
  const known_secret second = learn_secret(r.how, r.line_end);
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
