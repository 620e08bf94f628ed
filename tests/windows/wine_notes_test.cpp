// The exit status that the Windows notes, and README.md's section on Windows, give the image:
// the one it ends with under Wine after a win, at the end of its input and after a letter, and
// no other.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "harness/document_text.hpp"
#include "harness/process.hpp"
#include "harness/texts.hpp"
#include "harness/transcripts.hpp"
#include "wine.hpp"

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

// The section of a Markdown text under the heading given, up to the next heading of its level or
// above outside a fenced block; nothing when it has none.
std::optional<std::string> section_of(std::string_view text, std::string_view heading) {
  std::string section;
  bool in_section = false;
  bool fenced = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!fenced && line.starts_with('#')) {
      if (in_section && line.find_first_not_of('#') <= heading.find_first_not_of('#')) {
        break;
      }
      in_section = in_section || line == heading;
    }
    if (line.starts_with("```")) {
      fenced = !fenced;
    }
    if (in_section) {
      section += std::string(line) + "\n";
    }
  }
  return in_section ? std::optional(section) : std::nullopt;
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

  const std::string readme = README_PATH;
  const std::optional<std::string> notes = read_document(WINDOWS_NOTES);
  ASSERT_TRUE(notes) << "cannot read " << WINDOWS_NOTES;
  const std::optional<std::string> readme_text = read_document(readme);
  ASSERT_TRUE(readme_text) << "cannot read " << readme;
  const std::optional<std::string> windows = section_of(*readme_text, "## Windows");
  ASSERT_TRUE(windows) << readme << " has no section \"## Windows\"";
  // The notes tell a Windows user how the game ends, the exit status among it; the README's
  // section may leave it out.
  const struct {
    std::string name;
    const std::string& text;
    bool states_it;
  } documents[] = {{WINDOWS_NOTES, *notes, true},
                   {readme + ", its section on Windows,", *windows, false}};
  for (const auto& [name, text, states_it] : documents) {
    const std::set<int> stated = stated_statuses(with_single_blanks(text));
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

}  // namespace
