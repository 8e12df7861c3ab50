#include "editor/LightmapStatus.h"

#include "editor/XYZControl.h"
#include "geometry/TextureManager.h"

// Every light map of the table in use, or one that could not be made (its message box said so).
void LightmapStatus::Report(int count, const char* one, const char* many, const TextureManager& textures) {
  const bool showing = !shown.empty() && shown == theStatusLine.GetStatusText();
  if (count <= 0) {
    if (showing) theStatusLine.SetStatusText(before.c_str());
    shown.clear();
    return;
  }
  if (!showing) before = theStatusLine.GetStatusText();
  const std::string reason = textures.GetLightmapCount() >= TextureManager::kMaxLightmaps
                                 ? "all " + std::to_string(TextureManager::kMaxLightmaps) + " in use"
                                 : "creation failed";
  shown = std::to_string(count) + " " + (count == 1 ? one : many) + " no light map: " + reason;
  theStatusLine.SetStatusText(shown.c_str());
}
