#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>

namespace brickweave {

// An input file read as text, a block at a time. A NUL byte, which no text
// holds, ends the reading as soon as its block is read, with Fatal
// "Error:  The <what> '<file>' is not a text file: line N holds a NUL byte\n",
// so that a binary file, or a device or pipe without end (/dev/zero), is
// refused at once instead of read whole; a failed read throws Fatal
// "Error:  Failed to read the file '<file>'\n". The stream lets these through
// its reads (as it lets an exhausted memory through), so a reader on it needs
// no checks of its own, and holds one block besides what the reader keeps.
class TextInput : public std::istream {
 public:
  // Opens `path`; `what` names the kind of file in the messages ("tile set
  // file"). Throws Fatal "Error:  Unable to open the <what> '<file>'\n" when
  // it cannot be opened or is a folder.
  TextInput(const std::string& path, const char* what);

  // The first bytes of the file, up to a block (64 KiB), enough to tell its
  // format by; none is consumed. For a stream that nothing has read yet.
  std::string_view Start() { return blocks_.Start(); }

  // Appends to `text` everything not read yet.
  void ReadRest(std::string& text) { blocks_.ReadRest(text); }

 private:
  class Blocks : public std::streambuf {
   public:
    Blocks(const std::string& path, const char* what);
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    ~Blocks() override;
    std::string_view Start();
    void ReadRest(std::string& text);

   protected:
    int_type underflow() override;

   private:
    // Reads the next block (as much as a block holds, or to the end), and
    // refuses it when it holds a NUL byte; false at the end of the file.
    bool Fill();

    int fd_ = -1;
    std::string path_;
    const char* what_;
    std::string block_;
    std::size_t linesBefore_ = 0;  // line feeds in the blocks before this one
    bool started_ = false;
  };

  Blocks blocks_;
};

}  // namespace brickweave
