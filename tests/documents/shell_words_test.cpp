// The commands of the documents' examples, read as a shell would split them.

#include "shell_words.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct command_case {
  std::string_view line;
  std::optional<std::string> command;
  bool runs_the_game;
};

const command_case command_cases[] = {
    {"$ build/guess", "build/guess", true},
    // A pipeline's first command is printf's: the game is the one after the last pipe.
    {"  $ printf '3 7 12\\n' | guess  ", "printf '3 7 12\\n' | guess", false},
    {"C:\\games>guess.exe", "guess.exe", true},
    {"PS C:\\games> .\\guess.exe", ".\\guess.exe", true},
    {"$ WINEDEBUG=-all wine build-win/guess.exe", "WINEDEBUG=-all wine build-win/guess.exe", true},
    {"$ guessing", "guessing", false},
    {"$ cmake --build build", "cmake --build build", false},
    {"Your guess (between 1 and 15): 8", std::nullopt, false},
    {"$", std::nullopt, false},
};

TEST(ShellWords, FindsTheCommandAndWhetherItStartsTheGame) {
  for (const command_case& c : command_cases) {
    SCOPED_TRACE(c.line);
    const std::optional<std::string> command = command_of(c.line);
    EXPECT_EQ(command, c.command);
    EXPECT_EQ(runs_the_game(command.value_or("")), c.runs_the_game);
  }
}

struct words_case {
  std::string_view command;
  std::optional<std::vector<std::string>> words;
};

const words_case words_cases[] = {
    {"printf '3 7 12\\n'", std::vector<std::string>{"printf", "3 7 12\\n"}},
    {"echo \"8 12\"  10", std::vector<std::string>{"echo", "8 12", "10"}},
    {"a'b'\"c\"", std::vector<std::string>{"abc"}},
    {"echo ''", std::vector<std::string>{"echo", ""}},
    {"", std::vector<std::string>{}},
    {"echo $HOME", std::nullopt},
    {"echo \"$x\"", std::nullopt},
    {"echo `date`", std::nullopt},
    {"echo a\\ b", std::nullopt},
    {"echo *", std::nullopt},
    {"echo ~", std::nullopt},
    {"echo 'open", std::nullopt},
};

TEST(ShellWords, SplitsASimpleCommandAndRefusesTheRest) {
  for (const words_case& c : words_cases) {
    EXPECT_EQ(shell_words(c.command), c.words) << c.command;
  }
}

struct pipe_case {
  std::string_view producer;
  std::optional<std::string> bytes;
};

const pipe_case pipe_cases[] = {
    {"printf '3 7 12\\n'", "3 7 12\n"},
    {"printf '%s\\n' 3 7 12", "3\n7\n12\n"},
    {"printf '%s %s\\r\\n' 1 2 3", "1 2\r\n3 \r\n"},
    {R"(printf '100%%\t\\')", "100%\t\\"},
    {"echo 8 12 10", "8 12 10\n"},
    {"echo", "\n"},
    // Shells' echo differ over escapes; printf's others are not followed.
    {"echo '8\\n'", std::nullopt},
    {"printf '%d\\n' 3", std::nullopt},
    {"printf '\\x41'", std::nullopt},
    {"printf", std::nullopt},
    {"cat guesses.txt", std::nullopt},
    {"seq 1 15", std::nullopt},
    {"", std::nullopt},
};

TEST(ShellWords, TellsWhatACommandPipesIntoTheGame) {
  for (const pipe_case& c : pipe_cases) {
    EXPECT_EQ(piped_input(c.producer), c.bytes) << c.producer;
  }
}

}  // namespace
