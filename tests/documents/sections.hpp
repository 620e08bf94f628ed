#pragma once

// The sections of a Markdown document, such as the README, by their headings.

#include <optional>
#include <string>
#include <string_view>

// The section of the Markdown text under heading, a whole line such as "## Windows": from that
// line up to the next heading of its level or above, outside a fenced block, each line ending in
// "\n"; nothing when the text has no such heading.
std::optional<std::string> markdown_section(std::string_view text, std::string_view heading);
