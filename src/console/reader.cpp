#include "reader.hpp"

#include <limits>

namespace {

// The locale is never changed, so these are the "C" locale's classes.
bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Refills the window when it is empty; true when a byte is then waiting.
bool refill_if_empty(input_window& in) { return in.next != in.end || in.refill(in); }

// One past the largest magnitude of a 32-bit integer: the magnitude of its
// lowest value. Clamping here keeps any run of digits in a fixed width.
constexpr std::int64_t magnitude_limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;

}  // namespace

int scan_decimal(input_window& in, std::int32_t& value) {
  for (;;) {
    if (!refill_if_empty(in)) {
      return scan_end;
    }
    if (!is_space(*in.next)) {
      break;
    }
    ++in.next;
  }

  const bool negative = *in.next == '-';
  if (negative || *in.next == '+') {
    ++in.next;
    if (!refill_if_empty(in)) {
      return scan_no_number;
    }
  }
  if (!is_digit(*in.next)) {
    return scan_no_number;
  }

  std::int64_t magnitude = 0;
  do {
    magnitude = magnitude * 10 + (*in.next - '0');
    if (magnitude > magnitude_limit) {
      magnitude = magnitude_limit;
    }
    ++in.next;
  } while (refill_if_empty(in) && is_digit(*in.next));

  if (negative) {
    value = static_cast<std::int32_t>(-magnitude);
  } else if (magnitude > std::numeric_limits<std::int32_t>::max()) {
    value = std::numeric_limits<std::int32_t>::max();
  } else {
    value = static_cast<std::int32_t>(magnitude);
  }
  return scan_converted;
}
