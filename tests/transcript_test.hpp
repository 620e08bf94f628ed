#pragma once

// The transcripts as a parameterised test. A test program that plays them
// includes this in one of its sources and instantiates Transcript with its
// own runner.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "process.hpp"
#include "transcripts.hpp"

class Transcript : public testing::TestWithParam<std::tuple<runner, transcript>> {};

// Byte for byte, and the status is 0 however the game ends.
TEST_P(Transcript, MatchesByteForByte) {
  const auto& [r, t] = GetParam();
  const known_secret& secret = secret_of(r);
  if (!secret.failure.empty()) {
    FAIL() << secret.failure;
  }
  if (!secret.skip.empty()) {
    GTEST_SKIP() << secret.skip;
  }
  const outcome o = run(r.how, typed(t.input, secret.number));
  EXPECT_EQ(o.output, expected_output(t.answers, r.line_end)) << "secret " << secret.number;
  EXPECT_EQ(o.status, 0);
}

inline std::string transcript_case_name(const testing::TestParamInfo<Transcript::ParamType>& info) {
  return std::get<1>(info.param).name;
}
