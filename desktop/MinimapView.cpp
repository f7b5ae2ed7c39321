#include "desktop/MinimapView.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "desktop/Gl.h"
#include "desktop/MinimapLabels.h"
#include "desktop/SceneRenderer.h"
#include "platform/core/Engine.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/minimap/PlaceSign.h"
#include "platform/minimap/RoadGraph.h"
#include "platform/minimap/RouteLine.h"
#include "platform/ui/UiElement.h"

namespace carlot {

namespace {

constexpr Color kMapGround{0.2f, 0.24f, 0.2f, 1};
constexpr int kMaxTextureSide = 1024;

ImU32 ToImColor(Color c) {
    // Clamped first, so a value out of range cannot spill into another channel of the packed
    // colour; 0.5 gives 127.5, rounded to 128.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Used for a minimap whose owner has no UiElement to give a rectangle; OnScreen lets such a
// minimap through as well.
constexpr ScreenRect kCornerRect{1040, 20, 220, 220};

bool OnScreen(const MinimapRenderer& minimap) {
    const auto* element = minimap.Owner().Get<UiElement>();
    return minimap.ActiveAndEnabled() && (!element || element->Enabled());
}

}  // namespace

ScreenRect MinimapView::RectOf(const MinimapRenderer& minimap) {
    const auto* element = minimap.Owner().Get<UiElement>();
    return element ? element->Rect : kCornerRect;
}

MinimapView::~MinimapView() {
    for (auto& [key, target] : m_targets) Release(target);
}

// Resetting the target to zeros makes a second call harmless and lets TargetFor fill it afresh.
void MinimapView::Release(Target& target) {
    if (target.Framebuffer) glDeleteFramebuffers(1, &target.Framebuffer);
    if (target.Texture) glDeleteTextures(1, &target.Texture);
    if (target.Depth) glDeleteRenderbuffers(1, &target.Depth);
    target = {};
}

// A minimap seen for the first time gets an empty target from the map lookup; a change of size
// frees the old objects and makes new ones. A rebuild leaves framebuffer 0 bound, so the caller
// binds the target itself.
MinimapView::Target& MinimapView::TargetFor(const MinimapRenderer& minimap, int width, int height) {
    Target& t = m_targets[&minimap];
    if (t.Framebuffer && t.Width == width && t.Height == height) return t;
    Release(t);
    t.Width = width;
    t.Height = height;
    glGenTextures(1, &t.Texture);
    glBindTexture(GL_TEXTURE_2D, t.Texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with only level 0 filled, the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &t.Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.Texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.Depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return t;
}

void MinimapView::Render(Engine& engine, SceneRenderer& renderer, float hudScale, float pixelsPerPoint) {
    // Cleared for all targets first, so a minimap skipped below does not show its picture from an
    // earlier frame.
    for (auto& [key, target] : m_targets) target.Drawn = false;
    auto minimaps = engine.ActiveScene().FindComponents<MinimapRenderer>();
    // Textures of minimaps gone with their scene are given back.
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        // The stored key is only compared as an address and not followed, since its minimap may be
        // gone already.
        bool live = std::find(minimaps.begin(), minimaps.end(), it->first) != minimaps.end();
        if (!live) {
            Release(it->second);
            it = m_targets.erase(it);
        } else {
            ++it;
        }
    }
    for (MinimapRenderer* minimap : minimaps) {
        if (!OnScreen(*minimap)) continue;
        const MinimapCamera* camera = minimap->View();
        if (!camera) continue;
        ScreenRect rect = RectOf(*minimap);
        // The size is in framebuffer pixels: 220 wide at a HUD scale of 1 and 2 pixels per point
        // gives 440. The lower limit keeps a collapsed rectangle from asking for an empty texture.
        int w = std::clamp(static_cast<int>(rect.width * hudScale * pixelsPerPoint), 16, kMaxTextureSide);
        int h = std::clamp(static_cast<int>(rect.height * hudScale * pixelsPerPoint), 16, kMaxTextureSide);
        Target& target = TargetFor(*minimap, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer);
        // A square view of the camera's ViewSize, stretched to the rectangle's longer side.
        renderer.DrawTopDown(*camera, w, h, kMapGround);
        target.Drawn = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void MinimapView::Paint(ImDrawList& list, Engine& engine, MinimapRenderer& minimap, float x0, float y0, float x1,
                        float y1) {
    auto it = m_targets.find(&minimap);
    const MinimapCamera* camera = minimap.View();
    if (!camera || it == m_targets.end() || !it->second.Drawn) {
        list.AddRectFilled({x0, y0}, {x1, y1}, IM_COL32(20, 24, 20, 220));  // no camera shown: a blank map
        return;
    }
    auto texture = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(it->second.Texture));
    list.AddImage(texture, {x0, y0}, {x1, y1}, {0, 1}, {1, 0});

    SceneRenderer::TopDownFrame frame = SceneRenderer::FrameOf(*camera);
    float w = x1 - x0, h = y1 - y0;
    auto toMap = [&](Vec3 world) {
        Vec3 d = world - frame.Center;
        return ImVec2{x0 + (Vec3::Dot(d, frame.Right) / frame.Size + 0.5f) * w,
                      y0 + (0.5f - Vec3::Dot(d, frame.Up) / frame.Size) * h};
    };
    float pixelsPerMetre = w / frame.Size;

    Scene& scene = engine.ActiveScene();
    if (const RoadGraph* roads = scene.FindComponent<RoadGraph>()) {
        const auto& points = roads->Waypoints();
        for (const auto& road : roads->Roads()) {
            if (road.From < 0 || road.To < 0 || road.From >= static_cast<int>(points.size()) ||
                road.To >= static_cast<int>(points.size()))
                continue;
            list.AddLine(toMap(points[road.From]), toMap(points[road.To]), IM_COL32(150, 150, 150, 200),
                         std::max(2.0f, 6 * pixelsPerMetre));
        }
    }
    for (const RouteLine* route : scene.FindComponents<RouteLine>()) {
        if (!route->ActiveAndEnabled() || !route->IsShown()) continue;
        const auto& points = route->Points();
        std::vector<ImVec2> onMap;
        for (const Vec3& p : points) onMap.push_back(toMap(p));
        if (onMap.size() >= 2)
            list.AddPolyline(onMap.data(), static_cast<int>(onMap.size()), ToImColor(route->LineColor), 0,
                             std::max(2.0f, route->LineWidth * pixelsPerMetre));
    }
    std::vector<ScreenRect> icons;  ///< and the names written so far
    for (const MinimapItem* item : scene.FindComponents<MinimapItem>()) {
        if (!item->Shown()) continue;
        const SceneObject& owner = item->Owner();
        Vec3 f = owner.Forward();
        ImVec2 at = toMap(owner.Position());
        float r = std::max(4.0f, item->IconSize * pixelsPerMetre * 0.5f);
        DrawIcon(list, *item, at, r, Vec3::Dot(f, frame.Right), -Vec3::Dot(f, frame.Up));
        icons.push_back({at.x - r, at.y - r, 2 * r, 2 * r});
    }
    // The places' names where they stand, each beside the icons (below the one it would cover), so both read; a name
    // whose place is off the map is left out.
    float labelSize = std::clamp(w / 15, 11.0f, 18.0f);
    ImFont* font = ImGui::GetFont();
    for (const PlaceSign* sign : scene.FindComponents<PlaceSign>()) {
        if (!sign->ActiveAndEnabled() || !sign->OnMinimap || sign->Text.empty()) continue;
        ImVec2 at = toMap(sign->Owner().Position());
        if (at.x < x0 || at.x > x1 || at.y < y0 || at.y > y1) continue;
        const char* text = sign->Text.c_str();
        ImVec2 size = font->CalcTextSizeA(labelSize, 1e6f, 0, text);
        ScreenRect box =
            MinimapLabels::Place({at.x - size.x * 0.5f - 3, at.y - size.y * 0.5f - 1, size.x + 6, size.y + 2}, icons);
        list.AddRectFilled({box.x, box.y}, {box.x + box.width, box.y + box.height}, IM_COL32(10, 14, 24, 170), 3);
        list.AddText(font, labelSize, {box.x + 3, box.y + 1}, IM_COL32(255, 255, 255, 235), text);
        // Two places side by side across a road: the second name goes under the first, not over it.
        icons.push_back(box);
    }
}

void MinimapView::DrawIcon(ImDrawList& list, const MinimapItem& item, ImVec2 at, float r, float fx, float fy) {
    ImU32 color = ToImColor(item.IconColor);
    constexpr ImU32 kOutline = IM_COL32(0, 0, 0, 200), kWhite = IM_COL32(255, 255, 255, 240);
    // The icon's heading on the map, for the shapes that show one.
    float len = std::sqrt(fx * fx + fy * fy);
    if (len < 1e-4f) fx = 0, fy = -1, len = 1;
    fx /= len, fy /= len;
    ImVec2 ahead{at.x + fx * r, at.y + fy * r};
    ImVec2 side{-fy * r * 0.7f, fx * r * 0.7f};
    auto carShape = [&](ImU32 outline, float thickness) {
        ImVec2 back{at.x - fx * r, at.y - fy * r};
        ImVec2 quad[4] = {{ahead.x + side.x * 0.7f, ahead.y + side.y * 0.7f},
                          {ahead.x - side.x * 0.7f, ahead.y - side.y * 0.7f},
                          {back.x - side.x * 0.7f, back.y - side.y * 0.7f},
                          {back.x + side.x * 0.7f, back.y + side.y * 0.7f}};
        list.AddConvexPolyFilled(quad, 4, color);
        list.AddPolyline(quad, 4, outline, ImDrawFlags_Closed, thickness);
    };
    switch (item.Icon) {
        case MinimapItem::Kind::Dot:
            list.AddCircleFilled(at, r, color);
            break;
        case MinimapItem::Kind::Person:
            list.AddCircleFilled(at, r, color);
            list.AddCircle(at, r, kOutline, 0, 1.5f);
            break;
        case MinimapItem::Kind::Arrow:
            list.AddTriangleFilled(ahead, {at.x - fx * r * 0.6f + side.x, at.y - fy * r * 0.6f + side.y},
                                   {at.x - fx * r * 0.6f - side.x, at.y - fy * r * 0.6f - side.y}, color);
            break;
        case MinimapItem::Kind::Car:
            carShape(kOutline, 1.5f);
            break;
        case MinimapItem::Kind::OwnedCar:
            // The player's own: a car in a white outline, with a white dot on its roof.
            carShape(kWhite, 2);
            list.AddCircleFilled(at, std::max(1.5f, r * 0.22f), kWhite);
            break;
        case MinimapItem::Kind::Flag:
            list.AddLine({at.x, at.y}, {at.x, at.y - 2 * r}, IM_COL32(240, 240, 240, 255), 2);
            list.AddTriangleFilled({at.x, at.y - 2 * r}, {at.x + 1.4f * r, at.y - 1.6f * r}, {at.x, at.y - 1.2f * r},
                                   color);
            break;
        case MinimapItem::Kind::BusStop: {
            // A bus seen from the side: its body, a band of windows and two wheels.
            ImVec2 min{at.x - r, at.y - r * 0.7f}, max{at.x + r, at.y + r * 0.55f};
            list.AddRectFilled(min, max, color, r * 0.25f);
            list.AddRect(min, max, kWhite, r * 0.25f, 0, 1.5f);
            list.AddRectFilled({min.x + r * 0.25f, min.y + r * 0.25f}, {max.x - r * 0.25f, min.y + r * 0.7f}, kWhite);
            for (float x : {-0.5f, 0.5f})
                list.AddCircleFilled({at.x + x * r, max.y}, std::max(1.5f, r * 0.28f), IM_COL32(20, 20, 25, 255));
            break;
        }
        case MinimapItem::Kind::Door: {
            // A house with its door.
            ImVec2 wallTop{at.x - r * 0.8f, at.y - r * 0.1f}, wallBottom{at.x + r * 0.8f, at.y + r * 0.9f};
            list.AddTriangleFilled({at.x, at.y - r}, {at.x + r, at.y - r * 0.05f}, {at.x - r, at.y - r * 0.05f}, color);
            list.AddRectFilled(wallTop, wallBottom, color);
            list.AddTriangle({at.x, at.y - r}, {at.x + r, at.y - r * 0.05f}, {at.x - r, at.y - r * 0.05f}, kWhite,
                             1.5f);
            list.AddRect(wallTop, wallBottom, kWhite, 0, 0, 1.5f);
            list.AddRectFilled({at.x - r * 0.25f, at.y + r * 0.25f}, {at.x + r * 0.25f, wallBottom.y},
                               IM_COL32(60, 30, 10, 255));
            break;
        }
        case MinimapItem::Kind::WorkBay: {
            // A disc with the letter of its trade.
            list.AddCircleFilled(at, r, color);
            list.AddCircle(at, r, kWhite, 0, 1.5f);
            if (!item.Label.empty()) {
                ImFont* font = ImGui::GetFont();
                float size = r * 1.4f;
                ImVec2 text = font->CalcTextSizeA(size, 1e6f, 0, item.Label.c_str());
                list.AddText(font, size, {at.x - text.x * 0.5f, at.y - text.y * 0.5f}, IM_COL32(15, 15, 20, 255),
                             item.Label.c_str());
            }
            break;
        }
    }
}

}  // namespace carlot
