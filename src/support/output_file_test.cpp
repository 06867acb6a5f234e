#include "support/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace brickweave {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests run in parallel processes; each gets a folder of its own.
    dir_ = fs::path(::testing::TempDir()) /
           ("output_file_test_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  fs::path dir_;
};

TEST_F(OutputFileTest, CompleteFileReplacesTheOldOne) {
  const std::string path = Path("t.txt");
  Put(path, "old");
  ::chmod(path.c_str(), 0640);
  OutputFile file;
  ASSERT_TRUE(file.Open(path));
  file.Write(std::string(3 << 20, 'x'));  // several buffer loads
  EXPECT_EQ(Read(path), "old");           // not touched until complete
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(Read(path).size(), 3u << 20);
  struct stat info {};
  ::stat(path.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(OutputFileTest, UnfinishedFileLeavesTheOldOneWhole) {
  const std::string path = Path("t.txt");
  Put(path, "old");
  {
    OutputFile file;
    ASSERT_TRUE(file.Open(path));
    file.Write(std::string(3 << 20, 'x'));
  }  // a fault between writing and closing
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(OutputFileTest, LinkIsKeptAndItsTargetReplaced) {
  const std::string target = Path("target.txt");
  const std::string link = Path("link.txt");
  Put(target, "old");
  fs::create_symlink(target, link);
  OutputFile file;
  ASSERT_TRUE(file.Open(link));
  file.Write("new");
  ASSERT_TRUE(file.Close());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), "new");
}

TEST_F(OutputFileTest, RefusesWhatItCannotWrite) {
  const std::string readOnly = Path("read_only.txt");
  Put(readOnly, "keep");
  ::chmod(readOnly.c_str(), 0444);
  struct Case {
    std::string path;
    bool opens;
  };
  const Case cases[] = {{readOnly, false}, {Path("missing/t.txt"), false}, {"/dev/full", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    OutputFile file;
    ASSERT_EQ(file.Open(c.path), c.opens);
    if (c.opens) {
      file.Write("x");
      EXPECT_FALSE(file.Close());  // the full device fails at the write
    }
  }
  EXPECT_EQ(Read(readOnly), "keep");
}

// A file with a second name, or of another owner, keeps its inode, links and
// owner: the new text is copied over it once complete, and until then
// nothing shows beside it or in it.
TEST_F(OutputFileTest, FileThatRenamingWouldNotKeepIsCopiedOverOnlyWhenComplete) {
  struct Case {
    const char* name;
    bool linked;   // a second hard link
    bool foreign;  // owned by another user (only root can make one)
  };
  const Case cases[] = {{"hard link", true, false}, {"other owner", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.foreign && ::geteuid() != 0) continue;
    const std::string path = Path("t.txt");
    const std::string other = Path("other.txt");
    fs::remove(path);
    fs::remove(other);
    Put(path, "old");
    ::chmod(path.c_str(), 0640);
    if (c.linked) fs::create_hard_link(path, other);
    if (c.foreign) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ::stat(path.c_str(), &before);
    const std::size_t files = FilesInFolder();
    {
      OutputFile unfinished;
      ASSERT_TRUE(unfinished.Open(path));
      unfinished.Write(std::string(3 << 20, 'y'));
    }
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(FilesInFolder(), files);

    OutputFile file;
    ASSERT_TRUE(file.Open(path));
    file.Write(std::string(3 << 20, 'x'));  // several buffer loads
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(FilesInFolder(), files);
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(Read(path), std::string(3 << 20, 'x'));
    if (c.linked) {
      EXPECT_EQ(Read(other), Read(path));
    }
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(FilesInFolder(), files);

    // A shorter text leaves nothing of the longer one behind it.
    OutputFile shorter;
    ASSERT_TRUE(shorter.Open(path));
    shorter.Write("new");
    ASSERT_TRUE(shorter.Close());
    EXPECT_EQ(Read(path), "new");
  }
}

// A file we may write in a folder we may not: no temporary file can stand
// beside it, so the new text is made in TMPDIR and copied over it. Run in a
// child process, which root leaves for another user to be refused the folder.
TEST_F(OutputFileTest, FileInAFolderWeMayNotWriteIsCopiedOverFromTmpdir) {
  const std::string path = Path("t.txt");
  Put(path, "old");
  const std::string tmpdir = dir_.string() + "_tmpdir";
  fs::create_directories(tmpdir);
  ::chmod(tmpdir.c_str(), 0777);
  EXPECT_EXIT(
      {
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
        if (::geteuid() == 0) {
          if (::chown(path.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 ||
              ::setuid(65534) != 0) {
            std::_Exit(2);
          }
        } else if (::chmod(dir_.c_str(), 0555) != 0) {
          std::_Exit(2);
        }
        {
          OutputFile unfinished;
          if (!unfinished.Open(path)) std::_Exit(3);
          unfinished.Write("partial");
        }
        if (Read(path) != "old") std::_Exit(4);
        OutputFile file;
        if (!file.Open(path)) std::_Exit(5);
        file.Write(std::string(3 << 20, 'x'));
        if (!file.Close() || Read(path) != std::string(3 << 20, 'x')) std::_Exit(6);
        std::_Exit(FilesInFolder() == 1 ? 0 : 7);
      },
      ::testing::ExitedWithCode(0), "");
  ::chmod(dir_.c_str(), 0755);
  fs::remove_all(tmpdir);
}

// A link to a file not yet made: the file is made where the link points,
// and only once complete.
TEST_F(OutputFileTest, LinkToNothingGetsItsFileOnlyWhenComplete) {
  const std::string link = Path("link.txt");
  const std::string target = Path("target.txt");
  fs::create_symlink("target.txt", link);  // relative to the link's folder
  {
    OutputFile unfinished;
    ASSERT_TRUE(unfinished.Open(link));
    unfinished.Write("partial");
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(FilesInFolder(), 1u);
  OutputFile file;
  ASSERT_TRUE(file.Open(link));
  file.Write("new");
  ASSERT_TRUE(file.Close());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(FilesInFolder(), 2u);

  const std::string loop = Path("loop.txt");
  fs::create_symlink("loop.txt", loop);
  OutputFile looped;
  EXPECT_FALSE(looped.Open(loop));
}

// A path naming one of our own descriptors writes through it, after what is
// already there, as standard output redirected to a file needs: the file is
// neither truncated nor replaced.
TEST_F(OutputFileTest, OwnDescriptorIsWrittenThroughAfterWhatItHolds) {
  const std::string target = Path("redirected.txt");
  for (const std::string folder : {"/dev/fd/", "/proc/self/fd/"}) {
    SCOPED_TRACE(folder);
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "console\n", 8), 8);
    struct stat before {};
    ::fstat(fd, &before);

    OutputFile file;
    ASSERT_TRUE(file.Open(folder + std::to_string(fd)));
    file.Write("records\n");
    EXPECT_TRUE(file.Close());
    ASSERT_EQ(::write(fd, "done\n", 5), 5);  // the offset moved past the records
    ::close(fd);

    struct stat after {};
    ::stat(target.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Read(target), "console\nrecords\ndone\n");
    EXPECT_EQ(FilesInFolder(), 1u);
  }
  // A descriptor that is not open cannot be written.
  OutputFile closed;
  EXPECT_FALSE(closed.Open("/dev/fd/999999"));
}

// Through a descriptor opened for reading and writing, what the file held
// beyond the offset is an older text and goes, as a new file's would; a
// read-only file is refused as by its name.
TEST_F(OutputFileTest, OwnDescriptorDropsAnOlderTailAndKeepsReadOnlyFiles) {
  const std::string target = Path("old.txt");
  Put(target, "console\nan older, longer tile set\n");
  int fd = ::open(target.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::lseek(fd, 8, SEEK_SET), 8);
  OutputFile file;
  ASSERT_TRUE(file.Open("/dev/fd/" + std::to_string(fd)));
  file.Write("records\n");
  EXPECT_TRUE(file.Close());
  ::close(fd);
  EXPECT_EQ(Read(target), "console\nrecords\n");

  const std::string readOnly = Path("read_only.txt");
  Put(readOnly, "keep");
  fd = ::open(readOnly.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ::chmod(readOnly.c_str(), 0444);
  OutputFile refused;
  EXPECT_FALSE(refused.Open("/dev/fd/" + std::to_string(fd)));
  ::close(fd);
  EXPECT_EQ(Read(readOnly), "keep");
}

}  // namespace
}  // namespace brickweave
