#pragma once

// The blocks that a document sets apart from its prose, examples and commands, in each markup
// the documents use, with the prose that leads into each.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class markup {
  roff,      // between .EX and .EE
  markdown,  // in fenced code blocks
  plain,     // indented by four blanks or a tab
};

// A block as the document shows it, with the paragraph of prose that leads into it: the last
// one since the block before.
struct block {
  std::size_t line = 0;  // where it begins, from 1
  // As a reader sees them: a manual page's escapes put as they show, its font requests as the
  // text they set; any other request in a block is kept as it stands, and so reads as no text.
  std::vector<std::string> lines;
  std::string lead_in;  // with single blanks
};

std::vector<block> blocks_of(std::string_view text, markup kind);
