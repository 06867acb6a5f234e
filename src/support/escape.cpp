/*
 * Turns raw bytes into text fit for a terminal message, XML, HTML, JSON or CSV, each with its own
 * escapes. The message functions return new strings built on EscapedInput, while the Append
 * functions add to the caller's string. XML and JSON pass through AppendUtf8 with a replacement
 * for invalid bytes; HTML and CSV go byte by byte.
 */
#include "support/escape.h"

#include "support/utf8.h"

namespace brickweave {

std::string EscapedInput(std::string_view text, std::size_t most) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The limit counts input bytes, not output: each escaped byte grows to four characters, so 80
  // bytes can give 320 and then "...".
  for (std::size_t i = 0; i < text.size() && i < most; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte >= 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += static_cast<char>(byte);
    }
  }
  if (text.size() > most) out += "...";
  return out;
}

std::string QuotedInput(std::string_view text, std::size_t most) {
  return "'" + EscapedInput(text, most) + "'";
}

std::string EscapedLines(std::string_view text, std::size_t most) {
  std::string out;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    // On the last line feed is npos, so substr takes all that is left.
    out += EscapedInput(text.substr(0, feed), most);
    if (feed == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(feed + 1);
  }
  return out;
}

void AppendXmlText(std::string& out, std::string_view text) {
  AppendUtf8(out, text, "?", [](std::string& to, unsigned char c) {
    switch (c) {
      case '&':
        to += "&amp;";
        break;
      case '<':
        to += "&lt;";
        break;
      case '>':
        to += "&gt;";
        break;
      case '"':
        to += "&quot;";
        break;
      default:
        to += c < 0x20 ? '?' : static_cast<char>(c);
    }
  });
}

void AppendHtmlText(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      out += c;
    }
  }
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  AppendUtf8(out, text, "\\ufffd", [](std::string& to, unsigned char c) {
    if (c == '"' || c == '\\') {
      to += '\\';
      to += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == 0x7f) {
      to += "\\u00";
      to += kHex[c >> 4];
      to += kHex[c & 15];
    } else {
      to += static_cast<char>(c);
    }
  });
  out += '"';
}

void AppendCsvCell(std::string& out, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace brickweave
