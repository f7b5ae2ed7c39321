/*
 * Asks the driver for the card's own memory in two ways, NVIDIA's OpenGL query first and then
 * Mesa's through GLX, and takes the first answer above zero. A route that is missing or fails
 * leads on to the next.
 */
#include "desktop/DriverGraphicsMemory.h"

#include <SDL.h>

#include <cstring>
#include <string_view>

#include "desktop/Gl.h"

namespace carlot {

namespace {

constexpr GLenum kDedicatedVideoMemoryNvx = 0x9047;  // kilobytes
constexpr int kRendererVideoMemoryMesa = 0x8187;     // megabytes
using QueryRendererInteger = int (*)(int attribute, unsigned int* value);

bool HasExtension(std::string_view name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension && name == extension) return true;
    }
    return false;
}

}  // namespace

std::optional<int> DriverGraphicsMemory() {
    if (HasExtension("GL_NVX_gpu_memory_info")) {
        GLint kilobytes = 0;
        glGetIntegerv(kDedicatedVideoMemoryNvx, &kilobytes);
        // After an error the variable says nothing reliable, so it counts as no answer and Mesa is
        // tried.
        if (glGetError() != GL_NO_ERROR) kilobytes = 0;
        // Whole megabytes, rounded down: 8388608 kilobytes gives 8192.
        if (kilobytes > 0) return kilobytes / 1024;
    }
    // Mesa answers through GLX, so only where the window's context is one.
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name is null while SDL's video is not started.
    if (driver && std::strcmp(driver, "x11") == 0)
        if (auto query =
                reinterpret_cast<QueryRendererInteger>(SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"))) {
            unsigned int megabytes = 0;
            if (query(kRendererVideoMemoryMesa, &megabytes) && megabytes > 0) return static_cast<int>(megabytes);
        }
    return std::nullopt;
}

}  // namespace carlot
