#pragma once

// A manual page's source as a reader of the page sees it: the one place that knows the roff
// escapes and requests the documents use.

#include <optional>
#include <string>
#include <string_view>

// A line of the source with the escapes the page uses put as a reader sees them: \- a minus,
// \fB and the like a change of font, \(aq an apostrophe, \(lq and \(rq quotes, \(bu a bullet,
// \e a backslash, \& nothing and "\ " a blank. Any other escape stays, backslash and all, so
// that it matches none of the game's texts.
std::string roff_text(std::string_view line);

// The request that a line of the source is, such as "PP" for ".PP" or "\"" for a comment; empty
// for a line of text.
std::string_view roff_request(std::string_view line);

// The text that a request in a font, such as `.B "Nope, try a higher number!"`, sets, its quotes
// taken off; nothing for every other request and for a line of text.
std::optional<std::string> roff_font_text(std::string_view line);

// The page's words as a reader takes them, with single blanks: the text of each line of text and
// of each font request, its escapes put as they show.
std::string roff_words(std::string_view page);
