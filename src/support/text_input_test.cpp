#include "support/text_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/fatal_test_util.h"

namespace brickweave {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlock = 64 * 1024;

class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("text_input_test_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Put(const std::string& text) const {
    const std::string path = (dir_ / "in.txt").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // What the lines of the file read as, rejoined, or the message of the
  // fault that stopped them.
  static std::string Lines(const std::string& path) {
    std::string read;
    const std::string fault = testing::FatalMessageOf([&] {
      TextInput in(path, "tile set file");
      for (std::string line; std::getline(in, line);) read += line + "|";
    });
    return fault == "(no error)" ? read : fault;
  }

  fs::path dir_;
};

TEST_F(TextInputTest, NulByteEndsTheReadingWithItsLine) {
  // Past a block of 64 KiB, the lines of the blocks before are counted too.
  const std::string lines(100'000, '\n');
  struct Case {
    const char* name;
    std::string text;
    std::string read;  // the lines, or the message
  };
  const Case cases[] = {
      {"text", "TILENAME a\r\nCREATE", "TILENAME a\r|CREATE|"},
      {"empty", "", ""},
      {"NUL on line 3", std::string("a\nb\nc\0d\ne\n", 10),
       "Error:  The tile set file 'PATH' is not a text file: line 3 holds a NUL byte\n"},
      {"NUL first", std::string("\0", 1),
       "Error:  The tile set file 'PATH' is not a text file: line 1 holds a NUL byte\n"},
      {"NUL in a later block", lines + std::string("x\0", 2),
       "Error:  The tile set file 'PATH' is not a text file: line 100001 holds a NUL byte\n"},
      {"NUL first in the second block", std::string(kBlock - 1, 'x') + "\n" + std::string("\0", 1),
       "Error:  The tile set file 'PATH' is not a text file: line 2 holds a NUL byte\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put(c.text);
    std::string expected = c.read;
    if (const auto at = expected.find("PATH"); at != std::string::npos) {
      expected.replace(at, 4, path);
    }
    EXPECT_EQ(Lines(path), expected);
  }
}

// A device or pipe without end is refused at its first block, not read whole.
TEST_F(TextInputTest, SourceWithoutEndIsRefusedAtOnce) {
  EXPECT_EQ(Lines("/dev/zero"),
            "Error:  The tile set file '/dev/zero' is not a text file: line 1 holds a NUL byte\n");
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "a\nb\0", 5), 5);  // the writer stays open
  EXPECT_EQ(Lines("/dev/fd/" + std::to_string(ends[0])),
            "Error:  The tile set file '/dev/fd/" + std::to_string(ends[0]) +
                "' is not a text file: line 2 holds a NUL byte\n");
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST_F(TextInputTest, FilesThatCannotBeRead) {
  const std::string folder = dir_.string();
  for (const std::string& path : {folder, folder + "/missing.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(testing::FatalMessageOf([&] { TextInput in(path, "seed file"); }),
              "Error:  Unable to open the seed file '" + path + "'\n");
  }
}

// The start of a file tells its format; the reader then gets all of it.
TEST_F(TextInputTest, StartIsAWholeBlockAndStaysToBeRead) {
  std::string text;
  for (int i = 0; text.size() < 3 * kBlock; ++i) text += "line " + std::to_string(i) + "\n";
  const std::string path = Put(text);
  {
    TextInput in(path, "tile set file");
    EXPECT_EQ(in.Start(), std::string_view(text).substr(0, kBlock));
    std::string rest;
    in.ReadRest(rest);
    EXPECT_EQ(rest, text);
  }
  {
    TextInput in(path, "tile set file");
    std::string first;
    std::getline(in, first);
    std::string rest = first + "\n";
    in.ReadRest(rest);
    EXPECT_EQ(rest, text);
  }
  // From a pipe, which hands over less than a block at a time.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "short\n", 6), 6);
  ::close(ends[1]);
  TextInput in("/dev/fd/" + std::to_string(ends[0]), "tile set file");
  EXPECT_EQ(in.Start(), "short\n");
  std::string rest;
  in.ReadRest(rest);
  EXPECT_EQ(rest, "short\n");
  ::close(ends[0]);
}

}  // namespace
}  // namespace brickweave
