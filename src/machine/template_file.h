#pragma once

#include <ostream>
#include <string>

namespace brickweave {

// The commented skeleton of a definition file, all 47 lines; its reserved-
// character line lists ReservedCharacters.
std::string TemplateText();

// Writes the template and prints its messages. Throws Fatal when the name is
// empty, when the file cannot be opened, and when writing or closing fails.
void WriteTemplate(std::ostream& console, const std::string& templateFile);

}  // namespace brickweave
