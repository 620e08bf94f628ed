#pragma once

// The one check of how the secrets spread, for the native game and the
// Windows runtime alike.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "game/range.hpp"
#include "secret_sample.hpp"

// Of the first secret_sample secrets, none lies outside the range and each
// number comes up within the bounds; where names the platform in a failure.
inline void expect_even_spread(std::span<const long long> secrets, std::string_view where) {
  ASSERT_GE(secrets.size(), static_cast<std::size_t>(secret_sample)) << where;
  std::array<int, range_top + 1> seen{};
  int outside = 0;
  for (const long long secret : secrets.first(static_cast<std::size_t>(secret_sample))) {
    if (secret < 1 || secret > range_top) {
      ++outside;
    } else {
      ++seen[static_cast<std::size_t>(secret)];
    }
  }
  EXPECT_EQ(outside, 0) << "secrets outside 1 to " << range_top << " among the first "
                        << secret_sample << " " << where;
  for (int number = 1; number <= range_top; ++number) {
    const int count = seen[static_cast<std::size_t>(number)];
    EXPECT_GE(count, secret_fewest) << number << " came up too seldom " << where;
    EXPECT_LE(count, secret_most) << number << " came up too often " << where;
  }
}
