#pragma once

#include <map>
#include <string>
#include <string_view>

namespace carlot {

// A linked pair of GLSL 330 shaders and its uniform locations. Needs a current GL context.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Returns "" or the compiler's or linker's complaint.
    std::string Build(std::string_view vertexSource, std::string_view fragmentSource);
    void Use() const;
    int Uniform(const char* name);  ///< -1 when the shader has no such uniform (GL ignores it)
    unsigned Id() const { return m_program; }

private:
    unsigned m_program = 0;
    std::map<std::string, int, std::less<>> m_uniforms;
};

}  // namespace carlot
