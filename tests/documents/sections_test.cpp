// The sections of a Markdown text, each from its heading to the next of its level or above.

#include "sections.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view readme =
    "# guess\n\nIntro.\n\n## Play\n\nType a number.\n\n### At a terminal\n\nCtrl-D.\n\n"
    "## Windows\n\n```sh\n## not a heading in a block\n```\n\nUnder Wine.\n"
    "## Windowsill\n\nAnother.\n#hashtag, no heading\n# Last\n";

const struct {
  const char* name;
  std::string_view heading;
  std::optional<std::string> section;
} section_cases[] = {
    {"a section ends at the next of its level", "## Play",
     "## Play\n\nType a number.\n\n### At a terminal\n\nCtrl-D.\n\n"},
    {"one below ends at its own level", "### At a terminal", "### At a terminal\n\nCtrl-D.\n\n"},
    {"a heading in a fenced block is none", "## Windows",
     "## Windows\n\n```sh\n## not a heading in a block\n```\n\nUnder Wine.\n"},
    {"a heading is a whole line; a hash with no blank after it is text", "## Windowsill",
     "## Windowsill\n\nAnother.\n#hashtag, no heading\n"},
    {"a section of the top level runs to the next of that level", "# Last", "# Last\n"},
    {"no such heading", "## Test", std::nullopt},
    {"a heading in a block is not found", "## not a heading in a block", std::nullopt},
};

TEST(Sections, RunFromTheHeadingToTheNextOfItsLevelOrAbove) {
  for (const auto& c : section_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(markdown_section(readme, c.heading), c.section);
  }
}

TEST(Sections, ReadCarriageReturnsAsLineEnds) {
  EXPECT_EQ(markdown_section("## A\r\none\r\n## B\r\n", "## A"), "## A\none\n");
}

}  // namespace
