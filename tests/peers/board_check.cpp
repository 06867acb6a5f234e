// Compares the board that a peer simulator grew from an exported tile set
// with the assembly that brickweave-sim grew (its -board file), cell by cell,
// and reads the results of the values from the peer's board.
//
//   board_check OURS.txt PEER.txt xgrow|rgrow ROW COL TILES.tiles LAYOUT CSV
//
// OURS.txt is brickweave-sim's board (with OURS.txt.names); PEER.txt is
// xgrow's arrayfile, or rgrow-grow's board (with PEER.txt.names: rgrow
// numbers the tiles its own way, so they are matched by name). (ROW, COL) is
// where brickweave-sim's (0, 0) lies on the peer's board. TILES.tiles is the
// xgrow export, for the tiles' colours. LAYOUT (rotated, norotate, quadopt or
// none) says where the results lie; CSV is brickweave-sim's -csv table, whose
// "machine" column holds the machine's answers.
//
// Prints "cells compared A, equal B; values right C of N" and exits 0 when
// every cell and every value agree, 1 otherwise, 2 on a bad input.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "peer_files.h"

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "board_check: " << message << "\n";
  std::exit(2);
}

namespace {

using peer_files::Grid;
using peer_files::ReadAll;
using peer_files::ReadMachineAnswers;
using peer_files::ReadRows;
using peer_files::ReadXgrowArray;

std::map<std::uint32_t, std::string> ReadNames(const std::string& path) {
  std::istringstream lines(ReadAll(path));
  std::map<std::uint32_t, std::string> names;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    names[static_cast<std::uint32_t>(std::stoul(line.substr(0, blank)))] = line.substr(blank + 1);
  }
  return names;
}

// The colours of the xgrow export's tiles, by number: "{N E S W}(#rrggbb) % NAME".
std::vector<std::string> ReadColours(const std::string& path) {
  std::istringstream lines(ReadAll(path));
  std::vector<std::string> colours{""};
  bool inTiles = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "tile edges={") {
      inTiles = true;
    } else if (inTiles && line.starts_with("}")) {
      break;
    } else if (inTiles) {
      const std::size_t open = line.find("}(");
      colours.push_back(
          open == std::string::npos ? "" : line.substr(open + 2, line.find(')', open) - open - 2));
    }
  }
  return colours;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9) Fail("usage: OURS PEER xgrow|rgrow ROW COL TILES LAYOUT CSV");
  const std::string oursPath = argv[1], peerPath = argv[2], peer = argv[3];
  const std::int64_t originRow = std::stoll(argv[4]), originColumn = std::stoll(argv[5]);
  const std::vector<std::string> colours = ReadColours(argv[6]);
  const std::string layout = argv[7];
  const std::vector<std::string> machine = ReadMachineAnswers(argv[8]);

  std::int64_t x0 = 0, y0 = 0;
  const Grid ours = ReadRows(oursPath, &x0, &y0);
  Grid board;
  // The peer's tile numbers in ours: the same for xgrow, by name for rgrow.
  std::map<std::uint32_t, std::uint32_t> toOurs;
  if (peer == "xgrow") {
    board = ReadXgrowArray(peerPath);
  } else if (peer == "rgrow") {
    std::int64_t unused = 0;
    board = ReadRows(peerPath, &unused, &unused);
    std::map<std::string, std::uint32_t> ourNumber;
    for (const auto& [number, name] : ReadNames(oursPath + ".names")) ourNumber[name] = number;
    for (const auto& [number, name] : ReadNames(peerPath + ".names")) {
      const auto found = ourNumber.find(name);
      if (number != 0 && found == ourNumber.end()) Fail("rgrow's tile '" + name + "' is not ours");
      if (number != 0) toOurs[number] = found->second;
    }
  } else {
    Fail("the peer is xgrow or rgrow, not " + peer);
  }
  auto peerAt = [&](std::int64_t x, std::int64_t y) -> std::uint32_t {
    const std::int64_t row = originRow - y, column = originColumn + x;
    if (row < 0 || column < 0 || row >= static_cast<std::int64_t>(board.size()) ||
        column >= static_cast<std::int64_t>(board[row].size())) {
      return 0;
    }
    const std::uint32_t cell = board[row][column];
    if (peer == "xgrow" || cell == 0) return cell;
    const auto found = toOurs.find(cell);
    return found == toOurs.end() ? 0 : found->second;
  };

  std::uint64_t compared = 0, equal = 0;
  for (std::size_t r = 0; r < ours.size(); ++r) {
    for (std::size_t c = 0; c < ours[r].size(); ++c) {
      if (ours[r][c] == 0) continue;
      ++compared;
      const std::int64_t x = x0 + static_cast<std::int64_t>(c);
      const std::int64_t y = y0 - static_cast<std::int64_t>(r);
      if (peerAt(x, y) == ours[r][c]) {
        ++equal;
      } else if (compared - equal <= 5) {
        std::cout << "differs at (" << x << ", " << y << "): ours " << ours[r][c] << ", " << peer
                  << "'s " << peerAt(x, y) << "\n";
      }
    }
  }

  // The results, read from the peer's board where the layout puts them.
  auto answer = [&](std::uint32_t tile) -> std::string {
    if (tile == 0 || tile >= colours.size()) return "none";
    if (colours[tile] == "#ff0000") return "accept";
    if (colours[tile] == "#646464") return "reject";
    return "other";
  };
  std::uint64_t right = 0;
  const std::uint64_t values = layout == "none" ? 0 : machine.size();
  std::int64_t cursor = 1;  // quadopt: the seed row, east of the seed
  for (std::uint64_t n = 0; n < values; ++n) {
    std::uint32_t tile = 0;
    const auto v = static_cast<std::int64_t>(n);
    if (layout == "rotated") {
      tile = peerAt(v, 0);
    } else if (layout == "norotate") {
      tile = peerAt(0, -v);
    } else if (layout == "quadopt") {
      for (; peerAt(cursor, 0) != 0; ++cursor) {
        const std::uint32_t at = peerAt(cursor, 0);
        if (at < colours.size() && colours[at] != "#e8e8e8") {
          tile = at;
          ++cursor;
          break;
        }
      }
    } else {
      Fail("unknown layout " + layout);
    }
    if (answer(tile) == machine[n]) {
      ++right;
    } else {
      std::cout << "n = " << n << ": " << peer << "'s board shows " << answer(tile)
                << ", the machine " << machine[n] << "\n";
    }
  }
  std::cout << "cells compared " << compared << ", equal " << equal << "; values right " << right
            << " of " << values << "\n";
  return compared == equal && right == values ? 0 : 1;
}
