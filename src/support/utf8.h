#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brickweave {

// The length of the UTF-8 sequence of two to four bytes that starts at
// `text[i]`, a byte of 0x80 or more; 0 when it is not valid UTF-8: a stray
// or cut continuation byte, an overlong form, a surrogate, or a code point
// beyond U+10FFFF. Documents replace such bytes rather than pass them on.
inline std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  const std::size_t length = c >= 0xc2 && c < 0xe0   ? 2
                             : c >= 0xe0 && c < 0xf0 ? 3
                             : c >= 0xf0 && c < 0xf5 ? 4
                                                     : 0;
  bool valid = length != 0 && i + length <= text.size();
  for (std::size_t k = 1; valid && k < length; ++k) {
    valid = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
  }
  if (valid && length > 2) {
    const auto second = static_cast<unsigned char>(text[i + 1]);
    valid = !((c == 0xe0 && second < 0xa0) || (c == 0xed && second >= 0xa0) ||
              (c == 0xf0 && second < 0x90) || (c == 0xf4 && second >= 0x90));
  }
  return valid ? length : 0;
}

// Appends `text` to `out`: each ASCII byte (below 0x80) through
// `ascii(out, byte)`, each valid UTF-8 sequence as it is, and `invalid` for
// each byte that starts none.
template <typename Ascii>
void AppendUtf8(std::string& out, std::string_view text, std::string_view invalid, Ascii&& ascii) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ascii(out, c);
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out += invalid;
      continue;
    }
    out.append(text.substr(i, length));
    i += length - 1;
  }
}

}  // namespace brickweave
