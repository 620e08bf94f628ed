#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the tests read in the documents that ship with the game, so that they can hold the game
// to what its documents tell a reader.

// A control key that a document names, such as "Ctrl-D": the byte the key types at a terminal
// or a console, its name as the document writes it, and where that name begins.
struct named_key {
  char byte = 0;
  std::string_view name;
  std::size_t at = 0;
};

// The first control key that text names at or after from: "Ctrl-D", "Ctrl+D" or "Control-D",
// in any case, with "\-" for the minus as in a manual page's source, and a letter or one of
// @ [ \ ] ^ _ ? for the key. Nothing when it names none.
std::optional<named_key> find_control_key(std::string_view text, std::size_t from = 0);

// The whole of the file at path, or nothing when it cannot be read.
std::optional<std::string> read_document(const std::string& path);

// text with every run of white space, line breaks among them, as one blank: the words of a
// document as a reader takes them, wherever its lines are broken.
std::string with_single_blanks(std::string_view text);
