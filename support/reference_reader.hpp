#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// What one "%d" read makes of text from offset at, worked out plainly from the
// whole text at once: the token is cut out by the three rules of the format
// and its digits are compared as strings, so no arithmetic can overflow.
struct reference_read {
  int result;            // 1 converted, 0 no number, -1 the end, as scanf
  std::int32_t value;    // when converted: saturated at the 32-bit bounds
  std::size_t consumed;  // bytes taken from at on
};

reference_read reference_scan(std::string_view text, std::size_t at);
