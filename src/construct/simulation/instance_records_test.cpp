#include "construct/simulation/instance_records.h"

#include <gtest/gtest.h>

#include "construct/simulation/simulation_tiles.h"

namespace brickweave {
namespace {

// The plain path: instances as tiles, rotated and written one by one.
std::string PlainRecords(const Tile& templateTile, bool rotate) {
  TileList instances;
  InstantiateTemplates(TileList{templateTile}, instances);
  std::string out;
  for (Tile& instance : instances) {
    if (rotate) instance.Rotate(270);
    instance.Write(out);
    out += '\n';
  }
  return out;
}

TEST(InstanceRecordsTest, SameTextAsThePlainPath) {
  Tile arrival;
  arrival.label = "[q1],0";
  arrival.SetSide(kNorth, "REJECT", 2);
  arrival.SetSide(kEast, ">", 1);
  arrival.SetSide(kSouth, "0", 1);
  arrival.SetSide(kWest, "[q0],0", 1);

  Tile unusual = arrival;  // fields no template sets, but a Tile may hold
  unusual.name = "named";
  unusual.prefix = "p";
  unusual.suffix = "s";
  unusual.colour = "RGB(255,0,0)";
  unusual.sides[kEast].prefixed = false;
  unusual.SetSide(kSouth, "-99", 0);  // gains the suffix and so a glue

  Tile marked = arrival;  // a NUL byte in a label takes the plain path
  marked.SetSide(kEast, std::string("a\0b", 3), 1);

  struct Case {
    const char* name;
    Tile tile;
  };
  const Case cases[] = {{"arrival", arrival}, {"unusual fields", unusual}, {"NUL byte", marked}};
  for (const Case& c : cases) {
    for (bool rotate : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (rotate ? " rotated" : ""));
      std::string fast;
      AppendInstanceRecords(c.tile, rotate, fast);
      EXPECT_EQ(fast, PlainRecords(c.tile, rotate));
    }
  }
}

}  // namespace
}  // namespace brickweave
