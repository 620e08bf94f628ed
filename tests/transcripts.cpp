#include "transcripts.hpp"

#include <cstdint>

namespace {

constexpr std::string_view prompt = "Guess th enumber (between 1 and 15): ";

}  // namespace

std::string typed(const transcript& t, int secret) {
  constexpr std::int64_t wrap = std::int64_t{1} << 32;
  const struct {
    std::string_view placeholder;
    std::int64_t number;
  } numbers[] = {{"{s}", secret}, {"{s+2^32}", secret + wrap}, {"{s-2^32}", secret - wrap}};
  std::string text(t.input);
  for (const auto& [placeholder, number] : numbers) {
    const std::string digits = std::to_string(number);
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at)) {
      text.replace(at, placeholder.size(), digits);
    }
  }
  return text;
}

std::string expected_output(const transcript& t, std::string_view line_end) {
  std::string text;
  for (const char answer : t.answers) {
    switch (answer) {
      case 'P':
        text += prompt;
        continue;
      case 'H':
        text += "Nope, try a higher number!";
        break;
      case 'L':
        text += "Nope, try a lower number!";
        break;
      default:
        text += "You guessed the number!";
        break;
    }
    text += line_end;
  }
  return text;
}

int learn_secret(const launch& how) {
  const outcome o = run(how, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n");
  if (o.output.find("You guessed the number!") == std::string::npos) {
    return 0;
  }
  int wrong = 0;
  for (std::size_t at = o.output.find("Nope"); at != std::string::npos;
       at = o.output.find("Nope", at + 1)) {
    ++wrong;
  }
  return wrong + 1;
}

int learn_repeated_secret(const launch& how) {
  const int first = learn_secret(how);
  return first != 0 && learn_secret(how) == first ? first : 0;
}

std::string transcript_name(const transcript& t) { return t.name; }
