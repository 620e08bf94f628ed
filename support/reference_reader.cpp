#include "reference_reader.hpp"

#include <string>

namespace {

constexpr std::string_view white_space = " \t\n\v\f\r";
constexpr std::string_view digits = "0123456789";
// The magnitudes of the largest and the lowest 32-bit values.
constexpr std::string_view largest = "2147483647";
constexpr std::string_view lowest = "2147483648";

bool is_one_of(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// For runs of digits without leading zeros: a is no greater than b.
bool at_most(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a <= b;
}

}  // namespace

reference_read reference_scan(std::string_view text, std::size_t at) {
  std::size_t i = at;
  while (i < text.size() && is_one_of(white_space, text[i])) {
    ++i;
  }
  if (i == text.size()) {
    return {-1, 0, i - at};
  }
  const bool negative = text[i] == '-';
  if (negative || text[i] == '+') {
    ++i;
  }
  const std::size_t first_digit = i;
  while (i < text.size() && is_one_of(digits, text[i])) {
    ++i;
  }
  if (i == first_digit) {
    return {0, 0, i - at};
  }
  std::string_view run = text.substr(first_digit, i - first_digit);
  // Leading zeros count for nothing; a run of zeros alone is 0.
  while (run.size() > 1 && run.front() == '0') {
    run.remove_prefix(1);
  }
  const std::string_view bound = negative ? lowest : largest;
  const long long magnitude = std::stoll(std::string(at_most(run, bound) ? run : bound));
  return {1, static_cast<std::int32_t>(negative ? -magnitude : magnitude), i - at};
}
