#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "cases/texts.hpp"
#include "cases/transcripts.hpp"
#include "console/console_block.hpp"
#include "harness/process.hpp"
#include "harness/skip.hpp"
#include "support/proc.hpp"

namespace {

// A program that plays the game, the blocks its output goes out in, and why
// it cannot play here, when it cannot.
struct player {
  const char* name;
  const std::string& (*path)();
  std::size_t block;
  std::string_view lack;
};

void PrintTo(const player& p, std::ostream* out) { *out << p.name; }

const std::string& baseline_path() {
  static const std::string path = BASELINE_PATH;
  return path;
}

// The game keeps a block of its console's own. The textbook baseline, which
// bench/run measures it against, writes through glibc's stdio, which buffers
// a pipe in blocks of its st_blksize, a page: 4096 bytes or more.
const player players[] = {
    {"game", game_path, console_block_size, ""},
    {"baseline", baseline_path, 4096, BASELINE_LACK},
};

class Output : public testing::TestWithParam<player> {};

// With all guesses waiting in a file, the program never waits, so its output
// is written in full blocks rather than a write a turn or a write a refill.
TEST_P(Output, IsWrittenInLargeBlocksWhenInputIsWaiting) {
  if (!GetParam().lack.empty()) {
    GUESS_SKIP() << GetParam().lack;
  }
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

  start_options how{{GetParam().path()}, false};
  how.input_fd = fileno(file);
  child c = start(how);
  const std::string output = read_to_end(c);
  EXPECT_EQ(finish(c), 0);
  const long long writes = c.write_calls();
  std::fclose(file);

  std::string expected;
  for (int i = 0; i < turns / 2; ++i) {
    expected += expected_output("PHPL", "\n");
  }
  expected += prompt;
  EXPECT_TRUE(same_output(output, expected));
  if (writes == -1) {
    GUESS_SKIP() << no_write_count;
  }
  // One write a full block, one more for the last part, one for each time the
  // input ran dry.
  EXPECT_LE(writes, static_cast<long long>(output.size() / GetParam().block + 3))
      << GetParam().path() << " made " << writes << " write calls for " << output.size()
      << " bytes of output, " << output.size() / static_cast<std::size_t>(std::max(writes, 1LL))
      << " bytes a write, where its blocks should be " << GetParam().block << " bytes";
}

INSTANTIATE_TEST_SUITE_P(, Output, testing::ValuesIn(players),
                         [](const testing::TestParamInfo<player>& p) { return p.param.name; });

}  // namespace
