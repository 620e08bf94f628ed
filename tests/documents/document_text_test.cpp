// A document's text as every reader takes it: its words, its trimmed text and its lines.

#include "document_text.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const struct {
  std::string_view text;
  std::string words;
  std::string trimmed;
  std::string trimmed_right;
} blank_cases[] = {
    {"", "", "", ""},
    {" \t\r\n", "", "", ""},
    {"one", "one", "one", "one"},
    {"  a  line\n  broken \r\n\tin two\n", "a line broken in two", "a  line\n  broken \r\n\tin two",
     "  a  line\n  broken \r\n\tin two"},
};

TEST(DocumentText, MakesEveryRunOfBlanksOneAndTrimsTheEnds) {
  for (const auto& c : blank_cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(with_single_blanks(c.text), c.words);
    EXPECT_EQ(trimmed(c.text), c.trimmed);
    EXPECT_EQ(trimmed_right(c.text), c.trimmed_right);
  }
}

const struct {
  std::string_view text;
  std::vector<std::string_view> raw;
  std::vector<std::string> compared;
} line_cases[] = {
    {"", {}, {}},
    {"\n", {""}, {""}},
    {"one", {"one"}, {"one"}},
    {"one\ntwo\n", {"one", "two"}, {"one", "two"}},
    {"crlf \r\nends\r\n", {"crlf ", "ends"}, {"crlf", "ends"}},
    {"a lone\rreturn  \n\nlast", {"a lone\rreturn  ", "", "last"}, {"a lone\rreturn", "", "last"}},
};

TEST(DocumentText, SplitsLinesAtEachLineEnd) {
  for (const auto& c : line_cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(raw_lines(c.text), c.raw);
    EXPECT_EQ(lines_of(c.text), c.compared);
  }
}

TEST(DocumentText, ReadsAFileWholeOrSaysItCannot) {
  const std::string bytes("a\r\n\0b\n", 6);
  std::string path = testing::TempDir() + "guess-document-XXXXXX";
  const int fd = mkstemp(path.data());
  ASSERT_NE(fd, -1);
  std::FILE* file = fdopen(fd, "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  ASSERT_EQ(std::fclose(file), 0);
  EXPECT_EQ(read_document(path), bytes);
  std::remove(path.c_str());
  EXPECT_EQ(read_document(path), std::nullopt);
}

}  // namespace
