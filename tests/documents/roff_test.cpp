// A manual page's source, read as its reader sees it.

#include "roff.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

struct text_case {
  std::string_view source;
  std::string_view shown;
};

constexpr text_case text_cases[] = {
    {R"(Numbers such as 0, \-4 or 99)", "Numbers such as 0, -4 or 99"},
    {R"($ \fBprintf \(aq3 7 12\en\(aq | guess\fP)", R"($ printf '3 7 12\n' | guess)"},
    {R"(says \(lqth enumber\(rq)", R"(says "th enumber")"},
    {R"(\(bu \fIitalic\fR and \&.dot)", "* italic and .dot"},
    {"a\\ b", "a b"},
    // An escape the page does not use stays, so that it matches no text of the game's.
    {"\\(em dash \\f(CWcode", "\\(em dash \\f(CWcode"},
    {"no escape", "no escape"},
    {"", ""},
};

TEST(Roff, PutsTheEscapesAsTheyShow) {
  for (const text_case& c : text_cases) {
    EXPECT_EQ(roff_text(c.source), c.shown) << c.source;
  }
}

struct request_case {
  std::string_view line;
  std::string_view request;
  std::optional<std::string_view> font_text;
};

const request_case request_cases[] = {
    {".PP", "PP", std::nullopt},
    {".SH \"EXIT STATUS\"", "SH", std::nullopt},
    {".\\\" a comment", "\\\"", std::nullopt},
    {"text", "", std::nullopt},
    {".B guess", "B", "guess"},
    {R"(.B "Your guess (between 1 and 9):\ ")", "B", "Your guess (between 1 and 9): "},
    {".B \"Try again!\"", "B", "Try again!"},
    {".I two words", "I", "two words"},
    // Two fonts alternate over the arguments, with nothing between them.
    {".BR abc .", "BR", "abc."},
    {".BR 5x ,", "BR", "5x,"},
    {".IR \"a b\" c", "IR", "a bc"},
    {".B \\-", "B", "-"},
    {".B", "B", ""},
};

TEST(Roff, ReadsRequestsAndTheTextOfFonts) {
  for (const request_case& c : request_cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(roff_request(c.line), c.request);
    EXPECT_EQ(roff_font_text(c.line), c.font_text);
  }
}

TEST(Roff, TakesAPagesWordsFromItsTextAndFonts) {
  constexpr std::string_view page =
      ".\\\" not shown\n.TH GUESS 6\n.SH NAME\nguess \\- guess a number\n.PP\nsuch as\n"
      ".B q\nor\n.BR abc .\n.IP \\(bu 3\nthe  end\n";
  EXPECT_EQ(roff_words(page), "guess - guess a number such as q or abc. the end");
}

}  // namespace
