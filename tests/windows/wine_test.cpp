// The Windows image under Wine: the same games as the native build, with the
// runtime's text mode turning each line feed into a carriage return and a
// line feed.

#include "wine.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/halving_player.hpp"
#include "harness/process.hpp"
#include "harness/texts.hpp"
#include "harness/transcript_test.hpp"
#include "harness/transcripts.hpp"

start_options under_wine(std::vector<std::string> command) {
  command.insert(command.begin(), WINE_LOADER);
  return {.command = std::move(command), .fixed_layout = true};
}

namespace {

// Wine places the stack at the same address in every run, so every game
// chooses the same secret.
const runner wine{"Wine", under_wine({WINDOWS_GUESS_PATH}), "\r\n", same_stack::by_chance};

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
      child holder = start(wine.how);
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

// The image, and a copy of it moved to another base by its own relocation
// table, where the build could make one. Wine loads an executable at its
// preferred base, so the copy plays only if every address that must move did.
std::vector<runner> images() {
  return {wine,
          {"Wine_moved", under_wine({MOVED_GUESS_PATH}), "\r\n", same_stack::by_chance,
           MOVED_GUESS_LACK}};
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

// A read takes only the bytes it read. The input is many reads long and ends
// in a piece shorter than a read, so the last read takes less than the one
// before it: a game that took the whole of what it asked for would read what
// the read before left behind as guesses, or bytes that no read ever filled.
TEST(Wine, TakesOnlyTheBytesEachReadHandsBack) {
  constexpr int guesses = 5000;
  std::string input;
  std::string answers;
  for (int i = 0; i < guesses; ++i) {
    input += "16\n";
    answers += "PL";
  }
  input += "0\n";
  answers += "PHP";
  const outcome o = run(wine.how, input);
  EXPECT_TRUE(same_output(o.output, expected_output(answers, "\r\n")))
      << "the game read bytes that its input never held: given " << guesses
      << " guesses of 16 and then 0, it answered others, or ended early, as a read that hands "
         "back more bytes than it read does, taking what an earlier read left in the buffer, or "
         "what none filled, for input";
  EXPECT_EQ(o.status, 0);
}

// The game started by a host that adds a thread to its process, one that
// sleeps for seconds and then ends with a status of its own. The host passes
// the game's output on and then reports how the process ended.
const runner hosted{"Wine_with_a_thread_added", under_wine({ADDED_THREAD_PATH, WINDOWS_GUESS_PATH}),
                    "\r\n", same_stack::by_chance};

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
  // The host's own report, which it writes in this form; one that does not match is no report.
  // NOLINTNEXTLINE(cert-err34-c)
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
  const struct {
    const char* name;
    std::string_view input;
    std::string_view answers;
  } endings[] = {{"end_of_input", "", "P"}, {"letter", "a\n", "P"}, {"win", "{s}\n", "PW"}};
  for (const auto& ending : endings) {
    int number = 0;
    if (ending.input.find("{s}") != std::string_view::npos) {
      SCOPED_TRACE(ending.name);
      number = secret_for_test(wine);
      if (number == 0) {
        return;
      }
    }
    const outcome o = run(hosted.how, typed(ending.input, number));
    EXPECT_EQ(o.status, 0) << ending.name << ": the host failed";
    const process_end end = split_report(o.output);
    EXPECT_EQ(end.output, expected_output(ending.answers, "\r\n")) << ending.name;
    EXPECT_GE(end.ms_after_output, 0) << ending.name << ": no report in " << o.output;
    EXPECT_LT(end.ms_after_output, 2000) << ending.name << ": the process outlived the game";
    EXPECT_EQ(end.status, 0UL) << ending.name << ": the process ended with another's status";
  }
}

// A game that cannot start says why: Wine's error channel is on, and its
// message names what is missing. The copy of the image imports a runtime DLL
// that no prefix has, its name changed in the import table and no longer.
TEST(Wine, AGameThatCannotStartSaysWhy) {
  constexpr std::string_view imported = "api-ms-win-crt-stdio-l1-1-0.dll";
  constexpr std::string_view missing = "api-ms-win-crt-nodll-l1-1-0.dll";
  static_assert(imported.size() == missing.size());
  std::ifstream image_file(WINDOWS_GUESS_PATH, std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(image_file)), {});
  const std::size_t at = image.find(imported);
  ASSERT_NE(at, std::string::npos) << WINDOWS_GUESS_PATH << " does not import " << imported;
  image.replace(at, missing.size(), missing);

  char folder[] = "/tmp/guess-wine-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr) << "no temporary folder";
  const std::string copy = std::string(folder) + "/guess-without-a-dll.exe";
  std::ofstream(copy, std::ios::binary) << image;
  child c = start(under_wine({copy}));
  const std::string output = read_to_end(c);
  const exit_status ended = reap(c);
  std::remove(copy.c_str());
  rmdir(folder);

  EXPECT_EQ(output, "") << "a game without " << missing << " played";
  EXPECT_FALSE(ended == 0) << "a game without " << missing << " " << describe_status(ended);
  EXPECT_NE(c.errors().find(missing), std::string::npos)
      << "a game that cannot start for want of " << missing << " " << describe_status(ended)
      << ", and standard error, where Wine says why, does not name it: "
      << testing::PrintToString(c.errors());
}

// The games run with Wine's DLL overrides whole: mscoree and mshtml, which a
// new prefix would fetch, and winemenubuilder.exe, which would write the
// prefix's programs into the desktop's menus, all turned off.
TEST(Wine, DllOverridesAreWhole) {
  const char* value = std::getenv("WINEDLLOVERRIDES");
  ASSERT_NE(value, nullptr) << "WINEDLLOVERRIDES is not set";
  std::vector<std::string> entries;
  for (std::string_view rest = value; !rest.empty();) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    entries.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"mscoree,mshtml=", "winemenubuilder.exe=d"}))
      << "WINEDLLOVERRIDES is \"" << value
      << "\": an override was lost, so Wine may fetch Mono or Gecko or write menu entries";
}

}  // namespace

// One ctest entry plays every game, so a game that skipped, where none
// failed, has the entry skipped too: ctest and its report of skips show it.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const bool skipped = testing::UnitTest::GetInstance()->skipped_test_count() > 0;
  return status == 0 && skipped ? 77 : status;
}
