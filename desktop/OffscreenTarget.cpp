/*
 * Owns one GL framebuffer with two renderbuffers, a colour one and a combined depth and stencil
 * one. Create frees what was held, allocates both at one size and sample count, and records the
 * dimensions only once GL calls the framebuffer complete. The GL names are deleted in Release, so
 * the context must be current there and in the destructor.
 */
#include "desktop/OffscreenTarget.h"

#include "desktop/Gl.h"

namespace carlot {

OffscreenTarget::~OffscreenTarget() {
    Release();
}

void OffscreenTarget::Release() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colour) glDeleteRenderbuffers(1, &m_colour);
    if (m_depth) glDeleteRenderbuffers(1, &m_depth);
    // Zero means nothing is held, so a second Release deletes nothing.
    m_framebuffer = m_colour = m_depth = 0;
    m_width = m_height = m_samples = 0;
}

std::string OffscreenTarget::Create(int width, int height, int samples) {
    Release();
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = samples < 1 ? 1 : samples > most ? most : samples;  // a GPU that has fewer gives what it has
    // A count of 0 asks GL for single-sampled storage, while m_samples still records 1.
    const int many = samples > 1 ? samples : 0;
    glGenRenderbuffers(1, &m_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, many, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, many, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Leaves framebuffer 0 bound whatever was bound before, so a caller has to bind its own again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Release();
        return "an offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height) + " with " +
               std::to_string(samples) + " samples a pixel is incomplete (status " + std::to_string(status) + ")";
    }
    m_width = width;
    m_height = height;
    m_samples = samples;
    return {};
}

}  // namespace carlot
