#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tests/compiler/SceneBuilder.h"

// A map kept as text: one "face" line per input face (its corners as x y z, in order, the
// winding giving the normal that faces into empty space) and "clear" lines, each a segment
// that stays in empty space. Lines starting with '#' are comments.
class TurnedMapFile {
 public:
  using Segment = std::pair<SceneBuilder::Point, SceneBuilder::Point>;

  // False (with a message in error) when the file cannot be read or a line is malformed.
  bool Load(const std::string& path, std::string& error);

  SceneBuilder scene;
  std::vector<Segment> clear;
};
