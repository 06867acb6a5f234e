// Grows an xgrow file in the kinetic model and writes the viewer page and
// the SVG picture of the final board with its mismatched sides marked, for
// the viewer's browser test and for a look by eye. Prints the tiles and the
// mismatches; returns 1 when the board holds no mismatch (the test needs
// one) or on a fault, 2 on a usage error.
//
//   kinetic_page FILE.tiles GSE GMC EVENTS OUT.html OUT.svg
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "formats/tile_set_formats.h"
#include "grow/tile_index.h"
#include "kinetic/kinetic_assembly.h"
#include "kinetic/ktam.h"
#include "kinetic/xgrow_system.h"
#include "render/html_viewer.h"
#include "render/svg_picture.h"
#include "support/output_file.h"

int main(int argc, char** argv) {
  using namespace brickweave;
  if (argc != 7) {
    std::fprintf(stderr, "usage: kinetic_page FILE.tiles GSE GMC EVENTS OUT.html OUT.svg\n");
    return 2;
  }
  try {
    const std::string path = argv[1];
    std::ifstream in(path);
    KineticSystem system = ReadXgrowSystem(path, in).system;
    system.gse = std::stod(argv[2]);
    system.gmc = std::stod(argv[3]);
    KineticOptions options;
    options.untilEvents = std::stoull(argv[4]);
    options.rngSeed = 5;
    const KineticResult result = GrowKinetic(system, options);

    TileSetFormat format;
    ImportedTileSet read = ReadAnyTileSet(path, 2, format);
    // Copies kept, so that the index numbers the tiles as the file does.
    const TileIndex index(std::move(read.tiles), read.seedOnly, true);
    const KineticAssembly grown = KineticBoardAssembly(system, result, BoardPlacement{});
    std::printf("%llu tiles, %llu mismatches\n", static_cast<unsigned long long>(result.tiles),
                static_cast<unsigned long long>(result.mismatches));

    OutputFile page;
    if (!page.Open(argv[5])) throw std::runtime_error("cannot open the page");
    HtmlViewerWriter writer(page, path + " grown in the kinetic model");
    ViewerLayout layout;
    layout.name = "kinetic";
    layout.assembly = &grown.assembly;
    layout.index = &index;
    layout.seedX = grown.seedX;
    layout.seedY = grown.seedY;
    layout.mismatchedSides = grown.mismatches;
    writer.AddLayout(layout);
    writer.Finish(Table{}, {});
    if (!page.Close()) throw std::runtime_error("cannot write the page");

    OutputFile picture;
    if (!picture.Open(argv[6])) throw std::runtime_error("cannot open the picture");
    WriteSvgPicture(picture, argv[6], grown.assembly, index, {grown.seedX, grown.seedY, {}},
                    grown.mismatches);
    return result.mismatches > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kinetic_page: %s\n", e.what());
    return 1;
  }
}
