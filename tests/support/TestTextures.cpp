#include "tests/support/TestTextures.h"

#include <vector>

#include "platform/gfxutil/Image.h"
#include "tests/support/TestDrives.h"
#include "tools/ImageWriter.h"

namespace testing_support {

// Creates small single-colour BMP textures on drive c: for tests that load textures by their
// Windows path.
std::string WriteTexture(const std::string& name, uint32_t colour) {
  gfxutil::Image image;
  image.width = image.height = 4;
  image.pixels.assign(16, colour);
  const std::vector<uint8_t> bytes = tools::EncodeBmp(image, 24);
  // The name is appended as given, so it must carry its own extension; WriteBytes creates the
  // folders.
  const std::string path = "c:\\Pelloq\\Dravik\\textures\\" + name;
  WriteBytes(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

}  // namespace testing_support
