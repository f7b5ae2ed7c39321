#include "app/gameplay/GamePlayBuilder.h"
#include "platform/minimap/PlaceSign.h"

namespace carlot {

// The names of the places, on signs the player reads from the street and on the minimap. A sign with a "board"
// colour is a board of its own on two posts, read from both sides; one without is written on the face of a
// building's sign board that city.json already places, facing the way "yaw" gives.
void GamePlayBuilder::BuildSigns(const JsonValue& signs) {
    SceneObject& root = Make("Signs", m_city);
    auto posts = Paint({0.45f, 0.47f, 0.5f, 1});
    int k = 0;
    for (const auto& sign : ListOf(signs)) {
        std::string text = sign["text"].Text();
        if (text.empty()) {
            sign.Problem("has no text; the sign is left out");
            continue;
        }
        Pose pose = PoseOf(sign);
        SceneObject& object = Make("Sign" + std::to_string(k++), &root, pose);
        auto& place = object.Add<PlaceSign>();
        place.Text = text;
        // "size": [width, height] of the board, in metres.
        const JsonValue extent = sign["size"];
        Vec3 size{extent[0].Float(5), extent[1].Float(1), 0};
        place.Width = size.x;
        place.Height = size.y;
        place.TextColor = ColorOf(sign["textColor"], {1, 1, 1, 1});
        place.OnMinimap = sign["map"].Bool(true);
        if (!sign["board"].Exists()) continue;

        constexpr float kBoardThickness = 0.12f;
        constexpr float kPost = 0.14f;
        place.Thickness = kBoardThickness;
        place.BothSides = true;
        Mesh(object, MeshRenderer::Kind::Box, {size.x, size.y, kBoardThickness}, Paint(ColorOf(sign["board"])));
        float bottom = pose.position.y - size.y * 0.5f;
        if (bottom <= 0.05f) continue;
        for (float side : {-1.0f, 1.0f}) {
            SceneObject& post = Make("Post", &object);
            post.SetLocalPosition({side * (size.x * 0.5f - 0.25f), -size.y * 0.5f - bottom * 0.5f, 0});
            Vec3 postSize{kPost, bottom, kPost};
            Mesh(post, MeshRenderer::Kind::Box, postSize, posts);
            Solid(post, postSize);
        }
    }
}

}  // namespace carlot
