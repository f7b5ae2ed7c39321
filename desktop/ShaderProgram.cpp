/*
 * Compiles and links a vertex and a fragment shader into a GL program it owns, and remembers
 * uniform locations by name; Build has to succeed before Use and Uniform mean anything.
 */
#include "desktop/ShaderProgram.h"

#include <vector>

#include "desktop/Gl.h"

namespace carlot {

namespace {

// Hands the shader's name back through `shader` even on failure, so that Build can delete it.
std::string Compile(GLenum kind, std::string_view source, GLuint& shader) {
    shader = glCreateShader(kind);
    const char* text = source.data();
    // The length is passed because a string_view need not end in a zero.
    auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // At least one zeroed char, so an empty log still reads as a string.
    std::vector<char> log(static_cast<std::size_t>(std::max(logLength, 1)));
    glGetShaderInfoLog(shader, logLength, nullptr, log.data());
    return std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (m_program) glDeleteProgram(m_program);
}

std::string ShaderProgram::Build(std::string_view vertexSource, std::string_view fragmentSource) {
    GLuint vs = 0, fs = 0;
    std::string error = Compile(GL_VERTEX_SHADER, vertexSource, vs);
    if (error.empty()) error = Compile(GL_FRAGMENT_SHADER, fragmentSource, fs);
    if (error.empty()) {
        m_program = glCreateProgram();
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glLinkProgram(m_program);
        GLint ok = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(m_program, sizeof log, nullptr, log);
            error = std::string("shader link: ") + log;
            glDeleteProgram(m_program);
            // Zeroed so the destructor doesn't delete it again.
            m_program = 0;
        }
    }
    // A linked program no longer needs them; GL frees attached shaders along with it.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return error;
}

void ShaderProgram::Use() const {
    glUseProgram(m_program);
}

int ShaderProgram::Uniform(const char* name) {
    auto it = m_uniforms.find(std::string_view(name));
    if (it != m_uniforms.end()) return it->second;
    int location = glGetUniformLocation(m_program, name);
    // A -1 is remembered too, sparing repeated queries.
    m_uniforms.emplace(name, location);
    return location;
}

}  // namespace carlot
