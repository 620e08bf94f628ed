#pragma once

// The commands that a document's examples give, read as far as a shell's words go without
// running anything.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command that a line gives after a shell's "$ " or a Windows console's "C:\games>"; nothing
// when it gives none.
std::optional<std::string> command_of(std::string_view line);

// Whether a command starts the game: guess or guess.exe by any path, after the environment's
// settings, and under Wine.
bool runs_the_game(std::string_view command);

// The words of a simple shell command, its quotes taken off; nothing when it holds what the
// reading does not follow: an expansion, an escape, or a quote left open.
std::optional<std::vector<std::string>> shell_words(std::string_view command);

// The bytes that a command writes to the pipe into the game: echo's words, or printf's format
// with its escapes and %s; nothing when they cannot be told.
std::optional<std::string> piped_input(std::string_view producer);
