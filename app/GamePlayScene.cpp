/*
 * Builds the play scene through a builder that lasts only for the call, using the given content
 * folder or the built-in one.
 */
#include "app/GamePlayScene.h"

#include "app/gameplay/GamePlayBuilder.h"

namespace carlot {

void BuildGamePlayFrom(Scene& scene, const std::filesystem::path& assetsDir) {
    GamePlayBuilder(scene, assetsDir).Build();
}

void BuildGamePlay(Scene& scene) {
    BuildGamePlayFrom(scene, CARLOT_ASSETS_DIR);
}

}  // namespace carlot
