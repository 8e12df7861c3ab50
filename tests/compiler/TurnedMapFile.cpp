/*
 * Reads a text map one line at a time. Face lines become polygons in scene, whose normal comes
 * from the corner winding, and clear lines become segments. Load stops at the first malformed line
 * and reports its line number.
 */
#include "tests/compiler/TurnedMapFile.h"

#include <fstream>
#include <sstream>

#include "compiler/BspMath.h"

namespace {

std::vector<SceneBuilder::Point> ReadPoints(std::istringstream& in) {
  std::vector<SceneBuilder::Point> points;
  SceneBuilder::Point p;
  while (in >> p[0] >> p[1] >> p[2]) points.push_back(p);
  return points;
}

}  // namespace

bool TurnedMapFile::Load(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    std::istringstream in(line);
    std::string kind;
    // Blank lines and lines whose first token starts with '#' are skipped.
    if (!(in >> kind) || kind[0] == '#') continue;
    std::vector<SceneBuilder::Point> points = ReadPoints(in);
    const bool faceLine = kind == "face" && points.size() >= 3;
    const bool clearLine = kind == "clear" && points.size() == 2;
    // A line whose points stop before its end is rejected, along with a wrong keyword or point
    // count.
    if (!in.eof() || (!faceLine && !clearLine)) {
      error = path + ":" + std::to_string(number) + ": not a face or clear line";
      return false;
    }
    if (clearLine) {
      clear.emplace_back(points[0], points[1]);
      continue;
    }
    SceneBuilder::Point e1, e2, normal;
    bspmath::Sub(points[1].data(), points[0].data(), e1.data());
    bspmath::Sub(points.back().data(), points[0].data(), e2.data());
    // The normal is the same cross product that AddPolygon tests against, so the file's corner
    // order is kept as written.
    bspmath::Cross(e1.data(), e2.data(), normal.data());
    scene.AddPolygon(points, normal);
  }
  return true;
}
