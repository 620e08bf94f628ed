#include "console/reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/chunked_input.hpp"

namespace {

struct scan {
  int result;
  std::int32_t value;
  // How many bytes of the input the read leaves for the next one.
  std::size_t left;

  bool operator==(const scan&) const = default;
};

void PrintTo(const scan& s, std::ostream* out) {
  *out << "{result " << s.result << ", value " << s.value << ", left " << s.left << "}";
}

// Reads text handed over in chunks of the given size until the reader
// reports no number or the end; at most a few reads. Small chunks try every
// way a number can straddle two refills.
std::vector<scan> scan_all(std::string_view text, std::size_t chunk) {
  chunked_input source = chunks_of(text, chunk);
  std::vector<scan> got;
  for (int reads = 0; reads < 8; ++reads) {
    std::int32_t value = 77;
    const int result = scan_decimal(source, value);
    got.push_back({result, value, text.size() - bytes_taken(source)});
    if (result != scan_converted) {
      break;
    }
  }
  return got;
}

constexpr std::int32_t int32_max = 2147483647;
constexpr std::int32_t int32_min = -int32_max - 1;
constexpr int end = scan_end;
constexpr int none = scan_no_number;

struct reader_case {
  std::string_view input;
  std::vector<scan> reads;
};

// A failed read leaves its value untouched, shown here by 77. A read takes
// nothing past its last digit; one that finds no number takes the white
// space and the sign before it, and nothing of what stopped it.
const reader_case reader_cases[] = {
    {"", {{end, 77, 0}}},
    {" \t\n\v\f\r", {{end, 77, 0}}},
    {"  42\n", {{1, 42, 1}, {end, 77, 0}}},
    {"3 7\t12\n", {{1, 3, 6}, {1, 7, 4}, {1, 12, 1}, {end, 77, 0}}},
    {"8\r\n9\r\n", {{1, 8, 5}, {1, 9, 2}, {end, 77, 0}}},
    {"-3", {{1, -3, 0}, {end, 77, 0}}},
    {"+7", {{1, 7, 0}, {end, 77, 0}}},
    {"010", {{1, 10, 0}, {end, 77, 0}}},
    {"-0", {{1, 0, 0}, {end, 77, 0}}},
    {"7abc", {{1, 7, 3}, {none, 77, 3}}},
    {"abc", {{none, 77, 3}}},
    {"\n\n x", {{none, 77, 1}}},
    {"-", {{none, 77, 0}}},
    {"+", {{none, 77, 0}}},
    {"- 5", {{none, 77, 2}}},
    {"+-5", {{none, 77, 2}}},
    {"5-3", {{1, 5, 2}, {1, -3, 0}, {end, 77, 0}}},
    {"1.5", {{1, 1, 2}, {none, 77, 2}}},
    {"0x1A", {{1, 0, 3}, {none, 77, 3}}},
    {std::string_view("\0"
                      "5",
                      2),
     {{none, 77, 2}}},
    {"\xa0"
     "5",
     {{none, 77, 2}}},
    {"2147483647 -2147483648", {{1, int32_max, 12}, {1, int32_min, 0}, {end, 77, 0}}},
    {"2147483648 -2147483649", {{1, int32_max, 12}, {1, int32_min, 0}, {end, 77, 0}}},
    {"4294967305", {{1, int32_max, 0}, {end, 77, 0}}},
    {"-4294967305", {{1, int32_min, 0}, {end, 77, 0}}},
    {"99999999999999999999999999999999999999 1", {{1, int32_max, 2}, {1, 1, 0}, {end, 77, 0}}},
    {"-00000000000000000000000000000000000009", {{1, -9, 0}, {end, 77, 0}}},
    {"00000000000000000000000000000002147483647", {{1, int32_max, 0}, {end, 77, 0}}},
};

void PrintTo(const reader_case& c, std::ostream* out) { *out << testing::PrintToString(c.input); }

class Reader : public testing::TestWithParam<reader_case> {};

TEST_P(Reader, ReadsAsScanfWouldWithoutWrapping) {
  const reader_case& c = GetParam();
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
    EXPECT_EQ(scan_all(c.input, chunk), c.reads) << "chunks of " << chunk;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Reader, testing::ValuesIn(reader_cases));

// A run of digits far longer than any buffer is still one number.
TEST(Reader, ReadsAnyLengthOfDigits) {
  const std::string digits = std::string(1 << 20, '0') + "15" + std::string(1 << 20, '9') + " 3";
  for (const std::size_t chunk : {std::size_t{4096}, std::size_t{65536}}) {
    const std::vector<scan> expected = {{1, int32_max, 2}, {1, 3, 0}, {end, 77, 0}};
    EXPECT_EQ(scan_all(digits, chunk), expected) << "chunks of " << chunk;
  }
}

}  // namespace
