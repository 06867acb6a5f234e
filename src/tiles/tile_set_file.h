#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "support/output_file.h"
#include "tiles/tile.h"

namespace brickweave {

// The tile set file as a stream of records, so that a large tile set need not
// be held in memory whole: opened (with its progress message) before the
// first record, closed after the last.
class TileSetFileWriter {
 public:
  // Creates the file and prints "\nOutputting tileset to file: '<name>'...\n\n".
  // Throws Fatal with "Error:  Failed to open the output file '<name>'\n" when
  // it cannot be created.
  TileSetFileWriter(std::ostream& console, const std::string& tileSetFile);

  // Writes the record of every tile, in order, each followed by an empty line;
  // fills in default names as Tile::Write does.
  void Write(TileList& tiles);

  // Writes record text made elsewhere, as it is.
  void WriteRecords(std::string_view records) { file_.Write(records); }

  // Completes the file. Throws Fatal naming the file when writing, closing or
  // moving it into place failed.
  void Close();

 private:
  OutputFile file_;
  std::string name_;
};

// Writes every tile of `tileSet`, in list order, as one record followed by an
// empty line, and prints the progress message on `console`; throws Fatal as
// TileSetFileWriter does.
void WriteTileSetFile(std::ostream& console, const std::string& tileSetFile, TileList& tileSet);

}  // namespace brickweave
