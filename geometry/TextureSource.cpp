/*
 * Holds the installed TextureSource in one file-local pointer; Uninstall clears it only for that
 * same source.
 */
#include "geometry/TextureSource.h"

namespace {
TextureSource* installed = nullptr;
}  // namespace

TextureSource* TextureSource::Get() { return installed; }

void TextureSource::Install(TextureSource* source) { installed = source; }

void TextureSource::Uninstall(TextureSource* source) {
  if (installed == source) installed = nullptr;
}
