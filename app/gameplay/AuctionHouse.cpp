#include "app/gameplay/GamePlayBuilder.h"

namespace carlot {

// The auction house: the entrance zone, the stage with its four car spots and the doors the lots come through, the
// display cars, the bidding audience, the auction camera and where the player stands after winning a lot. The
// auction reaches these by name; the walls, stage and sign are buildings of city.json.
void GamePlayBuilder::BuildAuction(const JsonValue& auction) {
    SceneObject& root = Make("AuctionHouse", m_city);
    ZoneObject("AuctionEntrance", &root, auction["entrance"], "Auction");
    SceneObject& stage = Make("Stage", &root);
    const std::vector<JsonValue> stageSpots = ListOf(auction["stage"]);
    int k = 0;
    for (const auto& spot : stageSpots) Named(Make("CarPos" + std::to_string(k++), &stage, PoseOf(spot, kRideHeight)));
    Vec3 doorSize = Vec3Of(auction["doorSize"], {8, 5, 0.3f});
    auto doorPaint = Paint({0.3f, 0.15f, 0.12f, 1});
    k = 0;
    for (const auto& at : ListOf(auction["doors"])) {
        SceneObject& door = Named(Make("AuctionDoor" + std::to_string(k++), &stage, RequiredVec3(at)));
        Mesh(door, MeshRenderer::Kind::Box, doorSize, doorPaint);
    }
    SceneObject& preset = Named(Make("AucitonCarsPreset", &root));
    k = 0;
    for (const auto& spot : stageSpots) {
        SceneObject& shown = Make("DisplayCar" + std::to_string(k), &preset, PoseOf(spot, kRideHeight));
        Mesh(shown, MeshRenderer::Kind::CarBody, kCarBody,
             Paint({0.3f + 0.15f * static_cast<float>(k), 0.3f, 0.5f, 1}));
        ++k;
    }
    SceneObject& audience = Named(Make("AuctionAudoance", &root));
    k = 0;
    for (const auto& at : ListOf(auction["audience"])) {
        SceneObject& person = Make("Bidder" + std::to_string(k), &audience, RequiredVec3(at), Quat::Euler(0, 180, 0));
        Person(person, {0.3f + 0.07f * static_cast<float>(k % 6), 0.35f, 0.55f - 0.05f * static_cast<float>(k % 5), 1},
               "");
        ++k;
    }
    audience.SetActive(false);
    Named(CameraObject("AuctionCam", &root, PoseOf(auction["camera"]), false));
    Named(Make("CarBoughtPlayerPos", &root, PoseOf(auction["playerAfter"])));
}

}  // namespace carlot
