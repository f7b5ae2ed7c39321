// The owned-car list as a hostile or unlucky player may leave it in the store: any text at all under "CarList",
// with two cars of the world marked owned by their keys. Whatever the text:
//   - nothing is lost: a text the game cannot read is kept aside exactly, and every car marked owned is listed
//     again; from a list it can read, every record with a usable id is loaded, each id once;
//   - what is loaded is sound: unique ids, the count beside the list, every price an amount from 0 to 10,000,000;
//   - what is written reads back equal: the list saved from what was loaded loads again without a fault, record for
//     record, member for member.

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "economy/CarCatalogue.h"
#include "platform/store/Json.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/fuzz/FuzzCheck.h"

namespace carlot::fuzz {
namespace {

const char* const kMarkedOwned[] = {"Car01", "Car03"};

bool SameCar(const CarInventory::Car& a, const CarInventory::Car& b) {
    return a.id == b.id && a.name == b.name && a.model == b.model && a.year == b.year &&
           std::memcmp(&a.price, &b.price, sizeof a.price) == 0;
}

bool Listed(const std::vector<CarInventory::Car>& cars, std::string_view id) {
    for (const auto& car : cars)
        if (car.id == id) return true;
    return false;
}

void CheckSound(const CarInventory& inventory) {
    std::set<std::string> ids;
    for (const auto& car : inventory.carList) {
        Check(!car.id.empty(), "a loaded car has an id");
        Check(ids.insert(car.id).second, "each id is loaded once");
        Check(std::isfinite(car.price) && car.price >= 0 && car.price <= CarCatalogue::kHighestPrice,
              "every loaded price is an amount from 0 to 10,000,000");
    }
    Check(inventory.TotalCars == static_cast<int>(inventory.carList.size()), "TotalCars counts the list");
}

void CheckNothingLost(testing::EconomyWorld& world, std::string_view text) {
    PreferencesStore& store = world.Store();
    const auto& cars = world.Inventory().carList;
    if (store.HasKey("CarList.unreadable")) {
        Check(store.GetString("CarList.unreadable") == text, "an unreadable list is kept aside exactly");
        for (const char* id : kMarkedOwned) Check(Listed(cars, id), "a car marked owned is listed again");
        return;
    }
    JsonDocument document = JsonDocument::Parse(text, "CarList");
    Check(document.Ok() && document.Root().IsObject() && document.Root()["list"].IsList(),
          "only a list the game can read is taken without being kept aside");
    for (const JsonValue& record : document.Root()["list"].Elements()) {
        JsonValue id = record["id"];
        if (record.IsObject() && id.IsText() && !id.Text().empty())
            Check(Listed(cars, id.Text()), "every record with a usable id is loaded");
    }
}

void CheckReadsBackEqual(testing::EconomyWorld& world) {
    const std::vector<CarInventory::Car> before = world.Inventory().carList;
    world.Inventory().SaveCars();
    world.TakeErrors();
    world.Reload();
    for (const auto& line : world.TakeErrors())
        if (line.starts_with("CarList")) Failed("a list the game wrote reads back with a fault: " + line);
    const auto& after = world.Inventory().carList;
    Check(after.size() == before.size(), "a list the game wrote reads back whole");
    for (std::size_t k = 0; k < before.size(); ++k) Check(SameCar(before[k], after[k]), "each car reads back equal");
}

}  // namespace
}  // namespace carlot::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carlot;
    fuzz::RegisterTypesOnce();
    const std::string_view text = fuzz::TextOf(data, size);
    testing::EconomyWorld world;
    for (const char* id : fuzz::kMarkedOwned) world.Store().SetInt(id, CarInventory::kOwned);
    world.Store().SetString("CarList", text);
    world.Start();
    fuzz::CheckNothingLost(world, text);
    fuzz::CheckSound(world.Inventory());
    fuzz::CheckReadsBackEqual(world);
    return 0;
}
