#include "app/GamePlayScene.h"

#include "app/GameAssets.h"
#include "app/gameplay/GamePlayBuilder.h"

namespace carlot {

void BuildGamePlayFrom(Scene& scene, const std::filesystem::path& assetsDir) {
    GamePlayBuilder(scene, assetsDir).Build();
}

void BuildGamePlay(Scene& scene) {
    BuildGamePlayFrom(scene, GameAssets::Folder());
}

}  // namespace carlot
