/*
 * Streams tile records to a file: the constructor opens it, Write may be called for batch after
 * batch, and Close ends it and reports failure.
 */
#include "tiles/tile_set_file.h"

#include "support/fatal.h"

namespace brickweave {

TileSetFileWriter::TileSetFileWriter(std::ostream& console, const std::string& tileSetFile)
    : name_(tileSetFile) {
  if (!file_.Open(tileSetFile)) {
    throw Fatal(Format("Error:  Failed to open the output file '%s'\n", tileSetFile));
  }
  console << Format("\nOutputting tileset to file: '%s'...\n\n", tileSetFile);
  // The file may be the console itself (/dev/stdout): what was said so far
  // goes first.
  console.flush();
}

void TileSetFileWriter::Write(TileList& tiles) {
  for (Tile& tile : tiles) {
    // Appends straight to the file's buffer, and may store a default name in the tile, which is
    // why the list is not const.
    tile.Write(file_.Buffer());
    file_.Buffer() += '\n';
    file_.Drain();
  }
}

void TileSetFileWriter::Close() {
  if (!file_.Close()) throw Fatal(Format("Error:  Failed to write the output file '%s'\n", name_));
}

void WriteTileSetFile(std::ostream& console, const std::string& tileSetFile, TileList& tileSet) {
  TileSetFileWriter writer(console, tileSetFile);
  writer.Write(tileSet);
  // Needed explicitly, since this is the call that turns a failed write into an error.
  writer.Close();
}

}  // namespace brickweave
