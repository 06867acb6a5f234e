/*
 * Checks the support helpers for message formatting, escaping, number parsing, UTF-8 measuring,
 * opening input and comparing file names. Cases mostly run from tables, with a trace naming the
 * one that failed. The tests that need files build a folder under the test temp directory and
 * remove it at their end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/fatal.h"
#include "support/fatal_test_util.h"
#include "support/input_file.h"
#include "support/same_file.h"
#include "support/utf8.h"
#include "support/whole_number.h"

namespace brickweave {
namespace {

TEST(FormatTest, SubstitutesInOrder) {
  EXPECT_EQ(Format("a '%s' b '%s'\n", "x", "y"), "a 'x' b 'y'\n");
  // A "%s" left without an argument stays as written. The NUL needs the explicit length, since a
  // plain literal would end at it.
  EXPECT_EQ(Format("%s%s", std::string("\0", 1)), std::string("\0", 1) + "%s");
  EXPECT_EQ(Format("100%% %s", "x"), "100%% x");  // the texts hold no other conversion
}

TEST(EscapedInputTest, ControlAndNonAsciiBytesEscapedLongTextsCut) {
  struct Case {
    const char* name;
    // A std::string rather than a literal pointer, so that a case can carry a NUL byte.
    std::string text;
    const char* quoted;
  };
  const Case cases[] = {
      {"plain text", "SEED -1 0", "SEED -1 0"},
      {"terminal escape", "\x1b[31mred", "\\x1b[31mred"},
      {"tab, NUL, DEL", std::string("a\tb\0c\x7f", 6), "a\\x09b\\x00c\\x7f"},
      {"UTF-8 and 8-bit bytes", "\xc3\xa9\xff", "\\xc3\\xa9\\xff"},
      {"exactly the limit", std::string(80, 'x'),
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {"one beyond", std::string(81, 'y'),
       "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapedInput(c.text), c.quoted);
  }
  // The limit counts bytes of the input, not characters written: two bytes give eight characters
  // here before the dots.
  EXPECT_EQ(EscapedInput("\x01\x02\x03", 2), "\\x01\\x02...");
  // Here the limit holds for each line by itself, and the line feeds, those of empty lines
  // included, pass through unescaped.
  EXPECT_EQ(EscapedLines("\nError:  'a\x1b'\n\nxyz\n", 2), "\nEr...\n\nxy...\n");
  EXPECT_EQ(EscapedLines("\nError:  'a\x1b'\n", 80), "\nError:  'a\\x1b'\n");
}

TEST(WholeNumberTest, AllOfTheTextWithinTheBounds) {
  std::uint64_t count = 0;
  EXPECT_TRUE(ParseWholeNumber<std::uint64_t>("1000000", 1, 1'000'000, count));
  EXPECT_EQ(count, 1'000'000u);
  std::int64_t place = 0;
  EXPECT_TRUE(ParseWholeNumber<std::int64_t>("-7", -10, 10, place));
  EXPECT_EQ(place, -7);
  // "0" and "1000001" lie just outside the bounds. std::from_chars takes no plus sign, no leading
  // blank and, for an unsigned type, no minus; "1 " and "1e6" parse as 1 but leave text over. The
  // last is 2^64, one more than the type holds.
  for (const char* text :
       {"", "0", "1000001", "-1", "+1", " 1", "1 ", "1e6", "18446744073709551616"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseWholeNumber<std::uint64_t>(text, 1, 1'000'000, count));
  }
}

TEST(Utf8Test, ValidSequencesAndTheFormsThatAreNot) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t length;
  };
  // The refused forms fail at different checks: "\xe2\x82" announces three bytes and has two, 0xc0
  // is no lead byte at all, and 0xe0, 0xed and 0xf4 each narrow the range of the second byte.
  const Case cases[] = {
      {"two bytes", "\xc3\xa9", 2},
      {"three bytes", "\xe2\x82\xac", 3},
      {"four bytes", "\xf0\x9f\x98\x80", 4},
      {"stray continuation", "\xa9", 0},
      {"cut short", "\xe2\x82", 0},
      {"overlong", "\xc0\xaf", 0},
      {"overlong three", "\xe0\x80\xaf", 0},
      {"surrogate", "\xed\xa0\x80", 0},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", 0},
      {"8-bit byte", "\xff", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8SequenceLength(c.text, 0), c.length);
  }
}

TEST(InputFileTest, OpensAFileAndRefusesAFolderOrNothing) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that share the temp directory apart.
  const fs::path dir = fs::path(::testing::TempDir()) / ("input_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The unnamed stream closes at the end of this statement, so the bytes are written before the
  // file is opened for reading.
  std::ofstream((dir / "def.tm").string(), std::ios::binary) << "a\r\nb";
  std::ifstream in = OpenTextInput((dir / "def.tm").string(), "open '%s'\n");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "a\r\nb");  // bytes as they are
  for (const fs::path& path : {dir, dir / "missing.tm"}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(testing::FatalMessageOf([&] { OpenTextInput(path.string(), "open '%s'\n"); }),
              "open '" + path.string() + "'\n");
  }
  fs::remove_all(dir);
}

TEST(SameFileTest, SeesThroughPaths) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "same_file_test";
  // The folder name is fixed, so leftovers of a broken run must go first: creating a link that
  // already exists throws.
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "a.txt") << "a";
  std::ofstream(dir / "b.txt") << "b";
  fs::create_symlink(dir / "a.txt", dir / "link.txt");
  fs::create_hard_link(dir / "b.txt", dir / "hard.txt");
  // Links to files a run has yet to make, one through another.
  fs::create_symlink("new.txt", dir / "to_new.txt");
  fs::create_symlink(dir / "to_new.txt", dir / "to_to_new.txt");
  // The target has dots of its own, so the path must be normalized again after the link is
  // followed.
  fs::create_symlink("sub/../new.txt", dir / "sub_new.txt");
  const std::string d = dir.string();
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // Names of existing files are compared by device and inode, which is how the hard link matches;
  // when neither exists, the resolved paths decide.
  const Case cases[] = {
      {d + "/a.txt", d + "/a.txt", true},
      {d + "/a.txt", d + "/sub/../a.txt", true},
      {d + "/a.txt", d + "/link.txt", true},
      {d + "/b.txt", d + "/hard.txt", true},
      {d + "/a.txt", d + "/b.txt", false},
      {d + "/new.txt", d + "/sub/../new.txt", true},  // neither exists yet
      {d + "/new.txt", d + "/other.txt", false},
      {d + "/new.txt", d + "/a.txt", false},
      {d + "/new.txt", d + "/to_new.txt", true},
      {d + "/to_to_new.txt", d + "/new.txt", true},
      {d + "/sub_new.txt", d + "/new.txt", true},
      {d + "/to_new.txt", d + "/other.txt", false},
      {"/dev/null", "/dev/null", false},  // writing to a device destroys nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    EXPECT_EQ(SameFile(c.a, c.b), c.same);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace brickweave
