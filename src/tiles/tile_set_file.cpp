#include "tiles/tile_set_file.h"

#include "support/fatal.h"
#include "support/output_file.h"

namespace brickweave {

void WriteTileSetFile(std::ostream& console, const std::string& tileSetFile, TileList& tileSet) {
  OutputFile file;
  if (!file.Open(tileSetFile)) {
    throw Fatal(Format("Error:  Failed to open the output file '%s'\n", tileSetFile));
  }
  console << Format("\nOutputting tileset to file: '%s'...\n\n", tileSetFile);
  for (Tile& tile : tileSet) {
    tile.Write(file.Buffer());
    file.Buffer() += '\n';
    file.Drain();
  }
  if (!file.Close()) {
    throw Fatal(Format("Error:  Failed to write the output file '%s'\n", tileSetFile));
  }
}

}  // namespace brickweave
