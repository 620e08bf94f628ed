// The readers of /proc, on text as the kernel writes it.

#include "support/proc.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "skip.hpp"

namespace {

const char* const io = "rchar: 3\nwchar: 12\nsyscr: 1\nsyscw: 2\nread_bytes: 0\n";

// Names are compared as whole words, colon included: "syscw" lacks its colon and "char:" is only
// the tail of "rchar:", so both give -1.
TEST(Proc, ACounterIsFoundByItsWholeName) {
  const struct {
    const char* name;
    long long count;
  } cases[] = {{"rchar:", 3}, {"syscw:", 2}, {"read_bytes:", 0},
               {"syscw", -1}, {"char:", -1}, {"cancelled_write_bytes:", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(counter_in(io, c.name), c.count) << c.name;
  }
  EXPECT_EQ(counter_in("", "rchar:"), -1) << "a process whose counters cannot be read";
}

// In "42 (a) b) T 1 42" the last parenthesis followed by a blank is the one before T. "42 (guess)
// " has that pair but nothing after it, which gives '?'.
TEST(Proc, TheStateFollowsTheCommandWhateverItHolds) {
  const struct {
    const char* stat;
    char state;
  } cases[] = {{"42 (guess) S 1 42", 'S'},
               {"42 (a) b) T 1 42", 'T'},
               {"42 (two words) Z 1 42", 'Z'},
               {"42 (guess) ", '?'},
               {"", '?'}};
  for (const auto& c : cases) {
    EXPECT_EQ(state_in(c.stat), c.state) << c.stat;
  }
}

// A process that reads its own state is running as it does so.
TEST(Proc, TheTestIsFoundRunning) {
  if (access("/proc/self/stat", R_OK) != 0) {
    GUESS_SKIP() << "/proc/self/stat cannot be read here, so no run state is known";
  }
  EXPECT_EQ(run_state(getpid()), 'R');
}

}  // namespace
