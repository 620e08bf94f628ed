// What the Windows notes, and README.md's section on Windows, say of the image under Wine, held
// to what it does: the exit status it ends with after a win, at the end of its input and after a
// letter, and no other; the key that ends the input at a console; the secret, the same in every
// run; the lock that Wine's server leaves in /tmp; and the terminal's output, unfit for a script.

#include <fnmatch.h>
#include <glob.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cases/texts.hpp"
#include "cases/transcripts.hpp"
#include "control_keys.hpp"
#include "document_text.hpp"
#include "harness/process.hpp"
#include "sections.hpp"
#include "support/proc.hpp"
#include "windows/wine.hpp"

namespace {

// The statuses that words state: the number after each "status", "exit code" or "exits with",
// as in "with exit status 0".
std::set<int> stated_statuses(std::string_view words) {
  std::set<int> statuses;
  static const std::regex stated(R"(\b(status|code|exits with) ([0-9]{1,9})\b)");
  for (std::regex_iterator<std::string_view::const_iterator> it(words.begin(), words.end(), stated),
       end;
       it != end; ++it) {
    statuses.insert(std::stoi((*it)[2].str()));
  }
  return statuses;
}

// A document's words, as the checks read them.
struct document {
  std::string name;
  std::string words;
};

// The Windows notes and README.md's section on Windows, blanks made single; empty, with the test
// failed, when one cannot be read.
std::vector<document> wine_documents() {
  const std::string readme = README_PATH;
  const std::optional<std::string> notes = read_document(WINDOWS_NOTES);
  const std::optional<std::string> readme_text = read_document(readme);
  const std::optional<std::string> windows =
      readme_text ? markdown_section(*readme_text, "## Windows") : std::nullopt;
  if (!notes || !windows) {
    ADD_FAILURE() << "cannot read " << WINDOWS_NOTES << " or the section \"## Windows\" of "
                  << readme;
    return {};
  }
  return {{WINDOWS_NOTES, with_single_blanks(*notes)},
          {readme + ", its section on Windows,", with_single_blanks(*windows)}};
}

TEST(Wine, DocumentsStateTheExitStatusOfEveryEnd) {
  const start_options image = under_wine({WINDOWS_GUESS_PATH});
  // 1 to 15 in turn reach the secret whatever it is.
  const struct {
    const char* name;
    std::string_view input;
    std::string_view last_text;
  } ends[] = {{"after a win", every_guess, won},
              {"at the end of input", "", prompt},
              {"after a letter", "a\n", prompt}};
  std::map<int, std::string> ends_by_status;
  for (const auto& end : ends) {
    const outcome o = run(image, end.input);
    ASSERT_EQ(o.status.signal, 0) << end.name << ": " << describe_status(o.status);
    ASSERT_NE(o.output.rfind(end.last_text), std::string::npos)
        << end.name << ", the game wrote " << testing::PrintToString(o.output);
    std::string& named = ends_by_status[o.status.code];
    named += (named.empty() ? "" : ", ") + std::string(end.name);
  }
  std::string seen;
  for (const auto& [status, names] : ends_by_status) {
    seen += (seen.empty() ? "" : "; ") + std::to_string(status) + " " + names;
  }

  const std::vector<document> documents = wine_documents();
  ASSERT_FALSE(documents.empty());
  // The notes tell a Windows user how the game ends, the exit status among it; the README's
  // section may leave it out.
  for (const auto& [name, words] : documents) {
    const bool states_it = name == WINDOWS_NOTES;
    const std::set<int> stated = stated_statuses(words);
    if (stated.empty()) {
      EXPECT_FALSE(states_it) << name << " states no exit status; the image ends with " << seen;
      continue;
    }
    for (const auto& [status, names] : ends_by_status) {
      EXPECT_TRUE(stated.contains(status)) << name << " does not state the exit status " << status
                                           << " with which the image ends " << names;
    }
    for (const int status : stated) {
      EXPECT_TRUE(ends_by_status.contains(status))
          << name << " states the exit status " << status
          << ", with which the image never ends; it ends with " << seen;
    }
  }
}

// The key that each document says ends the input at a console types a byte there which the
// runtime, reading standard input as text, takes for the end of it, from a pipe too. The game
// takes a byte that is no number alike, so a reader on the image's runtime shows where the input
// ends; the game then plays up to it.
TEST(Wine, DocumentsNameTheKeyThatEndsTheInput) {
  static const std::regex at_a_console(R"([Aa]t a (Windows )?console)");
  for (const auto& [name, words] : wine_documents()) {
    std::smatch console;
    if (!std::regex_search(words, console, at_a_console)) {
      // The notes say it; the README's section may leave it to them.
      EXPECT_NE(name, WINDOWS_NOTES) << name << " says nothing of what ends the input at a console";
      continue;
    }
    const std::optional<named_key> key =
        find_control_key(words, static_cast<std::size_t>(console.position(0)));
    if (!key) {
      ADD_FAILURE() << name << " names no key that ends the input at a console";
      continue;
    }
    SCOPED_TRACE("typing " + std::string(key->name) + " then Enter, which " + name +
                 " says ends the input at a console");
    const std::string before = "0\n";
    const std::string input = before + key->byte + "\r\n16\n";
    const outcome counted = run(under_wine({INPUT_COUNT_PATH}), input);
    EXPECT_EQ(counted.output, std::to_string(before.size()))
        << "bytes that the runtime read of " << testing::PrintToString(input)
        << ", where the input should end at the key";
    EXPECT_EQ(counted.status, 0);
    const outcome o = run(under_wine({WINDOWS_GUESS_PATH}), input);
    EXPECT_EQ(o.output, expected_output("PHP", "\r\n"));
    EXPECT_EQ(o.status, 0);
  }
}

// The sentence of words that holds every one of parts; empty when none does.
std::string sentence_with(std::string_view words, std::initializer_list<std::string_view> parts) {
  while (!words.empty()) {
    const std::size_t end = std::min(words.find(". "), words.size());
    const std::string_view sentence = words.substr(0, end);
    words.remove_prefix(std::min(end + 2, words.size()));
    bool all = true;
    for (const std::string_view part : parts) {
      all = all && sentence.find(part) != std::string_view::npos;
    }
    if (all) {
      return std::string(sentence);
    }
  }
  return "";
}

// Two games with the same input give the same answers, as the documents say: Wine places the
// stack alike each time.
TEST(Wine, DocumentsSayTheSecretIsTheSameInEveryRun) {
  const start_options image = under_wine({WINDOWS_GUESS_PATH});
  const outcome first = run(image, every_guess);
  const outcome second = run(image, every_guess);
  const known_secret first_secret = secret_from(first.output, first.status, "\r\n");
  const known_secret second_secret = secret_from(second.output, second.status, "\r\n");
  ASSERT_EQ(first_secret.failure, "");
  ASSERT_EQ(second_secret.failure, "");
  for (const auto& [name, words] : wine_documents()) {
    const std::string said = sentence_with(words, {"Wine", "same secret", "every run"}) +
                             sentence_with(words, {"Wine", "secret is the same", "every run"});
    EXPECT_NE(said, "") << name << " does not say that under Wine the secret is the same in "
                        << "every run, as two runs show: both chose " << first_secret.number;
    EXPECT_EQ(first.output, second.output)
        << name << " says \"" << said << "\", yet two runs with the same input answered apart: "
        << "they chose " << first_secret.number << " and " << second_secret.number;
  }
}

// The folder of servers, in /tmp, that holds name; empty when none does.
std::string server_folder(const std::string& name) {
  glob_t found{};
  std::string folder;
  if (glob(("/tmp/*/" + name).c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    folder = found.gl_pathv[0];
  }
  globfree(&found);
  return folder;
}

// What Wine's server leaves in /tmp when it ends is what the documents name: a server started
// for a prefix of the test's own, then ended, leaves an empty lock, alone, in the folder named
// for that prefix's device and inode, and the documents' path matches it. The server runs without
// the suite's TMPDIR, as a user's Wine does. The test then removes all of it.
TEST(Wine, DocumentsNameWhatItsServerLeavesInTmp) {
  char prefix[] = "/tmp/guess-wine-prefix-XXXXXX";
  ASSERT_NE(mkdtemp(prefix), nullptr) << "no temporary folder";
  struct stat place {};
  ASSERT_EQ(stat(prefix, &place), 0);
  char name[64];
  std::snprintf(name, sizeof name, "server-%llx-%llx",
                static_cast<unsigned long long>(place.st_dev),
                static_cast<unsigned long long>(place.st_ino));
  const std::string at_prefix = std::string("WINEPREFIX=") + prefix;
  // Wine keeps its servers' folders in TMPDIR where that is set; the documents speak of a user
  // who has not set it, as the suite may have.
  child server =
      start({.command = {"/usr/bin/env", "-u", "TMPDIR", at_prefix, WINESERVER, "-f", "-p"}});
  std::string folder;
  for (int tries = 0; tries < 1000 && (folder = server_folder(name)).empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const outcome killed =
      run({.command = {"/usr/bin/env", "-u", "TMPDIR", at_prefix, WINESERVER, "-k"}}, "");
  EXPECT_EQ(killed.status, 0) << "wineserver -k";
  (void)reap(server);
  std::vector<std::string> left;
  std::error_code error;
  if (!folder.empty()) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      left.push_back(entry.path().filename().string() +
                     (entry.is_regular_file()
                          ? " of " + std::to_string(entry.file_size()) + " bytes"
                          : ", no file"));
    }
  }
  const std::string lock = folder + "/lock";
  std::filesystem::remove_all(folder, error);
  rmdir(std::filesystem::path(folder).parent_path().c_str());
  std::filesystem::remove_all(prefix, error);

  ASSERT_NE(folder, "") << "a server for " << prefix << " made no /tmp/*/" << name;
  EXPECT_EQ(left, std::vector<std::string>{"lock of 0 bytes"})
      << "what the server left in " << folder << " when it ended";
  for (const auto& [doc, words] : wine_documents()) {
    const std::string said = sentence_with(words, {"/tmp/"});
    const std::size_t at = said.find("/tmp/");
    const std::string path =
        at == std::string::npos ? "" : said.substr(at, said.find_first_of(" `,;)", at) - at);
    EXPECT_NE(path, "") << doc << " does not say what Wine's server leaves in /tmp: " << lock;
    EXPECT_EQ(fnmatch(path.c_str(), lock.c_str(), FNM_PATHNAME), 0)
        << doc << " says Wine's server leaves " << path << "; it leaves " << lock;
  }
}

// At a terminal Wine writes cursor escapes and ends each line with a second carriage return, as
// the documents say; through a pipe it writes neither, so a script drives the game that way. A
// letter typed there ends the game, as they say too.
TEST(Wine, DocumentsSendScriptsToPipesAwayFromTheTerminal) {
  start_options at_terminal = under_wine({WINDOWS_GUESS_PATH});
  at_terminal.terminal = true;
  child c = start(at_terminal);
  // Wine's console moves the cursor past the prompt's closing blank rather than write it.
  const std::string_view unblanked = prompt.substr(0, prompt.find_last_not_of(' ') + 1);
  std::string shown = read_until(c, unblanked);
  // Wine's console drops what was typed before it was ready to read, so the letter, which ends
  // the game, is typed again until the game has ended; a letter typed after the end is lost.
  for (int tries = 0; tries < 100 && run_state(c.pid()) != 'Z'; ++tries) {
    (void)c.write_input("a\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const bool ended_by_a_letter = run_state(c.pid()) == 'Z';
  shown += read_to_end(c);
  (void)stop(c);
  const outcome piped = run(under_wine({WINDOWS_GUESS_PATH}), "a\n");
  EXPECT_EQ(piped.output, expected_output("P", "\r\n"));
  const bool escapes = shown.find("\x1b[") != std::string::npos;
  const bool doubled = shown.find("\r\r\n") != std::string::npos;
  for (const auto& [name, words] : wine_documents()) {
    EXPECT_NE(sentence_with(words, {"pipes", "cursor escapes", R"(\r\r\n)"}), "")
        << name << " does not send a script to pipes, saying that at a terminal Wine writes "
        << R"(cursor escapes and \r\r\n)";
    EXPECT_TRUE(escapes && doubled)
        << name << R"( says that at a terminal Wine writes cursor escapes and \r\r\n; it wrote )"
        << testing::PrintToString(shown);
    if (sentence_with(words, {"terminal", "letter", "end"}).empty()) {
      // The notes say it; the README's section may leave it to them.
      EXPECT_NE(name, WINDOWS_NOTES)
          << name << " does not say that a letter typed at a terminal ends the game";
      continue;
    }
    EXPECT_TRUE(ended_by_a_letter)
        << name << " says that a letter typed at a terminal ends the game; it did not end";
  }
}

}  // namespace
