#pragma once
#include <string>

class TextureManager;

// The status line's word on the last bake (a compile or key C): how many faces or brush
// polygons got no light map, and why. It speaks of the last bake only: a bake that gives every
// one a light map takes an earlier such message off the line, which then shows what it showed
// before that message. A text that has replaced the message since stays.
class LightmapStatus {
 public:
  // count faces (one: "face has", many: "faces have") were left without a light map.
  void Report(int count, const char* one, const char* many, const TextureManager& textures);

 private:
  // The message this shows, empty when none; and what the line showed before it.
  std::string shown;
  std::string before;
};
