// The Windows image under Wine: the same games as the native build, with the
// runtime's text mode turning each line feed into a carriage return and a
// line feed.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver.hpp"
#include "process.hpp"
#include "transcript_test.hpp"
#include "transcripts.hpp"

namespace {

// Wine places the stack at the same address in every run, so every game
// chooses the same secret.
const runner wine{"Wine", {{WINE_LOADER, WINDOWS_GUESS_PATH}}, "\r\n", same_stack::by_chance};

// The image, and where the build could make one, a copy of it moved to another
// base by its own relocation table. Wine loads an executable at its preferred
// base, so the copy plays only if every address that must move did.
std::vector<runner> images() {
  std::vector<runner> runners{wine};
#ifdef MOVED_GUESS_PATH
  runners.push_back(
      {"Wine_moved", {{WINE_LOADER, MOVED_GUESS_PATH}}, "\r\n", same_stack::by_chance});
#endif
  return runners;
}

INSTANTIATE_TEST_SUITE_P(
    Wine, Transcript, testing::Combine(testing::ValuesIn(images()), testing::ValuesIn(transcripts)),
    [](const auto& case_info) {
      return std::string(std::get<0>(case_info.param).name) + "_" + transcript_case_name(case_info);
    });

// Each prompt reaches the pipe before the game waits, though the runtime
// buffers a pipe, and the last answer before the game ends.
TEST(Wine, DriverOverPipesWinsInFourGuesses) {
  child c = start(wine.how);
  expect_win_by_halving(c, "\n", "\r\n", false);
}

// The runtime reads standard input as text, where a Ctrl-Z byte ends it, from
// a pipe as at a console.
TEST(Wine, CtrlZEndsTheInput) {
  const outcome o = run(wine.how, std::string_view("0\n\x1a"
                                                   "16\n"));
  EXPECT_EQ(o.output, expected_output("PHP", "\r\n"));
  EXPECT_EQ(o.status, 0);
}

// The game started by a host that adds a thread to its process, one that
// sleeps for seconds and then ends with a status of its own. The host passes
// the game's output on and then reports how the process ended.
const runner hosted{"Wine_with_a_thread_added",
                    {{WINE_LOADER, ADDED_THREAD_PATH, WINDOWS_GUESS_PATH}},
                    "\r\n",
                    same_stack::by_chance};

constexpr std::string_view report_start = "\nadded_thread: ended ";

struct process_end {
  std::string output;
  double ms_after_output = -1;
  unsigned long status = 99;
};

// Splits the host's output into the game's and the host's report.
process_end split_report(const std::string& output) {
  process_end end;
  const std::size_t at = output.rfind(report_start);
  if (at == std::string::npos) {
    end.output = output;
    return end;
  }
  end.output = output.substr(0, at);
  if (std::sscanf(output.c_str() + at + report_start.size(),
                  "%lf ms after the last output, status %lu", &end.ms_after_output,
                  &end.status) != 2) {
    end.ms_after_output = -1;
  }
  return end;
}

// The process ends when the game does, with the game's status, however it
// ends and whatever threads it has besides its own; it is not left to the
// added thread, which is still asleep.
TEST(Wine, ProcessEndsWithTheGame) {
  const known_secret& secret = secret_of(wine);
  const struct {
    const char* name;
    std::string_view input;
    std::string_view answers;
  } endings[] = {{"win", "{s}\n", "PW"}, {"end_of_input", "", "P"}, {"letter", "a\n", "P"}};
  for (const auto& ending : endings) {
    if (ending.input.find("{s}") != std::string_view::npos && secret.number == 0) {
      ADD_FAILURE() << ending.name << ": no secret known: " << secret.failure << secret.skip;
      continue;
    }
    const outcome o = run(hosted.how, typed(ending.input, secret.number));
    EXPECT_EQ(o.status, 0) << ending.name << ": the host failed";
    const process_end end = split_report(o.output);
    EXPECT_EQ(end.output, expected_output(ending.answers, "\r\n")) << ending.name;
    EXPECT_GE(end.ms_after_output, 0) << ending.name << ": no report in " << o.output;
    EXPECT_LT(end.ms_after_output, 2000) << ending.name << ": the process outlived the game";
    EXPECT_EQ(end.status, 0UL) << ending.name << ": the process ended with another's status";
  }
}

}  // namespace
