/*
 * Gathers the text of the active signs into one list of world-space triangles per frame and draws
 * it in a single call with ImGui's font atlas. Init must have succeeded first, since Draw leaves
 * at once without a vertex array or a usable font. Each text is walked by the same UTF-8 decoder
 * first to measure it and then again for each legible face to place its glyphs, so both walks have
 * to count advances alike.
 */
#include "desktop/SignText.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "desktop/Gl.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/minimap/PlaceSign.h"

namespace carlot {

namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Only the atlas's alpha is used, as the glyph's coverage; the colour comes from the vertices.
// Fragments under 0.01 are dropped instead of blended.
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float coverage = texture(uAtlas, vUv).a;
    if (coverage * vColor.a < 0.01) discard;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

constexpr float kTextShareOfHeight = 0.62f;  ///< of the board's height, for the letters' line
constexpr float kTextShareOfWidth = 0.9f;

// The face the HUD rasterised largest: the crispest letters when a sign fills the screen.
const ImFont* SignFont() {
    // GetIO needs a current ImGui context, so this test has to come first.
    if (!ImGui::GetCurrentContext()) return nullptr;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (!atlas || !atlas->TexID) return nullptr;
    const ImFont* best = nullptr;
    // With >=, the later of two equally large fonts wins.
    for (const ImFont* font : atlas->Fonts)
        if (font && font->IsLoaded() && (!best || font->FontSize >= best->FontSize)) best = font;
    return best;
}

// One code point of UTF-8 text, moving `at` past it; a broken byte reads as a question mark.
unsigned NextCodePoint(const std::string& text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned c = byte(at);
    // The lead byte's top bits tell how many bytes follow; -1 marks a byte that cannot start a
    // character, such as a stray continuation byte.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A sequence cut off by the end of the text counts as broken too. Moving on by one byte keeps
    // the callers' loops advancing.
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
        ++at;
        return '?';
    }
    // The mask keeps the lead byte's payload: for C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6)
    // | 29 gives E9, the letter é.
    unsigned point = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) point = (point << 6) | (byte(at + static_cast<std::size_t>(k)) & 0x3F);
    at += static_cast<std::size_t>(extra) + 1;
    return point;
}

}  // namespace

SignText::~SignText() {
    if (m_buffer) glDeleteBuffers(1, &m_buffer);
    if (m_vertexArray) glDeleteVertexArrays(1, &m_vertexArray);
}

std::string SignText::Init() {
    // Built before any GL object is made, so a failure leaves m_vertexArray at 0, which Draw takes
    // as not ready.
    if (auto error = m_shader.Build(kVertex, kFragment); !error.empty()) return error;
    glGenVertexArrays(1, &m_vertexArray);
    glGenBuffers(1, &m_buffer);
    glBindVertexArray(m_vertexArray);
    // glVertexAttribPointer records the buffer bound at the time of the call, so this bind must
    // precede the three below. Draw refills the same buffer, which keeps the recorded layout
    // valid.
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return {};
}

void SignText::Draw(Engine& engine, const Mat4& viewProjection, Vec3 eye, float farClip) {
    const ImFont* font = SignFont();
    if (!font || !m_vertexArray) return;
    m_vertices.clear();
    for (const PlaceSign* sign : engine.ActiveScene().FindComponents<PlaceSign>()) {
        if (!sign->ActiveAndEnabled() || sign->Text.empty()) continue;
        // The line's width in the atlas's pixels, and the scale that fits it on the board.
        float width = 0;
        for (std::size_t at = 0; at < sign->Text.size();)
            if (const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(NextCodePoint(sign->Text, at))))
                width += g->AdvanceX;
        if (width <= 0) continue;
        // World units per atlas pixel, the tighter of the two limits. A 40 px font with a 200 px
        // line on a 4 x 1 board gives min(0.0155, 0.018) = 0.0155, so the line is 3.1 wide.
        float scale =
            std::min(sign->Height * kTextShareOfHeight / font->FontSize, sign->Width * kTextShareOfWidth / width);
        const SceneObject& board = sign->Owner();
        for (bool back : {false, true}) {
            // Legibility ends up as a factor on the text's alpha, so a sign fades before it is
            // skipped.
            float legible = sign->Legibility(eye, back);
            if (Vec3::Distance(eye, sign->FaceCenter(back)) > farClip) legible = 0;
            if (legible <= 0.01f) continue;
            // Read facing the face: its right is the reader's right.
            Vec3 normal = board.Forward() * (back ? -1.0f : 1.0f);
            Vec3 right = Vec3::Cross(Vec3::Up(), normal * -1.0f).Normalized();
            Vec3 up = Vec3::Cross(normal * -1.0f, right).Normalized();
            // The line's top left corner, half its size away from the face's centre. Glyph y grows
            // downwards, which is why corner subtracts along up.
            Vec3 origin =
                sign->FaceCenter(back) - right * (width * scale * 0.5f) + up * (font->FontSize * scale * 0.5f);
            Color c = sign->TextColor;
            float pen = 0;
            // Captures pen by reference, so each glyph is placed at the advance reached so far.
            auto corner = [&](float gx, float gy, float u, float v) {
                Vec3 p = origin + right * ((pen + gx) * scale) - up * (gy * scale);
                m_vertices.push_back({p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a * legible});
            };
            for (std::size_t at = 0; at < sign->Text.size();) {
                const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(NextCodePoint(sign->Text, at)));
                // Adds no advance, just as in the measuring loop; otherwise the line would sit off
                // centre.
                if (!g) continue;
                // A blank glyph such as a space makes no triangles but still moves the pen.
                if (g->Visible) {
                    corner(g->X0, g->Y0, g->U0, g->V0);
                    corner(g->X1, g->Y0, g->U1, g->V0);
                    corner(g->X1, g->Y1, g->U1, g->V1);
                    corner(g->X0, g->Y0, g->U0, g->V0);
                    corner(g->X1, g->Y1, g->U1, g->V1);
                    corner(g->X0, g->Y1, g->U0, g->V1);
                }
                pen += g->AdvanceX;
            }
        }
    }
    // Leaves before any GL state is touched.
    if (m_vertices.empty()) return;

    m_shader.Use();
    glUniformMatrix4fv(m_shader.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glUniform1i(m_shader.Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    auto texture = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(ImGui::GetIO().Fonts->TexID));
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Text is tested against the scene's depth but leaves none behind, so the transparent parts of
    // its quads cannot hide what is drawn later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    // Blending, depth writes and the depth function go back to GL's defaults; depth testing stays
    // on and culling off for whatever draws next.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace carlot
