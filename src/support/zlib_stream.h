#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brickweave {

// The zlib stream (RFC 1950) of `size` bytes, which the browser's
// DecompressionStream("deflate") and zlib's inflate read: deflated at zlib's
// fastest level where the program was built with zlib (Debian's
// zlib1g-dev), and otherwise as stored blocks, the same bytes uncompressed
// in the same stream format, so that a page written either way opens alike.
// Throws std::bad_alloc when memory runs out.
std::vector<std::uint8_t> ZlibStream(const std::uint8_t* data, std::size_t size);

// The same stream in stored blocks alone, whatever the build.
std::vector<std::uint8_t> StoredZlibStream(const std::uint8_t* data, std::size_t size);

}  // namespace brickweave
