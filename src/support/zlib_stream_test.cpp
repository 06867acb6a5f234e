#include "support/zlib_stream.h"

#include <gtest/gtest.h>

#include <string>

#if BRICKWEAVE_ZLIB
#include <zlib.h>
#endif

namespace brickweave {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ZlibStreamTest, StoredBlocksAreAZlibStream) {
  // "abc": header, one last stored block of 3 bytes, Adler-32 0x024d0127.
  const std::vector<std::uint8_t> abc = Bytes("abc");
  EXPECT_EQ(StoredZlibStream(abc.data(), abc.size()),
            (std::vector<std::uint8_t>{0x78, 0x01, 0x01, 0x03, 0x00, 0xfc, 0xff, 'a', 'b', 'c',
                                       0x02, 0x4d, 0x01, 0x27}));
  // Nothing at all is still one (empty) last block.
  EXPECT_EQ(StoredZlibStream(nullptr, 0),
            (std::vector<std::uint8_t>{0x78, 0x01, 0x01, 0x00, 0x00, 0xff, 0xff, 0, 0, 0, 1}));
}

#if BRICKWEAVE_ZLIB
TEST(ZlibStreamTest, ZlibInflatesBothKinds) {
  // More than one stored block, and more than one run of Adler-32's sums.
  std::vector<std::uint8_t> data(200'000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 % 251);
  for (const auto& stream :
       {StoredZlibStream(data.data(), data.size()), ZlibStream(data.data(), data.size())}) {
    std::vector<std::uint8_t> back(data.size());
    uLongf size = static_cast<uLongf>(back.size());
    ASSERT_EQ(uncompress(back.data(), &size, stream.data(), static_cast<uLong>(stream.size())),
              Z_OK);
    EXPECT_EQ(size, data.size());
    EXPECT_EQ(back, data);
  }
}
#endif

}  // namespace
}  // namespace brickweave
