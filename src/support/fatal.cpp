/*
 * Builds the texts of fault messages and turns a thrown fault into console output and an exit
 * status. The Format overloads hand pointers to their arguments to Substitute, so nothing is
 * copied before the result is built.
 */
#include "support/fatal.h"

#include <cstring>
#include <initializer_list>
#include <new>

namespace brickweave {
namespace {

// Replaces each "%s" in order with the next argument; the message texts hold
// no other conversion, so nothing else needs interpreting.
std::string Substitute(const char* format, std::initializer_list<const std::string*> args) {
  std::string out;
  auto next = args.begin();
  for (const char* p = format; *p != '\0'; ++p) {
    // Once the arguments run out, a further "%s" is copied as it stands; surplus arguments are
    // ignored.
    if (p[0] == '%' && p[1] == 's' && next != args.end()) {
      // Inserted text is not scanned again, so a "%s" inside an argument stays literal.
      out += **next++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

std::string Format(const char* format, const std::string& a) { return Substitute(format, {&a}); }

std::string Format(const char* format, const std::string& a, const std::string& b) {
  return Substitute(format, {&a, &b});
}

std::string Format(const char* format, const std::string& a, const std::string& b,
                   const std::string& c) {
  return Substitute(format, {&a, &b, &c});
}

std::string Format(const char* format, const std::string& a, const std::string& b,
                   const std::string& c, const std::string& d) {
  return Substitute(format, {&a, &b, &c, &d});
}

int StatusReportingFaults(std::ostream& console, const std::function<int()>& run) {
  try {
    // Exceptions other than the two caught below pass on to the caller.
    return run();
  } catch (const Fatal& fatal) {
    console << fatal.Message();
  } catch (const std::bad_alloc&) {
    console << "Error:  Out of memory\n";
  }
  return 1;
}

std::string FileLine(std::string_view file, std::size_t line) {
  std::string out(file);
  out += ':';
  out += std::to_string(line);
  return out;
}

std::string AtLine(std::string_view file, std::size_t line, std::string_view message) {
  std::string out = "Error:  ";
  out += FileLine(file, line);
  out += ": ";
  out += message;
  return out;
}

}  // namespace brickweave
