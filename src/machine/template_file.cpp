/*
 * Builds the text of an empty machine definition and writes it to a file chosen by the caller. The
 * text is two fixed blocks of lines with one computed line between them, which is made from
 * ReservedCharacters so that it follows that list. The writer checks the name, opens the file,
 * announces the output, writes, closes, and only then reports success; a failure at one of these
 * steps leaves by throwing Fatal.
 */
#include "machine/template_file.h"

#include "machine/checks.h"
#include "support/fatal.h"
#include "support/output_file.h"

namespace brickweave {
namespace {

constexpr const char* kRule =
    "/////////////////////////////////////////////////////////////////////////////\n";

// Lines 1 to 18 of the template; the reserved-character line follows them.
constexpr const char* kHead[] = {
    kRule,
    "//  Turing Machine Specification\n",
    "//    Assumptions:\n",
    "//      - the tape is one-way infinite to the right\n",
    "//      - the input alphabet is {0, 1} and the Turing machine\n",
    "//        accepts as input the binary representation of each\n",
    "//        natural number\n",
    "//      - the Turing machine halts on every input, either in the\n",
    "//        accepting state or the rejecting state\n",
    "//      - the TM will begin in the start state with the tape head\n",
    "//        on the leftmost cell of the tape, which will be the most\n",
    "//        significant bit of the input binary number\n",
    "//      - the input alphabet is {0, 1}\n",
    "//      - the tape alphabet will automatically include {0, 1, _}\n",
    "//        where the '_' symbol is used to designate blanks\n",
    "//    Reserved characters:\n",
    "//      - These symbols are used by Brickweave in generated names and\n",
    "//        therefore can't appear in the input alphabet or state names:\n",
};

// Lines 20 to 47.
constexpr const char* kTail[] = {
    "//    Naming convention:\n",
    "//      - Brickweave will automatically generate tile names for most\n",
    "//        tiles as a concatention of four edge labels as follows:\n",
    "//          <north label>|<east lable>|<south label>|<west label>\n",
    kRule,
    "\n",
    "//  States:  a comma separated list of state names (e.g. \"q0, q1, q2\")\n",
    "States: \n",
    "\n",
    "//  Alphabet:  a comma separated list of tape alphabet symbols, excluding \"0\",\n",
    "//   \"1\", and \"_\" which are included automatically (e.g. \"2, 3, 4\")\n",
    "Alphabet: \n",
    "\n",
    "//  Start state: the name of the state to be treated as the start state\n",
    "Start state: \n",
    "\n",
    "//  Accepting state:  the name of the state to be treated as the accepting state (e.g. "
    "\"q5\")\n",
    "Accepting state: \n",
    "\n",
    "//  Rejecting state:  the name of the state to be treated as the rejecting state (e.g. "
    "\"q6\")\n",
    "Rejecting state: \n",
    "\n",
    "//  Transitions:  a list of transitions, one per line, in the following form\n",
    "//    <state>, <input> -> <state>, <output>, <direction: L|R>\n",
    "//    Example:  q0, 0 -> q1, 1, R\n",
    "Transitions: (start on next line)\n",
    "\n",
    "\n",
};

}  // namespace

std::string TemplateText() {
  std::string text;
  for (const char* line : kHead) text += line;
  text += "//          ";
  for (std::size_t i = 0; i < ReservedCharacters.size(); ++i) {
    // The separator goes before each character but the first, so the line has no trailing comma:
    // '_' and '.' alone would give '_', '.' after the prefix.
    if (i > 0) text += ", ";
    text += '\'';
    text += ReservedCharacters[i];
    text += '\'';
  }
  text += '\n';
  for (const char* line : kTail) text += line;
  return text;
}

void WriteTemplate(std::ostream& console, const std::string& templateFile) {
  if (templateFile.empty()) {
    throw Fatal("\nError:  No output file was specified for the template!\n");
  }
  OutputFile file;
  // Opened before the announcement, so that a file that cannot be opened leaves nothing on the
  // console but what the caller makes of the exception.
  if (!file.Open(templateFile)) {
    throw Fatal(Format("Error:  Failed to open the template output file '%s'\n", templateFile));
  }
  console << Format("\nOutputting template to file: '%s'...\n\n", templateFile);
  console.flush();  // ahead of the file, which may be the console itself
  file.Write(TemplateText());
  // Write gives no result that is looked at here, so the failure is taken from Close. The success
  // message has to stay after this test.
  if (!file.Close()) {
    throw Fatal(Format("Error:  Failed to write the template output file '%s'\n", templateFile));
  }
  console << "Completed successfully.\n";
}

}  // namespace brickweave
