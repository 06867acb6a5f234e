/*
 * Writes the small file that names a tile set and places its seed, announcing it on the console
 * once the file is open.
 */
#include "tiles/seed_file.h"

#include "support/fatal.h"
#include "support/output_file.h"

namespace brickweave {

std::string SeedTileSetName(const std::string& tileSetFile) {
  const auto slash = tileSetFile.rfind('\\');
  // Without a backslash the whole name is kept; a name that ends in one gives an empty line.
  return slash == std::string::npos ? tileSetFile : tileSetFile.substr(slash + 1);
}

void WriteSeedFile(std::ostream& console, const std::string& seedFile,
                   const std::string& tileSetFile, Layout layout) {
  OutputFile file;
  if (!file.Open(seedFile)) {
    throw Fatal(Format("Error:  Failed to open the seed output file '%s'\n", seedFile));
  }
  console << Format("Outputting seed definition to file: '%s'...\n\n", seedFile);
  console.flush();  // ahead of the file, which may be the console itself
  file.Write(SeedTileSetName(tileSetFile));
  file.Write("\n");
  file.Write(layout.SeedLine());
  // The results of the writes above are not looked at, so a failed write is reported here.
  if (!file.Close()) {
    throw Fatal(Format("Error:  Failed to write the seed output file '%s'\n", seedFile));
  }
}

}  // namespace brickweave
