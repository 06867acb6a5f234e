/*
 * Checks the seed file's name line, its full content with the console message, and the errors for
 * a file that cannot be opened or written. The last two tests touch the real file system and
 * expect Unix paths.
 */
#include "tiles/seed_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/fatal.h"

namespace brickweave {
namespace {

TEST(SeedFileTest, FirstLineIsTheNameAfterTheLastBackslash) {
  struct Case {
    const char* tileSetFile;
    const char* firstLine;
  };
  // Only the backslash separates here: "out/tiles.txt" stays whole, while "dir\" leaves nothing
  // after its last character.
  const Case cases[] = {{"C:\\work\\tiles.txt", "tiles.txt"},
                        {"tiles.txt", "tiles.txt"},
                        {"out/tiles.txt", "out/tiles.txt"},
                        {"dir\\", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tileSetFile);
    EXPECT_EQ(SeedTileSetName(c.tileSetFile), c.firstLine);
  }
}

TEST(SeedFileTest, WritesTwoLines) {
  // The process id keeps test processes that run at the same time from writing to one another's
  // file.
  const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "seed_file_test.txt";
  std::ostringstream console;
  WriteSeedFile(console, path, "C:\\t.txt", Layout::kRotated);
  EXPECT_EQ(console.str(), "Outputting seed definition to file: '" + path + "'...\n\n");
  std::ifstream in(path);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "t.txt\nSEED -1 0\n");
}

TEST(SeedFileTest, OpenAndWriteFailures) {
  struct Case {
    const char* path;
    const char* message;
  };
  // The first path fails on opening, as its directory does not exist; /dev/full opens but refuses
  // data for lack of space, so it reaches the second error.
  const Case cases[] = {
      {"/nonexistent/seed.txt",
       "Error:  Failed to open the seed output file '/nonexistent/seed.txt'\n"},
      {"/dev/full", "Error:  Failed to write the seed output file '/dev/full'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::ostringstream console;
    try {
      WriteSeedFile(console, c.path, "t.txt", Layout::kQuadrant);
      FAIL() << "written";
    } catch (const Fatal& fatal) {
      EXPECT_EQ(fatal.Message(), c.message);
    }
  }
}

}  // namespace
}  // namespace brickweave
