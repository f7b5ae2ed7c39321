#pragma once

#include <string>
#include <vector>

#include "desktop/Mat4.h"
#include "desktop/ShaderProgram.h"
#include "platform/math/Math.h"

namespace carlot {

class Engine;

// Writes the places' names on their signs in the world (PlaceSign), in the HUD's own face: flat on each legible
// face of the board, as large as fits it, lit like nothing (a sign is read, not shaded). Hidden by whatever stands
// in front, gone beyond the distance a sign is read from, behind its face or seen edgewise. Needs the HUD's font
// atlas, which exists from the window's first drawn frame on; before that, and without one, it draws nothing.
class SignText {
public:
    SignText() = default;
    ~SignText();
    SignText(const SignText&) = delete;
    SignText& operator=(const SignText&) = delete;

    std::string Init();  ///< "" or why the GPU refused the shaders
    // Over the main view, after everything solid and the sky: with depth test, without writing depth.
    void Draw(Engine& engine, const Mat4& viewProjection, Vec3 eye, float farClip);

private:
    struct Vertex {
        float x, y, z, u, v, r, g, b, a;
    };
    std::vector<Vertex> m_vertices;
    ShaderProgram m_shader;
    unsigned m_vertexArray = 0;
    unsigned m_buffer = 0;
};

}  // namespace carlot
