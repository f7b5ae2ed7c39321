#include "app/ReplayDigest.h"

#include <charconv>

#include "economy/CarInventory.h"
#include "economy/PlayerWallet.h"
#include "platform/core/Engine.h"
#include "platform/store/Digest.h"
#include "platform/store/PreferencesStore.h"
#include "world/GameManager.h"
#include "world/Locations.h"

namespace carlot {

namespace {

// The shortest text that reads back as the same float: the digest sees every bit of it.
std::string Exact(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace

ReplayDigest ReplayDigest::Of(Engine& engine) {
    Digest digest;
    PreferencesStore& store = engine.Prefs();
    for (const std::string& key : store.Keys()) {
        digest.Add(key).Add("=");
        switch (store.KindOf(key)) {
            case PreferencesStore::Kind::Int:
                digest.Add(std::int64_t{store.GetInt(key)});
                break;
            case PreferencesStore::Kind::Float:
                digest.Add(Exact(store.GetFloat(key))).Add(";");
                break;
            case PreferencesStore::Kind::Text:
                digest.Add(static_cast<std::int64_t>(store.GetString(key).size())).Add(store.GetString(key));
                break;
            case PreferencesStore::Kind::None:
                break;
        }
    }

    std::string state = "scene " + engine.ActiveScene().Name();
    if (const PlayerWallet* wallet = PlayerWallet::Instance.Get()) state += "; cash " + Exact(wallet->Balance);
    if (const auto* place = Locations::Of(GameManager::location)) state += "; location " + std::string(place->name);
    if (const CarInventory* inventory = CarInventory::Instance.Get()) {
        state += "; cars:";
        if (inventory->carList.empty()) state += " none";
        for (const auto& car : inventory->carList) {
            state += " " + car.id;
            if (const SceneObject* object = car.CarTemplate.Get()) {
                const Vec3 at = object->Position();
                state += " at " + Exact(at.x) + " " + Exact(at.y) + " " + Exact(at.z);
            }
            state += ",";
        }
        if (state.back() == ',') state.pop_back();
    }
    digest.Add(state);
    return {digest.Text(), state};
}

}  // namespace carlot
