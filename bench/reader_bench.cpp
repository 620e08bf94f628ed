// How fast the decimal reader goes through input that is already in memory:
// bytes per second over a large text of numbers in every form it meets.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "console/console_block.hpp"
#include "console/reader.hpp"
#include "support/chunked_input.hpp"

namespace {

constexpr std::size_t text_size = std::size_t{16} << 20;

// Mostly guesses as a player types them, with signs, leading zeros, runs of
// digits far beyond the 32-bit range and every kind of white space between.
// The seed is fixed, so every run reads the same bytes.
struct mixed_numbers {
  std::string text;
  std::size_t count = 0;
};

const mixed_numbers& numbers() {
  static const mixed_numbers made = [] {
    constexpr const char* gaps[] = {"\n",   "\n",     "\n", " ",  "  ",    "\t",
                                    "\r\n", " \t \n", "\v", "\f", "\n\n\n"};
    // The same numbers each run, so that runs compare.
    std::mt19937 random(20261218);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
    auto below = [&random](unsigned bound) {
      return std::uniform_int_distribution<unsigned>(0, bound - 1)(random);
    };
    mixed_numbers m;
    m.text.reserve(text_size + 128);
    while (m.text.size() < text_size) {
      switch (below(8)) {
        case 0:
          m.text += '-';
          break;
        case 1:
          m.text += '+';
          break;
        default:
          break;
      }
      if (below(8) == 0) {
        m.text.append(1 + below(4), '0');
      }
      unsigned digits = 1 + below(2);
      switch (below(16)) {
        case 0:
          digits = 10;  // near the 32-bit bounds
          break;
        case 1:
          digits = 20 + below(60);  // far beyond them
          break;
        default:
          break;
      }
      m.text += static_cast<char>('1' + below(9));
      for (unsigned i = 1; i < digits; ++i) {
        m.text += static_cast<char>('0' + below(10));
      }
      m.text += gaps[below(std::size(gaps))];
      ++m.count;
    }
    return m;
  }();
  return made;
}

const unsigned char* bytes_of(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

bool no_more_bytes(input_window& /*in*/) { return false; }

// Reads every number; reports an error unless all of them were converted.
void read_all(benchmark::State& state, input_window& in) {
  std::size_t converted = 0;
  std::int32_t value = 0;
  while (scan_decimal(in, value) == scan_converted) {
    benchmark::DoNotOptimize(value);
    ++converted;
  }
  if (converted != numbers().count) {
    state.SkipWithError("the reader stopped before the end of the input");
  }
}

void BM_scan_decimal_in_one_window(benchmark::State& state) {
  const mixed_numbers& m = numbers();
  const unsigned char* const first = bytes_of(m.text);
  // Google Benchmark's loop, whose variable is there to be unused.
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    input_window in{first, first + m.text.size(), no_more_bytes};
    read_all(state, in);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(m.text.size()));
}
BENCHMARK(BM_scan_decimal_in_one_window)->Unit(benchmark::kMillisecond);

void BM_scan_decimal_in_blocks(benchmark::State& state) {
  const mixed_numbers& m = numbers();
  // Google Benchmark's loop, whose variable is there to be unused.
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    // As the console hands the reader its input: a block at a time.
    chunked_input blocks = chunks_of(m.text, static_cast<std::size_t>(state.range(0)));
    read_all(state, blocks);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(m.text.size()));
}
// The first is the POSIX console's block; 16 bytes puts an edge inside most numbers.
BENCHMARK(BM_scan_decimal_in_blocks)
    ->Arg(static_cast<std::int64_t>(console_block_size))
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);

}  // namespace
