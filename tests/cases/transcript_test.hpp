#pragma once

// The transcripts as a parameterised test. A test program that plays them
// includes this in one of its sources and instantiates Transcript with its
// own runner.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>

#include "harness/process.hpp"
#include "harness/skip.hpp"
#include "transcripts.hpp"

class Transcript : public testing::TestWithParam<std::tuple<runner, transcript>> {};

// Byte for byte, and the status is 0 however the game ends. Only an input
// that types the secret needs it known, and the stack pinned.
TEST_P(Transcript, MatchesByteForByte) {
  const auto& [r, t] = GetParam();
  if (!r.lack.empty()) {
    GUESS_SKIP() << r.lack;
  }
  start_options how = r.how;
  int number = 0;
  if (t.input.find("{s") == std::string_view::npos) {
    how.pin_stack = how.pin_stack && stack_can_be_pinned();
  } else {
    number = secret_for_test(r);
    if (number == 0) {
      return;
    }
  }
  const outcome o = run(how, typed(t.input, number));
  EXPECT_TRUE(same_output(o.output, expected_output(t.answers, r.line_end)))
      << (number != 0 ? "secret " + std::to_string(number) : "");
  EXPECT_EQ(o.status, 0);
}

inline std::string transcript_case_name(const testing::TestParamInfo<Transcript::ParamType>& info) {
  return std::get<1>(info.param).name;
}
