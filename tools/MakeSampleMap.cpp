// Builds the sample map and exports it into a drives root (the first argument, else
// $PELLOQ_DRIVES): BSPMap.bsp, textures\LMTextures.tex and the scene Sample.map under
// c:\Pelloq\Dravik. Run it on the repository's assets folder to renew the committed files;
// the textures and models it uses must be there.
#include <cstdio>
#include <cstdlib>

#include "geometry/Services.h"
#include "geometry/TextureManager.h"
#include "scene/OctTree.h"
#include "tests/compiler/SceneObjects.h"
#include "tools/SampleMap.h"

namespace {

class ToolServices : public Services {
 public:
  gfx::Device* GetDevice() override { return scene_objects::SharedDevice(); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) setenv("PELLOQ_DRIVES", argv[1], 1);
  ToolServices services;
  Services::Install(&services);
  if (!services.GetDevice()) {
    std::fprintf(stderr, "make_sample_map: no device; the light maps cannot be baked\n");
    return 1;
  }
  int faces = 0;
  {
    TextureManager textures;
    textures.SetDevice(services.GetDevice());
    textures.ScanFolder();
    theOctTree.Reset();
    SampleMap::Build(textures);
    faces = SampleMap::Export(textures);
    theOctTree.Reset();
  }
  Services::Install(nullptr);
  std::printf("make_sample_map: %d faces\n", faces);
  return 0;
}
