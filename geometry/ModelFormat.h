#pragma once
#include "geometry/Vector3.h"

// What the two parsers of a .j model file share. Both forms open with the same text header,
// the keyword "Tindercap" and a version: 0.01 for the text form, 0.02 for the binary form.
//
// Text form: tokens of TextTokenizer; per object its name tokens, "{", then Geometry,
//   TextureInfo and KeyFrame blocks in braces (any other item is skipped to its "}"), "}".
// Binary form, little-endian, from the byte after the version token: per object one byte,
//   a NUL-terminated name, u16 kTagObject, then chunks up to u16 kTagEnd. A chunk is a u16
//   tag and its body: geometry, texture or key frame by the tag; any other body is a u16, a
//   u32 length, that many bytes and u16 kTagEnd, and is skipped. A tag other than kTagObject
//   where an object would begin ends the list.
// Positions are stored with the axes exchanged (Exchanged); indices become global by adding
// the vertex count of the meshes before.
class ModelFormat {
 public:
  // Binary tags.
  enum : unsigned {
    kTagGeometry = 1,
    kTagTextureName = 2,
    kTagTexture = 3,
    kTagObject = 4,
    kTagEnd = 5,
    kTagKeyFrame = 6,
    kTagFrame = 7,
    kTagMatrices = 8,
  };
  // The tag that opens a frame body.
  static constexpr unsigned kFrameStart = 4;

  // Messages of both forms.
  static constexpr char kEndOfFile[] = "Unexpected end of file in file loading, aborting";
  static constexpr char kNameTooLong[] = "Name too long in file loading, aborting";
  static constexpr char kBadVertexCount[] = "Invalid vertices number in file loading, aborting";
  static constexpr char kBadFrameCount[] = "Invalid number of frames in file loading, aborting";

  // A file position (x, y, z) is kept as (x, z, -y).
  static Vector3 Exchanged(double x, double y, double z) {
    return Vector3(static_cast<float>(x), static_cast<float>(z), -static_cast<float>(y));
  }
};
