/*
 * Six fixed camera presets, looked up by index with Of, which has no range check, or by key letter
 * with FindKey, which returns -1 on no match.
 */
#include "geometry/ViewPreset.h"

#include <cctype>

namespace {

const ViewPreset kPresets[ViewPreset::kCount] = {
    {"Right", 'r', 0, 90, {150, 50, 0}},  {"Left", 'l', 0, -90, {-150, 50, 0}}, {"Front", 'f', 0, 0, {0, 50, 150}},
    {"Top", 't', 90, 0, {0, 100, 0}},     {"Back", 'b', 0, 180, {0, 50, -150}}, {"Perspective", 'p', 0, 0, {0, 0, 0}},
};

}  // namespace

const ViewPreset& ViewPreset::Of(int type) { return kPresets[type]; }

int ViewPreset::FindKey(char key) {
  // The cast to unsigned char keeps tolower defined for negative char values; matching is then
  // case-insensitive against the lowercase keys.
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  for (int type = 0; type < kCount; ++type)
    if (kPresets[type].key == lower) return type;
  return -1;
}
