#pragma once

// A document's text as a reader takes it, whatever its markup: the file read
// whole, its lines, and its words.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The whole of the file at path, or nothing when it cannot be read.
std::optional<std::string> read_document(const std::string& path);

// text with every run of white space, line breaks among them, as one blank: the words of a
// document as a reader takes them, wherever its lines are broken.
std::string with_single_blanks(std::string_view text);

// text without the white space at its ends, or at its end alone.
std::string_view trimmed(std::string_view text);
std::string_view trimmed_right(std::string_view text);

// The lines of text as they are, without their line ends ("\n" or "\r\n").
std::vector<std::string_view> raw_lines(std::string_view text);

// The lines of text as a reader compares them: without the blanks at their ends.
std::vector<std::string> lines_of(std::string_view text);
