#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console_block.hpp"
#include "process.hpp"
#include "texts.hpp"
#include "transcripts.hpp"

namespace {

// With all guesses waiting in a file, the game never waits, so its output is
// written in full blocks rather than a write a turn or a write a refill.
TEST(Output, IsWrittenInLargeBlocksWhenInputIsWaiting) {
  constexpr int turns = 20000;
  // Blank space between the guesses makes the input many reads long while the
  // output stays a few blocks.
  const std::string gap(95, ' ');
  std::string guesses;
  for (int i = 0; i < turns / 2; ++i) {
    guesses += "0\n16\n" + gap;
  }
  std::FILE* file = file_holding(guesses);
  ASSERT_NE(file, nullptr);

  start_options how{{game_path()}, false};
  how.input_fd = fileno(file);
  child c = start(how);
  const std::string output = read_to_end(c);
  const long writes = write_calls(c);
  EXPECT_EQ(finish(c), 0);
  std::fclose(file);

  std::string expected;
  for (int i = 0; i < turns / 2; ++i) {
    expected += expected_output("PHPL", "\n");
  }
  expected += prompt;
  EXPECT_TRUE(same_output(output, expected));
  if (writes == -1) {
    GTEST_SKIP() << "this kernel keeps no count of a process's writes";
  }
  // One write a full block of the console's, one more for the last part, one
  // for each time the input ran dry.
  EXPECT_LE(writes, static_cast<long>(output.size() / console_block_size + 3))
      << writes << " writes for " << guesses.size() << " bytes of input";
}

}  // namespace
