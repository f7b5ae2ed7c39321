/*
 * Owns a square depth texture and the framebuffer that renders into it, made anew by Resize
 * whenever the size changes and freed by Release.
 */
#include "desktop/ShadowMap.h"

#include "desktop/Gl.h"

namespace carlot {

ShadowMap::~ShadowMap() {
    Release();
}

// Zeroing the names and the size makes a second call harmless and lets Resize build again.
void ShadowMap::Release() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_texture) glDeleteTextures(1, &m_texture);
    m_framebuffer = m_texture = 0;
    m_size = 0;
}

std::string ShadowMap::Resize(int size) {
    // The same size costs nothing, so it can be asked for often; zero or less just frees the map.
    if (size == m_size) return {};
    Release();
    if (size <= 0) return {};
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float farthest[4] = {1, 1, 1, 1};  // beyond the map nothing is in the way of the sun
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
    // The sampler compares depths itself and, with linear filtering, may blend the results into
    // softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_texture, 0);
    // There is no colour attachment, so colour reads and writes are turned off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Leaves m_size at 0, so the next call tries again.
        Release();
        return "a shadow map of " + std::to_string(size) + "x" + std::to_string(size) +
               " texels is incomplete (status " + std::to_string(status) + ")";
    }
    m_size = size;
    return {};
}

}  // namespace carlot
