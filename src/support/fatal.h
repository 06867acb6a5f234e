#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

// Messages quote input through EscapedInput.
#include "support/escape.h"

namespace brickweave {

// The one error type of the library. It carries the exact console text of the
// fault (line ends included); the entry point prints it to standard output and
// returns status 1, which is what an immediate exit would have shown.
class Fatal : public std::runtime_error {
 public:
  explicit Fatal(std::string message) : std::runtime_error(message), message_(std::move(message)) {}
  const std::string& Message() const { return message_; }

 private:
  // what() stops at the first NUL byte; a message that quotes a line of the
  // definition file must print that line whole.
  std::string message_;
};

// What an entry point does with a fault: runs `run` and returns its status;
// when it throws Fatal, or runs out of memory ("Error:  Out of memory\n"),
// prints the message on `console` and returns 1. Unwinding has removed any
// temporary output file by then, so an earlier file stays whole.
int StatusReportingFaults(std::ostream& console, const std::function<int()>& run);

// printf-style formatting of a fixed message text into a std::string. Each %s
// takes one argument, copied byte for byte (NUL bytes included).
std::string Format(const char* format, const std::string& a);
std::string Format(const char* format, const std::string& a, const std::string& b);
std::string Format(const char* format, const std::string& a, const std::string& b,
                   const std::string& c);
std::string Format(const char* format, const std::string& a, const std::string& b,
                   const std::string& c, const std::string& d);

// A place in an input file as every message names it: "file:line".
std::string FileLine(std::string_view file, std::size_t line);

// The message of a fault at line `line` of `file`:
// "Error:  file:line: " and `message`, which ends with its own line feed.
std::string AtLine(std::string_view file, std::size_t line, std::string_view message);

}  // namespace brickweave
