/*
 * Reads and writes CSG case files and replays them. Read builds brushes polygon by polygon from
 * the text, and Write prints them back in the same form. Run turns each brush into a heap
 * CSGObject and carves or unites every later brush into the first, then deletes them all.
 */
#include "tests/scene/csg/CsgCase.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "scene/CSGObject.h"
#include "scene/csg/CsgOperation.h"
#include "tests/scene/BrushShapes.h"

CsgCase CsgCase::Read(const std::string& path) {
  CsgCase out;
  // Starts as NaN, so a file with no expected line leaves the volume unset.
  out.expectedVolume = NAN;
  std::ifstream in(path);
  std::string line;
  BrushPolygon* polygon = nullptr;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    if (word == "#") {
      const size_t at = line.find("expected ");
      if (at == std::string::npos) continue;
      std::istringstream values(line.substr(at + 9));
      std::string area;
      // The word after the volume is read into area, and the next value is taken only when that
      // word is "area".
      values >> out.expectedVolume >> area;
      if (area == "area") values >> out.expectedArea;
    } else if (word == "op") {
      words >> word;
      out.carve = word == "carve";
    } else if (word == "brush") {
      out.brushes.emplace_back();
    } else if (word == "polygon") {
      out.brushes.back().emplace_back();
      polygon = &out.brushes.back().back();
    } else if (polygon) {
      BspVertex v{{std::stof(word), 0, 0}, 0xFF808080u, {0, 0}, {0, 0}};
      words >> v.position[1] >> v.position[2];
      polygon->vertices.push_back(v);
      // The normal is recomputed from the corners so far on every corner line, so the last corner
      // decides the final normal.
      polygon->normal = polygon->ComputeNormal();
    }
  }
  return out;
}

void CsgCase::Write(const std::string& path) const {
  std::ofstream out(path);
  // Nine significant digits let a float be read back exactly.
  out.precision(9);
  out << "# expected " << expectedVolume;
  if (!std::isnan(expectedArea)) out << " area " << expectedArea;
  out << "\nop " << (carve ? "carve" : "union") << "\n";
  for (size_t b = 0; b < brushes.size(); ++b) {
    out << "brush " << b << " " << brushes[b].size() << "\n";
    for (const BrushPolygon& polygon : brushes[b]) {
      out << "polygon " << polygon.VertexCount() << "\n";
      for (const BspVertex& v : polygon.vertices)
        out << "  " << v.position[0] << " " << v.position[1] << " " << v.position[2] << "\n";
    }
  }
}

std::vector<BrushPolygon> CsgCase::Run() const {
  std::vector<CSGObject*> objects;
  for (const std::vector<BrushPolygon>& polygons : brushes) {
    auto* brush = new CSGObject;
    brush->Brush() = shapes::Brush(polygons);
    brush->Recentre();
    objects.push_back(brush);
  }
  return Run(carve, objects);
}

std::vector<BrushPolygon> CsgCase::Run(bool carve, const std::vector<CSGObject*>& brushes) {
  CSGObject* target = brushes.front();
  for (size_t i = 1; i < brushes.size(); ++i) {
    if (carve)
      CsgOperation::CarveFrom(&target->Brush(), &brushes[i]->Brush());
    else
      CsgOperation::UnionInto(&target->Brush(), &brushes[i]->Brush());
    // The target's world polygons are baked after every step, not only at the end.
    CsgOperation::BakeWorldPolygons(target);
  }
  std::vector<BrushPolygon> result = target->Brush().worldPolygons;
  // Every brush, the target included, is deleted here; the result is copied out first, and callers
  // must not touch the objects afterwards.
  for (CSGObject* brush : brushes) delete brush;
  return result;
}
