#include "tests/economy/EconomyFixture.h"

#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"

namespace carlot::testing {

// The callback holds this, so the world must stay at one address while its engine lives. Both
// names share Build, so Home has the same HUD and wallet as GamePlay.
EconomyWorld::EconomyWorld(EngineOptions options) : engine(options) {
    for (const char* name : {"GamePlay", "Home"}) engine.RegisterScene(name, [this](Scene& s) { Build(s); });
}

void EconomyWorld::Start(std::string_view scene) {
    engine.LoadSceneNow(scene);
    engine.Frame(1.0f / 60);
}

void EconomyWorld::Reload() {
    engine.LoadScene(engine.ActiveScene().Name());
    engine.Frame(1.0f / 60);  // the load happens at the end of this frame
    engine.Frame(1.0f / 60);  // the new scene's first frame
}

// An unknown id throws instead of giving null. The car belongs to the scene active now: look it up
// again after Reload, since Build makes new objects.
CarEntity& EconomyWorld::Car(std::string_view id) {
    for (CarEntity* car : engine.ActiveScene().FindComponents<CarEntity>(true))
        if (car->CarID == id) return *car;
    throw std::runtime_error("no car " + std::string(id) + " in the fixture");
}

// Car runs first, so an unknown id throws before anything is stored. The price goes into the
// inventory record and no line here deducts it from the wallet. Repeating an id raises TotalCars
// again.
void EconomyWorld::Own(std::string_view id, float pricePaid) {
    CarEntity& car = Car(id);
    Store().SetInt(car.CarID, 2);
    Game().HighlightedCar = car.Owner().SelfRef();
    Inventory().AddCar(car.CarID, car.carName, car.carModel, car.carYear, pricePaid);
    ++Inventory().TotalCars;
}

std::vector<std::string> EconomyWorld::TakeErrors() {
    std::vector<std::string> errors;
    // Taking the lines empties the capture, so lines of other levels are dropped here too.
    for (auto& line : engine.Logger().TakeCaptured())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    return errors;
}

void EconomyWorld::Build(Scene& s) {
    SceneObject& hudObject = s.Create("HUD");
    auto& hud = hudObject.Add<UI_Manager>();
    auto panel = [&](const char* name) {
        SceneObject& o = s.Create(name, &hudObject);
        return o.SelfRef();
    };
    auto text = [&](const char* name) { return s.Create(name, &hudObject).Add<UiText>().SelfAs<UiText>(); };
    auto button = [&](const char* name) { return s.Create(name, &hudObject).Add<UiButton>().SelfAs<UiButton>(); };
    hud.purchaseUI = panel("purchaseUI");
    hud.BarginPanel = panel("BarginPanel");
    hud.BuyBarginPanel = panel("BuyBarginPanel");
    hud.SaleBarginPanel = panel("SaleBarginPanel");
    hud.ExceededAllowedPrice = panel("ExceededAllowedPrice");
    hud.ExceededAllowedPrice->SetActive(false);
    hud.Balance = text("Balance");
    hud.CarName = text("CarName");
    hud.CarModel = text("CarModel");
    hud.CarYear = text("CarYear");
    hud.CarPrice = text("CarPrice");
    hud.ComputerScreenTextBWEdit = text("ComputerScreenTextBWEdit");
    hud.purchaseButton = button("purchaseButton");
    hud.SaleButton = button("SaleButton");
    hud.TestDriveBtn = button("TestDriveBtn");
    hud.GoToOfficeBtn = button("GoToOfficeBtn");
    hud.BarginBtn = button("BarginBtn");
    hud.NotEnoughCashPanel = panel("NotEnoughCashPanel");
    hud.NotEnoughCashPanel->SetActive(false);
    hud.SetDestinationAfterCarPurchase = panel("SetDestinationAfterCarPurchase");
    hud.SetDestinationAfterCarPurchase->SetActive(false);
    hud.ChatBtn = button("ChatBtn");
    // The chat dialog: its first child holds what only a seller offers, then a headline and four rows a side.
    hud.CommunicationPanel = panel("CommunicationPanel");
    s.Create("SellerControls", hud.CommunicationPanel.Get());
    hud.CommunicationPanel->SetActive(false);
    hud.CarPriceInCommunication = text("CarPriceInCommunication");
    for (int row = 0; row < 4; ++row) {
        hud.userTextBox.push_back(text(("UserLine" + std::to_string(row)).c_str()));
        hud.sellerTextBox.push_back(text(("OtherLine" + std::to_string(row)).c_str()));
    }
    hud.Panels = {hud.purchaseUI, hud.BarginPanel, hud.CommunicationPanel, hud.NotEnoughCashPanel,
                  hud.SetDestinationAfterCarPurchase};

    SceneObject& gameObject = s.Create("GameManager");
    gameObject.SetActive(false);
    auto& game = gameObject.Add<GameManager>();
    GameManager::Instance = game.SelfAs<GameManager>();
    SceneObject& parking = s.Create("Parking");
    for (int k = 0; k < slots; ++k) {
        SceneObject& slot = s.Create("Slot" + std::to_string(k), &parking);
        slot.SetPose(Vec3{100.0f + 5.0f * static_cast<float>(k), 0, -20}, Quat::Euler(0, 90, 0));
        game.BoughtCarPos.push_back(slot.SelfRef());
    }
    if (!careerPlan.empty()) {
        auto& career = s.Create("Career").Add<Career>();
        career.Plan = CareerPlan::Parse(careerPlan, "career.json", s.GetEngine().Logger());
        career.LotSlots = game.BoughtCarPos;
        career.RankText = text("RankText");
        career.NextGoalText = text("NextGoalText");
        career.GoalNotice = panel("GoalNotice");
        career.GoalNotice->SetActive(false);
        career.GoalNoticeText = text("GoalNoticeText");
    }

    auto& wallet = s.Create("Wallet").Add<PlayerWallet>();
    wallet.Balance = startingBalance;
    wallet.IsTestCurrency = testCurrency;
    auto& inventory = s.Create("Inventory").Add<CarInventory>();

    SceneObject& walker = s.Create("Walker");
    walker.Tag = "Player";
    game.FPS_Character = walker.SelfRef();
    SceneObject& checkPoint = s.Create("OfficeCheckPoint");
    checkPoint.SetActive(false);
    game.OfficeCheckPoint = checkPoint.SelfRef();

    float x = 0;
    for (const FixtureCar& c : cars) {
        SceneObject& object = s.Create(c.id + " object");
        object.Tag = "Cars";
        object.SetPosition(Vec3{x, 0, 10});
        x += 4;
        auto& car = object.Add<CarEntity>();
        car.CarID = c.id;
        car.carName = c.name;
        car.carModel = c.model;
        car.carYear = c.year;
        car.carPrice = c.price;
        car.Damaged = c.damaged;
        car.DirtyCar = c.dirty;
        s.Create("Seller", &object).Tag = "Seller";
        s.Create("Dirt", &object).SetActive(false);
        s.Create("Damage", &object).SetActive(false);
        inventory.AllCars.push_back(object.SelfRef());
    }
}

}  // namespace carlot::testing
