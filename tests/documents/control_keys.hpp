#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The control keys that a document names, such as Ctrl-D, and the bytes they type.

// A control key that a document names, such as "Ctrl-D": the byte the key types at a terminal
// or a console, its name as the document writes it, and where that name begins.
struct named_key {
  char byte = 0;
  std::string_view name;
  std::size_t at = 0;
};

// The first control key that text names at or after from: "Ctrl-D", "Ctrl+D" or "Control-D",
// in any case, and a letter or one of @ [ \ ] ^ _ ? for the key. A manual page names them in
// its words (roff_words), its escapes put as they show. Nothing when it names none.
std::optional<named_key> find_control_key(std::string_view text, std::size_t from = 0);
