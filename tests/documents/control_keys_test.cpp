// The ways a document writes a control key.

#include "control_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "roff.hpp"

namespace {

struct key_case {
  std::string_view text;
  std::optional<char> byte;  // nothing when the text names no control key
  std::string_view name;
};

constexpr key_case key_cases[] = {
    {"the input ends (type Ctrl-D at a terminal), or", '\x04', "Ctrl-D"},
    {"at a console press Ctrl-Z, then Enter", '\x1a', "Ctrl-Z"},
    {"press ctrl+c to stop", '\x03', "ctrl+c"},
    {"CONTROL-D.", '\x04', "CONTROL-D"},
    {"Ctrl-\\ quits", '\x1c', "Ctrl-\\"},
    {"Ctrl-?", '\x7f', "Ctrl-?"},
    {"Ctrl-Delete", std::nullopt, ""},
    {"XCtrl-D", std::nullopt, ""},
    {"Ctrl D", std::nullopt, ""},
    {"Ctrl-", std::nullopt, ""},
    {"no key at all", std::nullopt, ""},
};

TEST(ControlKeys, FindsTheKeyADocumentNames) {
  for (const key_case& c : key_cases) {
    SCOPED_TRACE(c.text);
    const std::optional<named_key> key = find_control_key(c.text);
    ASSERT_EQ(key.has_value(), c.byte.has_value());
    if (key) {
      EXPECT_EQ(key->byte, *c.byte);
      EXPECT_EQ(key->name, c.name);
      EXPECT_EQ(c.text.substr(key->at, key->name.size()), c.name);
    }
  }
}

// A manual page's source writes the minus as "\-": the key is found in its words.
TEST(ControlKeys, FindsTheKeyInAManualPagesWords) {
  const std::string words =
      roff_words(".IP \\(bu\nthe input ends (type Ctrl\\-D at a terminal), or\n");
  const std::optional<named_key> key = find_control_key(words);
  ASSERT_TRUE(key) << words;
  EXPECT_EQ(key->byte, '\x04');
  EXPECT_EQ(key->name, "Ctrl-D");
}

TEST(ControlKeys, FindsEachKeyInTurn) {
  constexpr std::string_view text = "Ctrl-Z, then Enter; Ctrl-D does not";
  const std::optional<named_key> first = find_control_key(text);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->byte, '\x1a');
  const std::optional<named_key> second = find_control_key(text, first->at + 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->byte, '\x04');
  EXPECT_FALSE(find_control_key(text, second->at + 1));
}

}  // namespace
