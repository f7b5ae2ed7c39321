#pragma once

#include <string>

namespace carlot {

// The depth the sun sees, drawn each frame before the view and looked up by the lit shader: a depth texture that
// compares as it is sampled, filtered between texels (so even one lookup softens a shadow's edge over two texels),
// and reads as lit outside its edges. Needs a current GL context.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // A map of `size` x `size` texels (a new one only when the size changes); 0 lets it go. Returns "" or why the
    // GPU refused it, in which case there is none.
    std::string Resize(int size);
    int Size() const { return m_size; }
    unsigned Framebuffer() const { return m_framebuffer; }
    unsigned Texture() const { return m_texture; }

private:
    void Release();

    int m_size = 0;
    unsigned m_framebuffer = 0;
    unsigned m_texture = 0;
};

}  // namespace carlot
