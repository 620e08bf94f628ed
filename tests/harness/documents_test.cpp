// The reader of the game's documents, on the ways a document writes a control key.

#include "documents.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

struct key_case {
  std::string_view text;
  std::optional<char> byte;  // nothing when the text names no control key
  std::string_view name;
};

// The first case is a manual page's source: the name is due with its backslash, just as the text
// writes it, so that it can be cut from the text again by its place and length.
constexpr key_case key_cases[] = {
    {"the input ends (type Ctrl\\-D at a terminal), or", '\x04', "Ctrl\\-D"},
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

// Whether a key is found is asserted first, since both optionals are read after it. Where none is
// due, the empty name in the table is not compared.
TEST(Documents, FindsTheControlKeyADocumentNames) {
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

TEST(Documents, FindsEachKeyInTurn) {
  constexpr std::string_view text = "Ctrl-Z, then Enter; Ctrl-D does not";
  const std::optional<named_key> first = find_control_key(text);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->byte, '\x1a');
  // Starting from first->at itself would find Ctrl-Z again; one further on passes it, and the next
  // key is Ctrl-D.
  const std::optional<named_key> second = find_control_key(text, first->at + 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->byte, '\x04');
  EXPECT_FALSE(find_control_key(text, second->at + 1));
}

}  // namespace
