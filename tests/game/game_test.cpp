#include <gtest/gtest.h>

#include "cases/transcript_test.hpp"
#include "cases/transcripts.hpp"
#include "harness/process.hpp"

namespace {

INSTANTIATE_TEST_SUITE_P(Native, Transcript,
                         testing::Combine(testing::Values(native_runner()),
                                          testing::ValuesIn(transcripts)),
                         transcript_case_name);

// 0 is below every secret, so the output is known whatever the secret is.
TEST(Game, IgnoresItsArguments) {
  const outcome o = run(start_options{{game_path(), "--help", "7"}}, "0\n");
  EXPECT_TRUE(same_output(o.output, expected_output("PHP", "\n")));
  EXPECT_EQ(o.status, 0);
}

}  // namespace
