// The secret as the Windows image chooses it, on the Windows runtime under
// Wine: its rand yields 15 bits where glibc's yields 31, and Wine places the
// stack alike in every run, so every game there has the same secret. A test
// program of the Windows build chooses it with the image's own objects at
// secret_sweep stack depths 16 bytes apart, the same in every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cases/secret_sample.hpp"
#include "cases/secret_spread.hpp"
#include "game/range.hpp"
#include "harness/process.hpp"
#include "wine.hpp"

namespace {

// What the test program wrote: the secrets of the sweep, in order of depth,
// those of its first depths drawn again, or why they could not be read.
struct draws {
  std::vector<long long> secrets{};
  std::vector<long long> again{};
  std::string failure{};
};

// Parses lines of a decimal number each, as the runtime's text mode ends
// them.
draws parse_draws(std::string_view output) {
  draws d;
  while (!output.empty()) {
    const std::size_t end = output.find("\r\n");
    const std::string_view line = output.substr(0, end);
    const bool negative = line.starts_with('-');
    const std::string_view digits = line.substr(negative ? 1 : 0);
    if (end == std::string_view::npos || digits.empty() || digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      d.failure = "line " + std::to_string(d.secrets.size() + 1) +
                  " is no number and line end: \"" +
                  std::string(output.substr(0, std::min<std::size_t>(output.size(), 40))) + "\"";
      return d;
    }
    long long value = 0;
    for (const char c : digits) {
      value = value * 10 + (c - '0');
    }
    d.secrets.push_back(negative ? -value : value);
    output.remove_prefix(end + 2);
  }
  return d;
}

// Run once a process: the program is deterministic under Wine.
const draws& windows_draws() {
  static const draws d = [] {
    const outcome o = run(under_wine({SECRET_DRAWS_PATH}), "");
    if (o.status != 0) {
      return draws{.failure = "secret_draws " + describe_status(o.status) +
                              ", having written: " + o.output.substr(0, 200)};
    }
    draws parsed = parse_draws(o.output);
    constexpr auto sweep = static_cast<std::size_t>(secret_sweep);
    if (parsed.failure.empty() && parsed.secrets.size() != sweep + secret_repeats) {
      parsed.failure = "secret_draws wrote " + std::to_string(parsed.secrets.size()) +
                       " secrets, not " + std::to_string(sweep + secret_repeats);
    } else if (parsed.failure.empty()) {
      parsed.again.assign(parsed.secrets.begin() + sweep, parsed.secrets.end());
      parsed.secrets.resize(sweep);
    }
    return parsed;
  }();
  return d;
}

// The sweep's seeds lie 16 apart, and the runtime's first draw after srand(s)
// is bits 16 to 30 of s * 214013 + 2531011. Over secret_sweep seeds that
// number, modulo 2^31, steps by 16 * 214013 a seed; where the widest gap
// between the places it lands is at most 2^16, every stretch of 2^16, so
// every value of the draw, has a seed in it, wherever the first seed lies.
TEST(WindowsSecret, SweepReachesEveryValueOfTheFirstDraw) {
  constexpr std::uint32_t modulus_mask = (std::uint32_t{1} << 31) - 1;
  constexpr std::uint32_t step = 16 * 214013;
  std::vector<std::uint32_t> landing;
  landing.reserve(secret_sweep);
  for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(secret_sweep); ++k) {
    landing.push_back((k * step) & modulus_mask);
  }
  std::sort(landing.begin(), landing.end());
  std::uint32_t widest = landing.front() + (modulus_mask + 1 - landing.back());
  for (std::size_t i = 1; i < landing.size(); ++i) {
    widest = std::max(widest, landing[i] - landing[i - 1]);
  }
  EXPECT_LE(widest, std::uint32_t{1} << 16)
      << secret_sweep << " seeds 16 apart leave a gap of " << widest
      << " in the generator's state: some first draws are never made";
}

// The same bounds as the native game's, over the first secret_sample depths.
TEST(WindowsSecret, EveryNumberComesUpAboutEquallyOften) {
  const draws& d = windows_draws();
  ASSERT_EQ(d.failure, "");
  expect_even_spread(d.secrets, "on the Windows runtime");
}

// Over the whole sweep, which makes every first draw the runtime can give:
// each number comes up, and nothing else does, not even once.
TEST(WindowsSecret, EveryNumberAndNothingElseOverTheSweep) {
  const draws& d = windows_draws();
  ASSERT_EQ(d.failure, "");
  std::array<int, range_top + 1> seen{};
  int outside = 0;
  std::string first_outside;
  for (std::size_t k = 0; k < d.secrets.size(); ++k) {
    const long long secret = d.secrets[k];
    if (secret >= 1 && secret <= range_top) {
      ++seen[static_cast<std::size_t>(secret)];
    } else if (outside++ == 0) {
      first_outside = std::to_string(secret) + " at depth " + std::to_string(16 * k) + " bytes";
    }
  }
  EXPECT_EQ(outside, 0) << "secrets outside 1 to " << range_top << " on the Windows runtime, of "
                        << d.secrets.size() << "; the first: " << first_outside;
  for (int number = 1; number <= range_top; ++number) {
    EXPECT_GT(seen[static_cast<std::size_t>(number)], 0)
        << number << " never came up in " << d.secrets.size() << " Windows secrets";
  }
}

// The stack's depth is the only seed: drawn at the same depth again, with the
// generator's state far on, the secret is the same, as the native game's is
// from run to run. Without srand the draws would go on along one sequence.
TEST(WindowsSecret, SameDepthGivesTheSameSecret) {
  const draws& d = windows_draws();
  ASSERT_EQ(d.failure, "");
  int differ = 0;
  std::string first;
  for (std::size_t k = 0; k < d.again.size(); ++k) {
    if (d.again[k] != d.secrets[k] && differ++ == 0) {
      first = "at depth " + std::to_string(16 * k) + " bytes, " + std::to_string(d.secrets[k]) +
              " in the sweep and " + std::to_string(d.again[k]) + " again";
    }
  }
  EXPECT_EQ(differ, 0) << "of " << d.again.size()
                       << " depths drawn at again after the sweep, this many chose another "
                          "secret on the Windows runtime; the first "
                       << first;
}

}  // namespace
