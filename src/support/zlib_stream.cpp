#include "support/zlib_stream.h"

#include <algorithm>
#include <new>

#if BRICKWEAVE_ZLIB
#include <zlib.h>
#endif

namespace brickweave {

std::vector<std::uint8_t> StoredZlibStream(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMostStored = 65535;  // a stored block's length is 16 bits
  std::vector<std::uint8_t> out;
  out.reserve(size + size / kMostStored * 5 + 11);
  // CMF: deflate with a 32 KiB window; FLG: no dictionary, fastest, and
  // (CMF * 256 + FLG) a multiple of 31.
  out.push_back(0x78);
  out.push_back(0x01);
  std::size_t at = 0;
  do {
    const std::size_t length = std::min(kMostStored, size - at);
    const bool last = at + length == size;
    out.push_back(last ? 1 : 0);  // BFINAL, and BTYPE 00: stored
    out.push_back(static_cast<std::uint8_t>(length & 0xff));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length & 0xff));
    out.push_back(static_cast<std::uint8_t>((~length >> 8) & 0xff));
    out.insert(out.end(), data + at, data + at + length);
    at += length;
  } while (at < size);
  // Adler-32 of the data, most significant byte first; 5552 bytes is the
  // longest run whose sums cannot overflow 32 bits before the modulo.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::size_t i = 0; i < size;) {
    const std::size_t end = std::min(size, i + 5552);
    for (; i < end; ++i) {
      a += data[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  const std::uint32_t adler = b << 16 | a;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(adler >> shift));
  }
  return out;
}

std::vector<std::uint8_t> ZlibStream(const std::uint8_t* data, std::size_t size) {
#if BRICKWEAVE_ZLIB
  uLongf packedSize = compressBound(static_cast<uLong>(size));
  std::vector<std::uint8_t> out(packedSize);
  // The fastest level: on rows as alike as an assembly's it packs nearly as
  // tight as the others, at a fraction of their time.
  if (compress2(out.data(), &packedSize, data, static_cast<uLong>(size), Z_BEST_SPEED) != Z_OK) {
    throw std::bad_alloc();
  }
  out.resize(packedSize);
  return out;
#else
  return StoredZlibStream(data, size);
#endif
}

}  // namespace brickweave
