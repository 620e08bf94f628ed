// The blocks that each markup sets apart, and the prose that leads into each.

#include "markup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct expected_block {
  std::size_t line;
  std::vector<std::string> lines;
  std::string lead_in;
};

struct markup_case {
  const char* name;
  markup kind;
  std::string_view text;
  std::vector<expected_block> blocks;
};

const markup_case markup_cases[] = {
    {"roff",
     markup::roff,
     ".SH EXAMPLES\nA game where\n.B 4\nis the secret:\n.PP\n.RS\n.EX\n"
     ".\\\" a comment, not shown\n$ \\fBguess\\fP\n.B bold\n.sp\n.EE\n.RE\n"
     ".SH MORE\nNo lead-in to\n.PP\n.EX\nsecond\n.EE\n.EX\nthird\n.EE\n",
     {{8, {"$ guess", "bold", ".sp"}, "A game where 4 is the secret:"},
      {18, {"second"}, "No lead-in to"},
      {21, {"third"}, ""}}},
    {"markdown",
     markup::markdown,
     "# Title\n\nFirst paragraph.\n\nA game, the secret\nbeing 4:\n\n```console\n  $ guess\n"
     "text\n```\n\n## Next\n\n~~~\nplain\n~~~\n",
     {{9, {"  $ guess", "text"}, "A game, the secret being 4:"}, {16, {"plain"}, ""}}},
    {"plain",
     markup::plain,
     "Title\n=====\n\nAt a console:\n\n    C:\\games>guess.exe\n\tsecond line\n\nThe end\n"
     "    indented after prose\n",
     {{6, {"    C:\\games>guess.exe", "\tsecond line"}, "At a console:"},
      {10, {"    indented after prose"}, "The end"}}},
};

TEST(Markup, FindsTheBlocksAndTheirLeadIns) {
  for (const markup_case& c : markup_cases) {
    SCOPED_TRACE(c.name);
    const std::vector<block> found = blocks_of(c.text, c.kind);
    ASSERT_EQ(found.size(), c.blocks.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      SCOPED_TRACE("block " + std::to_string(i + 1));
      EXPECT_EQ(found[i].line, c.blocks[i].line);
      EXPECT_EQ(found[i].lines, c.blocks[i].lines);
      EXPECT_EQ(found[i].lead_in, c.blocks[i].lead_in);
    }
  }
}

}  // namespace
