// What every test program that plays under Wine shares: the start under Wine, a
// game that holds the prefix's wineserver from the first test to the last, and
// a main that reports a skipped game to ctest.

#include "wine.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cases/texts.hpp"
#include "harness/process.hpp"

start_options under_wine(std::vector<std::string> command) {
  command.insert(command.begin(), WINE_LOADER);
  return {.command = std::move(command), .fixed_layout = true};
}

namespace {

// One game left waiting at its prompt from the first test to the last, so
// that the prefix's wineserver is never without a game while the tests play.
// A server that a game starts when it finds none ends the moment its last game
// does, and one that windows.wine_start left ends a while after; a game that
// connects to a server just as it ends is reset, or waits seconds for a new
// one.
class HeldServer : public testing::Environment {
 public:
  void SetUp() override {
    // Only the holder's own start may meet a server as it ends. Wine then
    // resets it at once; the server is gone by the next try, which starts one
    // of its own or finds another run's.
    std::string said;
    for (int attempt = 1; attempt <= 3; ++attempt) {
      child holder = start(under_wine({WINDOWS_GUESS_PATH}));
      const read_result output = try_read_until(holder, prompt);
      if (output.end == read_end::marker) {
        holder_ = std::move(holder);
        return;
      }
      const exit_status ended = stop(holder);
      const std::string& errors = holder.errors();
      // Standard error is Wine's and the game's alike: a prompt there is the
      // game's, sent to the wrong stream.
      said += "\n  try " + std::to_string(attempt) + ": " + describe_status(ended) + ", output " +
              testing::PrintToString(output.text) + ", standard error " +
              testing::PrintToString(errors) +
              (errors.find(prompt) != std::string::npos
                   ? " (the game's prompt, on standard error rather than output)"
                   : "");
    }
    ADD_FAILURE() << "no game held the wineserver; the tests play without one:" << said;
  }

  // The holder's input ends, and so does the holder, as a game does. When it
  // was the first process of a new server, Wine ran the prefix's start with
  // its streams, and that start's messages are on its standard error: they are
  // shown, and are no game's fault.
  void TearDown() override {
    if (holder_.pid() == -1) {
      return;
    }
    EXPECT_EQ(read_to_end(holder_), "");
    const exit_status ended = reap(holder_);
    if (!holder_.errors().empty()) {
      std::printf("The prefix's start, in the game that held the wineserver, said %s\n",
                  testing::PrintToString(holder_.errors()).c_str());
    }
    EXPECT_EQ(ended, 0) << "the game that held the wineserver";
  }

 private:
  child holder_{};
};

// NOLINTNEXTLINE(cert-err58-cpp): gtest owns and deletes the environment.
testing::Environment* const held_server = testing::AddGlobalTestEnvironment(new HeldServer);

}  // namespace

// One ctest entry plays every game, so a game that skipped, where none
// failed, has the entry skipped too: ctest and its report of skips show it.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const bool skipped = testing::UnitTest::GetInstance()->skipped_test_count() > 0;
  return status == 0 && skipped ? 77 : status;
}
