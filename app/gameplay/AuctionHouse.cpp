#include "app/gameplay/GamePlayBuilder.h"
#include "auction/AuctionManager.h"

namespace carlot {

// The auction house: the entrance zone, the four places backstage where the lots wait behind their doors, the stage
// line they drive out to, the display cars, the bidding audience, the auction camera at the bidders' seat and where
// the player stands when the auction is over. The walls, the stage and its wall of doors and the sign are buildings
// of city.json.
void GamePlayBuilder::BuildAuction(const JsonValue& auction) {
    AuctionManager& house = *m_auction;
    SceneObject& root = Make("AuctionHouse", m_city);
    ZoneObject("AuctionEntrance", &root, auction["entrance"], "Auction");
    SceneObject& stage = Make("Stage", &root);
    house.StageLocalX = auction["stageX"].Float(0);
    const std::vector<JsonValue> waiting = ListOf(auction["backstage"]);
    int k = 0;
    for (const auto& spot : waiting)
        house.CarPos.push_back(
            Named(Make("CarPos" + std::to_string(k++), &stage, PoseOf(spot, kRideHeight))).SelfRef());
    Vec3 doorSize = Vec3Of(auction["doorSize"], {0.3f, 5, 6});
    auto doorPaint = Paint({0.3f, 0.15f, 0.12f, 1});
    k = 0;
    for (const auto& at : ListOf(auction["doors"])) {
        SceneObject& door = Named(Make("AuctionDoor" + std::to_string(k++), &stage, RequiredVec3(at)));
        Mesh(door, MeshRenderer::Kind::Box, doorSize, doorPaint);
        house.AuctionDoors.push_back(door.SelfRef());
    }
    // Until the auction starts, a car of the house's own stands on the stage in front of each door.
    SceneObject& preset = Named(Make("AucitonCarsPreset", &root));
    k = 0;
    for (const auto& place : house.CarPos) {
        Vec3 front = place->Position();
        front.x = house.StageLocalX;
        SceneObject& shown = Make("DisplayCar" + std::to_string(k), &preset, front, place->Rotation());
        constexpr std::string_view kShownKinds[] = {"saloon", "sports", "estate", "hatchback"};
        CarBody(shown, CarShape::Of(kShownKinds[static_cast<std::size_t>(k) % std::size(kShownKinds)]),
                Paint({0.3f + 0.15f * static_cast<float>(k), 0.3f, 0.5f, 1}));
        ++k;
    }
    house.AucitonCarsPreset = preset.SelfRef();
    SceneObject& audience = Named(Make("AuctionAudoance", &root));
    Quat facing = Quat::Euler(0, auction["audienceYaw"].Float(180), 0);
    k = 0;
    for (const auto& at : ListOf(auction["audience"])) {
        SceneObject& person = Make("Bidder" + std::to_string(k), &audience, RequiredVec3(at), facing);
        Person(person, {0.3f + 0.07f * static_cast<float>(k % 6), 0.35f, 0.55f - 0.05f * static_cast<float>(k % 5), 1},
               "");
        ++k;
    }
    audience.SetActive(false);
    house.AuctionAudoance = audience.SelfRef();
    house.AuctionCam = Named(CameraObject("AuctionCam", &root, PoseOf(auction["camera"]), false)).SelfRef();
    house.CarBoughtPlayerPos = Named(Make("CarBoughtPlayerPos", &root, PoseOf(auction["playerAfter"]))).SelfRef();
    for (const auto& name : ListOf(auction["bidders"]))
        if (std::string bidder = name.Text(); !bidder.empty()) house.NpcNames.push_back(bidder);
}

}  // namespace carlot
