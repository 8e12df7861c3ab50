#pragma once
// OpenGL for the device's own sources only; nothing outside platform/gfx includes this.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
