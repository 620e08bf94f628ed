#include "sections.hpp"

#include <cstddef>

#include "document_text.hpp"

namespace {

// The level of a heading line, its number of leading '#', or 0 for any other line.
std::size_t heading_level(std::string_view line) {
  const std::size_t hashes = line.find_first_not_of('#');
  const bool heading = hashes != 0 && hashes != std::string_view::npos && line[hashes] == ' ';
  return heading ? hashes : 0;
}

}  // namespace

std::optional<std::string> markdown_section(std::string_view text, std::string_view heading) {
  const std::size_t level = heading_level(heading);
  std::string section;
  bool in_section = false;
  bool fenced = false;
  for (const std::string_view line : raw_lines(text)) {
    const std::size_t line_level = fenced ? 0 : heading_level(line);
    if (line_level != 0) {
      if (in_section && line_level <= level) {
        break;
      }
      in_section = in_section || line == heading;
    }
    if (line.starts_with("```") || line.starts_with("~~~")) {
      fenced = !fenced;
    }
    if (in_section) {
      section += std::string(line) + "\n";
    }
  }
  return in_section ? std::optional(section) : std::nullopt;
}
