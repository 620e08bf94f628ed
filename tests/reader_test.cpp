#include "reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Input held in memory, handed to the reader in chunks of a given size, so
// that every way a number can straddle two refills is tried.
struct chunked {
  input in{};
  std::string_view text;
  std::size_t chunk = 0;
  std::size_t handed = 0;
};

bool refill_chunk(input& in) {
  // `in` is the first member, so the whole source is reachable from it.
  auto& source = reinterpret_cast<chunked&>(in);
  if (source.handed == source.text.size()) {
    return false;
  }
  const std::size_t size = std::min(source.chunk, source.text.size() - source.handed);
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.text.data());
  in.next = bytes + source.handed;
  in.end = in.next + size;
  source.handed += size;
  return true;
}

struct scan {
  int result;
  std::int32_t value;
};

// Reads until the reader reports no number or the end; at most a few reads.
std::vector<scan> scan_all(std::string_view text, std::size_t chunk) {
  chunked source{{nullptr, nullptr, refill_chunk}, text, chunk, 0};
  std::vector<scan> got;
  for (int reads = 0; reads < 8; ++reads) {
    std::int32_t value = 77;
    const int result = scan_decimal(source.in, value);
    got.push_back({result, value});
    if (result != scan_converted) {
      break;
    }
  }
  return got;
}

constexpr std::int32_t int32_max = 2147483647;
constexpr std::int32_t int32_min = -int32_max - 1;

struct reader_case {
  std::string_view input;
  std::vector<scan> reads;
};

// A failed read leaves its value untouched, shown here by 77.
const reader_case reader_cases[] = {
    {"", {{scan_end, 77}}},
    {" \t\n\v\f\r", {{scan_end, 77}}},
    {"  42\n", {{1, 42}, {scan_end, 77}}},
    {"3 7\t12\n", {{1, 3}, {1, 7}, {1, 12}, {scan_end, 77}}},
    {"8\r\n9\r\n", {{1, 8}, {1, 9}, {scan_end, 77}}},
    {"-3", {{1, -3}, {scan_end, 77}}},
    {"+7", {{1, 7}, {scan_end, 77}}},
    {"010", {{1, 10}, {scan_end, 77}}},
    {"-0", {{1, 0}, {scan_end, 77}}},
    {"7abc", {{1, 7}, {scan_no_number, 77}}},
    {"abc", {{scan_no_number, 77}}},
    {"\n\n x", {{scan_no_number, 77}}},
    {"-", {{scan_no_number, 77}}},
    {"+", {{scan_no_number, 77}}},
    {"- 5", {{scan_no_number, 77}}},
    {"+-5", {{scan_no_number, 77}}},
    {"5-3", {{1, 5}, {1, -3}, {scan_end, 77}}},
    {"1.5", {{1, 1}, {scan_no_number, 77}}},
    {"0x1A", {{1, 0}, {scan_no_number, 77}}},
    {std::string_view("\0"
                      "5",
                      2),
     {{scan_no_number, 77}}},
    {"\xa0"
     "5",
     {{scan_no_number, 77}}},
    {"2147483647 -2147483648", {{1, int32_max}, {1, int32_min}, {scan_end, 77}}},
    {"2147483648 -2147483649", {{1, int32_max}, {1, int32_min}, {scan_end, 77}}},
    {"4294967305", {{1, int32_max}, {scan_end, 77}}},
    {"-4294967305", {{1, int32_min}, {scan_end, 77}}},
    {"99999999999999999999999999999999999999 1", {{1, int32_max}, {1, 1}, {scan_end, 77}}},
    {"-00000000000000000000000000000000000009", {{1, -9}, {scan_end, 77}}},
    {"00000000000000000000000000000002147483647", {{1, int32_max}, {scan_end, 77}}},
};

void PrintTo(const reader_case& c, std::ostream* out) { *out << testing::PrintToString(c.input); }

class Reader : public testing::TestWithParam<reader_case> {};

TEST_P(Reader, ReadsAsScanfWouldWithoutWrapping) {
  const reader_case& c = GetParam();
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
    const std::vector<scan> got = scan_all(c.input, chunk);
    ASSERT_EQ(got.size(), c.reads.size()) << "chunks of " << chunk;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].result, c.reads[i].result) << "read " << i << ", chunks of " << chunk;
      EXPECT_EQ(got[i].value, c.reads[i].value) << "read " << i << ", chunks of " << chunk;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Reader, testing::ValuesIn(reader_cases));

// What follows the number stays for the next read: the reader takes no byte
// past the last digit, nor past the byte that is no number.
TEST(Reader, LeavesTheRestInTheInput) {
  constexpr std::string_view text = "  12 rest";
  chunked source{{nullptr, nullptr, refill_chunk}, text, text.size(), 0};
  std::int32_t value = 0;
  ASSERT_EQ(scan_decimal(source.in, value), scan_converted);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(source.in.next), 5), " rest");
  ASSERT_EQ(scan_decimal(source.in, value), scan_no_number);
  EXPECT_EQ(*source.in.next, 'r');
}

// A run of digits far longer than any buffer is still one number.
TEST(Reader, ReadsAnyLengthOfDigits) {
  const std::string digits = std::string(1 << 20, '0') + "15" + std::string(1 << 20, '9') + " 3";
  for (const std::size_t chunk : {std::size_t{4096}, std::size_t{65536}}) {
    const std::vector<scan> got = scan_all(digits, chunk);
    ASSERT_EQ(got.size(), 3U);
    EXPECT_EQ(got[0].value, int32_max);
    EXPECT_EQ(got[1].value, 3);
    EXPECT_EQ(got[2].result, scan_end);
  }
}

}  // namespace
