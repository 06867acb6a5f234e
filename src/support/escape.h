#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brickweave {

// Text made safe for where it goes, one function per kind of place.

// A piece of input as a message quotes it: control bytes and bytes beyond
// ASCII written as \xHH (an escape character is \x1b), so that a binary file
// cannot drive the terminal, and more than `most` bytes cut to their start
// and "...".
std::string EscapedInput(std::string_view text, std::size_t most = 80);

// The same between single quotes, as a message names a value it refuses.
std::string QuotedInput(std::string_view text, std::size_t most = 80);

// A whole message made safe for a terminal in the same way, line by line:
// each line between line feeds escaped and cut after `most` bytes. For a
// message of another part that quotes input as it is.
std::string EscapedLines(std::string_view text, std::size_t most);

// Appends text for an XML document (an SVG picture or plot), as text or as an
// attribute value: markup characters escaped, control bytes and bytes that
// are not part of valid UTF-8 replaced by '?'.
void AppendXmlText(std::string& out, std::string_view text);

// Appends text for an HTML element (the viewer's title): '<' and '&'
// escaped, control bytes left out, every other byte as it is.
void AppendHtmlText(std::string& out, std::string_view text);

// Appends a JSON string for a script element: quotes, backslashes and control
// bytes escaped, '<' too so that no "</script>" can appear, and bytes that are
// not part of valid UTF-8 replaced by U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

// Appends a CSV cell: as it is, or, when it holds a comma, a double quote or
// a line break, quoted, with its double quotes doubled.
void AppendCsvCell(std::string& out, std::string_view cell);

}  // namespace brickweave
