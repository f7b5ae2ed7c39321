#pragma once

// The one place desktop/ takes OpenGL from: the 3.3 core functions, linked straight from the system's libGL.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
