#pragma once
#include <cstdint>
#include <string>

namespace testing_support {

// Writes a 4 x 4 picture of one colour as a 24-bit BMP file into the textures folder
// "c:\Pelloq\Dravik\textures" and answers the file's Windows path.
std::string WriteTexture(const std::string& name, uint32_t colour);

}  // namespace testing_support
