#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>

#include "economy/Books.h"
#include "economy/Loan.h"
#include "platform/core/AmountText.h"
#include "platform/core/Scene.h"
#include "platform/minimap/RouteLine.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/world/PlaySceneFixture.h"

namespace carlot::testing {

namespace {

namespace fs = std::filesystem;

// Calls the contact handler directly, so no frame has to run. The card this shows decides which
// car the next purchase or sale is about.
void WalkUpTo(EconomyWorld& world, std::string_view id) {
    world.Car(id).OnContactBegin(world.Walker());
}

// What the store holds, key by key, as the console prints it.
using StoreContents = std::map<std::string, std::string>;

// Takes a snapshot by value that can be compared after a trade. Each value carries its kind, so an
// int 0 and a float 0 count as different contents.
StoreContents Contents(PreferencesStore& store) {
    StoreContents contents;
    for (const auto& key : store.Keys()) {
        switch (store.KindOf(key)) {
            case PreferencesStore::Kind::Int:
                contents[key] = "int " + std::to_string(store.GetInt(key));
                break;
            case PreferencesStore::Kind::Float:
                contents[key] = "float " + AmountText(store.GetFloat(key));
                break;
            case PreferencesStore::Kind::Text:
                contents[key] = "text " + store.GetString(key);
                break;
            case PreferencesStore::Kind::None:
                break;
        }
    }
    return contents;
}

}  // namespace

TEST(Trade, ABalanceEqualToThePriceBuysTheCarAndLeavesNothing) {
    EconomyWorld world;
    world.startingBalance = 2000;
    world.Start();
    WalkUpTo(world, "Car01");  // asking 2000
    UI_Manager& hud = world.Hud();
    SceneObject& car = world.Car("Car01").Owner();
    world.Inventory().TryToPurchaseCar();

    EXPECT_EQ(world.Wallet().Balance, 0.0f);
    EXPECT_EQ(world.Store().GetFloat("PlayerBalance", -1), 0.0f);
    EXPECT_EQ(world.Store().GetInt("Car01"), 2);
    ASSERT_EQ(world.Inventory().carList.size(), 1u);
    EXPECT_EQ(world.Inventory().carList[0].price, 2000.0f) << "the price paid is its first listing price";
    EXPECT_EQ(world.Inventory().carList[0].CarTemplate.Get(), &car);
    EXPECT_NE(world.Store().GetString("CarList").find(R"("id":"Car01")"), std::string::npos);
    EXPECT_EQ(world.Inventory().TotalCars, 1);

    EXPECT_FALSE(On(hud.purchaseUI));
    EXPECT_FALSE(On(hud.NotEnoughCashPanel));
    EXPECT_TRUE(On(hud.SetDestinationAfterCarPurchase));
    EXPECT_TRUE(On(world.Game().OfficeCheckPoint));
    EXPECT_FALSE(car.Child(0)->ActiveSelf()) << "its seller has gone";
    EXPECT_FALSE(On(hud.ChatBtn));
    EXPECT_TRUE(On(hud.GoToOfficeBtn));
    EXPECT_TRUE(On(world.Game().FPS_Character));
    EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{});
}

// A purchase the player cannot or should not make changes nothing: no cash, no key, no record, no panel but the
// one that says why.
TEST(Trade, ARefusedPurchaseChangesNothing) {
    const struct {
        const char* name;
        std::function<void(EconomyWorld&)> setUp;
        bool cashPanel;
        std::vector<std::string> errors;
    } cases[] = {
        {"a cent short",
         [](EconomyWorld& w) {
             w.Wallet().Balance = 1999.99f;
             WalkUpTo(w, "Car01");
         },
         true,
         {}},
        {"no car on the card",
         [](EconomyWorld&) {},
         false,
         {"TryToPurchaseCar: no car has been shown on the car card (CarInventory.ActualID is empty): nothing bought"}},
        {"bought already",
         [](EconomyWorld& w) {
             w.Own("Car01", 2000);
             w.Store().Flush();
             w.Inventory().ActualID = "Car01";
             w.Inventory().ActualPrice = 2000;
         },
         false,
         {"TryToPurchaseCar: Car01 is already yours: nothing bought"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyWorld world;
        world.Start();
        c.setUp(world);
        world.TakeErrors();
        const StoreContents before = Contents(world.Store());
        const float balance = world.Wallet().Balance;
        const auto owned = world.Inventory().carList.size();
        Show(world.Hud().purchaseUI, true);
        world.Inventory().TryToPurchaseCar();
        EXPECT_EQ(Contents(world.Store()), before);
        EXPECT_EQ(world.Wallet().Balance, balance);
        EXPECT_EQ(world.Inventory().carList.size(), owned);
        EXPECT_EQ(On(world.Hud().NotEnoughCashPanel), c.cashPanel);
        EXPECT_TRUE(On(world.Hud().purchaseUI));
        EXPECT_FALSE(On(world.Hud().SetDestinationAfterCarPurchase));
        EXPECT_EQ(world.TakeErrors(), c.errors);
    }
}

// The sale is of the last car whose card was shown, at the buyer's offer to the cent.
TEST(Trade, ASalePaysTheOfferAndLeavesTheCarsOtherKeys) {
    EconomyWorld world;
    world.Start();
    world.Own("Car02", 13000);
    world.Store().SetString("Car02Damaged", "Yes");
    world.Store().SetString("Car02Dirty", "No");
    world.Store().Flush();
    SceneObject& emoji = world.engine.ActiveScene().Create("MoneyEmoji");
    emoji.SetActive(false);
    world.Inventory().MoneyEmoji = emoji.SelfRef();
    Ref<SceneObject> buyer = world.engine.ActiveScene().Create("Buyer").SelfRef();
    world.Game().HighlightedBuyer = buyer;
    world.Game().BuyersSpawned = 1;

    WalkUpTo(world, "Car02");
    world.Hud().offeredPrice = 14321.37f;
    world.Inventory().SellCar();
    world.engine.Frame(1.0f / 60);

    EXPECT_EQ(world.Wallet().Balance, 5000.0f + 14321.37f);
    EXPECT_EQ(world.Store().GetFloat("PlayerBalance"), 5000.0f + 14321.37f);
    EXPECT_EQ(world.Store().GetInt("Car02", -1), 0);
    EXPECT_TRUE(world.Inventory().carList.empty());
    EXPECT_EQ(world.Store().GetString("CarList"), R"({"list":[]})");
    EXPECT_EQ(world.Inventory().TotalCars, 0);
    EXPECT_EQ(world.Store().GetString("Car02Damaged"), "Yes");
    EXPECT_EQ(world.Store().GetString("Car02Dirty"), "No");
    EXPECT_FALSE(world.Car("Car02").Owner().ActiveSelf());
    EXPECT_FALSE(buyer);
    EXPECT_EQ(world.Game().BuyersSpawned, 0);
    EXPECT_TRUE(emoji.ActiveSelf());
    EXPECT_TRUE(On(world.Game().FPS_Character));
    EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{"Value Added is: 14321.37"});
}

// The sale button stays up after the walker steps away from the buyer, who then waits on in the street: selling
// from there must leave that buyer counted, or the spawner would send more buyers than it allows.
TEST(Trade, ASaleAwayFromTheBuyerKeepsTheBuyerCounted) {
    EconomyWorld world;
    world.Start();
    world.Own("Car02", 13000);
    Ref<SceneObject> buyer = world.engine.ActiveScene().Create("Buyer").SelfRef();
    world.Game().BuyersSpawned = 1;
    // With no highlighted buyer the sale has nobody to send away, so both the buyer object and the
    // count of 1 must outlast it.
    world.Game().HighlightedBuyer = nullptr;  // the walker has left the buyer

    WalkUpTo(world, "Car02");
    world.Hud().offeredPrice = 9000;
    world.Inventory().SellCar();
    world.engine.Frame(1.0f / 60);

    EXPECT_TRUE(world.Inventory().carList.empty());
    // The sale itself still goes through in full: 5000 + 9000.
    EXPECT_EQ(world.Wallet().Balance, 14000.0f);
    EXPECT_TRUE(buyer);
    EXPECT_EQ(world.Game().BuyersSpawned, 1);
}

// With no card shown since play began, or a card of a car the player does not own, there is nothing to sell.
TEST(Trade, SellingACarThatIsNotOwnedOnlyLogs) {
    for (const char* card : {"", "Car03"}) {
        SCOPED_TRACE(card);
        EconomyWorld world;
        world.Start();
        world.Own("Car02", 13000);
        world.Store().Flush();
        if (*card) WalkUpTo(world, card);
        world.TakeErrors();
        const StoreContents before = Contents(world.Store());
        world.Hud().offeredPrice = 9000;
        world.Inventory().SellCar();
        EXPECT_EQ(Contents(world.Store()), before);
        EXPECT_EQ(world.Wallet().Balance, 5000.0f);
        EXPECT_EQ(world.Inventory().TotalCars, 1);
        EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{"Car not found in inventory!"});
    }
}

// A price typed into the sale bargain may be near the float limit; the buyer's offer drawn from it can then be beyond
// any amount. That offer never reaches the wallet, and the car is not given away for it.
TEST(Trade, AnOfferBeyondAnyAmountSellsNothing) {
    constexpr float kMax = std::numeric_limits<float>::max();
    EconomyWorld world;
    world.Start();
    world.Own("Car02", 13000);
    world.Store().Flush();
    WalkUpTo(world, "Car02");
    world.Store().SetFloat("Custom", kMax);
    world.Inventory().ChangePriceForSaleBargin();
    ASSERT_EQ(world.Inventory().ActualPrice, kMax);
    Ref<SceneObject> buyer = world.engine.ActiveScene().Create("Buyer").SelfRef();
    world.engine.ActiveScene().Create("Marker", buyer.Get());
    world.Game().HighlightedBuyer = buyer;
    world.Game().BuyerSeller = GameManager::kTalkingToBuyer;
    world.Hud().ChatWithSeller();
    world.TakeErrors();

    for (float offer : {std::numeric_limits<float>::infinity(), std::nanf(""), world.Hud().offeredPrice}) {
        SCOPED_TRACE(offer);
        world.Wallet().Balance = kMax;
        world.Wallet().SaveBalance();
        const StoreContents before = Contents(world.Store());
        world.Hud().offeredPrice = offer;
        world.Inventory().SellCar();
        EXPECT_EQ(Contents(world.Store()), before);
        EXPECT_EQ(world.Wallet().Balance, kMax);
        EXPECT_EQ(world.Inventory().carList.size(), 1u);
        EXPECT_EQ(world.Inventory().TotalCars, 1);
        EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{"SellCar: an offer of " + AmountText(offer) +
                                                               " is no amount of cash the wallet can take: Car02 is "
                                                               "not sold"});
    }
    EXPECT_TRUE(buyer);
}

// Buys without a card: the fields are set as the auction would leave them. A bid of 6000 is over
// the 5000 in cash and changes nothing; a bid of 4500 goes through and leaves 500.
TEST(Trade, TheAuctionPurchasePaysTheLastBid) {
    EconomyWorld world;
    world.Start();
    world.Game().HighlightedCar = world.Car("Car03").Owner().SelfRef();
    CarInventory& inventory = world.Inventory();
    inventory.ActualID = "Car03";
    inventory.ActualName = "Kestrel";
    inventory.ActualModel = "Coupe RS";
    inventory.ActualYear = 2016;
    inventory.ActualPrice = 6000;
    inventory.BuyCarinAuction();
    EXPECT_EQ(world.Wallet().Balance, 5000.0f) << "short of cash: nothing is bought";
    EXPECT_TRUE(inventory.carList.empty());

    inventory.ActualPrice = 4500;
    inventory.BuyCarinAuction();
    EXPECT_EQ(world.Store().GetFloat("PlayerBalance"), 500.0f);
    EXPECT_EQ(world.Store().GetInt("Car03"), 2);
    ASSERT_EQ(inventory.carList.size(), 1u);
    // The record must point at the car object in the scene, the same one that was highlighted
    // before the purchase.
    EXPECT_EQ(inventory.carList[0].CarTemplate.Get(), &world.Car("Car03").Owner());
    EXPECT_EQ(inventory.TotalCars, 1);
}

TEST(Trade, TheRouteButtonsDrawTheWayFromTheCar) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    GameManager& game = play.Game();
    SceneObject& car = *play.Inventory().AllCars.front();
    game.HighlightedCar = car.SelfRef();
    RouteLine& route = *game.RouteToHome;
    // The line must start switched off, or the checks that follow could not tell whether a button
    // turned it on.
    ASSERT_FALSE(route.Owner().ActiveSelf());

    // A name that is not one of the routes must leave the line off and log the names that are
    // accepted.
    play.Inventory().GoToRaceCourt("Office");
    EXPECT_FALSE(route.Owner().ActiveSelf());
    EXPECT_EQ(
        play.TakeErrors(),
        std::vector<std::string>{"GoToRaceCourt: no route to \"Office\" (the routes go to \"Home\" or \"RaceCourt\")"});

    const struct {
        const char* to;
        Ref<SceneObject> destination;
    } cases[] = {{"RaceCourt", game.RouteToGoRaceCourt}, {"Home", game.RouteToGoHome}};
    // The second case begins with the line already on, so there it is the destination that proves
    // the button worked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        play.Inventory().GoToRaceCourt(c.to);
        EXPECT_TRUE(route.Owner().ActiveSelf());
        EXPECT_EQ(route.Start.Get(), &car);
        EXPECT_EQ(route.Destination.Get(), c.destination.Get());
        EXPECT_FALSE(route.Points().empty());
    }
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

namespace {

// Kills the process, as a crash would, when it is about to make one store write more than allowed. Installed only in
// the child processes of the crash test, in SQLite's table of the system calls it makes.
long g_writesAllowed = -1;  ///< -1: no limit
// The system calls found in SQLite's table before they were replaced; the wrappers pass each
// permitted write on to them.
sqlite3_syscall_ptr g_pwrite64 = nullptr;
sqlite3_syscall_ptr g_write = nullptr;

// Checks before it counts down: with 2 writes allowed, the first two take the counter to 1 and 0,
// and the third kills the process before any of its data is written. At -1 neither branch applies.
// SIGKILL cannot be caught, so no destructor or exit handler gets to tidy the store.
void CountWrite() {
    if (g_writesAllowed == 0) kill(getpid(), SIGKILL);
    if (g_writesAllowed > 0) --g_writesAllowed;
}

// SQLite keeps its calls as untyped function pointers, so the saved one is cast back to the real
// signature before it is called.
ssize_t CrashingPwrite64(int fd, const void* data, size_t size, off_t offset) {
    CountWrite();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(g_pwrite64)(fd, data, size, offset);
}

ssize_t CrashingWrite(int fd, const void* data, size_t size) {
    CountWrite();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(g_write)(fd, data, size);
}

// Replaces both write calls of the default VFS. The old pointers must be saved first, since the
// wrappers call through them, and a call absent from the table is left alone. The table belongs to
// the whole process, which is why this runs only after the fork.
void InstallCrashingWrites() {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    g_pwrite64 = vfs->xGetSystemCall(vfs, "pwrite64");
    g_write = vfs->xGetSystemCall(vfs, "write");
    if (g_pwrite64) vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&CrashingPwrite64));
    if (g_write) vfs->xSetSystemCall(vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(&CrashingWrite));
}

class TradeCrash : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the pattern has to be a modifiable string and
        // is taken as root only afterwards.
        std::string pattern = (fs::temp_directory_path() / "carlot-trade-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(Store());
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path Store() const { return root / "store"; }
    EngineOptions Options() const {
        EngineOptions options = QuietOptions();
        options.DataDir = Store();
        return options;
    }

    // Runs the trade in a child process allowed `writes` store writes (-1: all it needs). Returns whether the child
    // was killed before the trade was over.
    bool RunInChild(long writes, const std::function<void(EconomyWorld&)>& trade) {
        const pid_t child = fork();
        if (child == 0) {
            InstallCrashingWrites();
            EconomyWorld world(Options());
            world.careerPlan = careerPlan;
            world.Start();
            g_writesAllowed = writes;
            trade(world);
            _exit(0);  // at once: the trade has landed, and closing the store would write more
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
        return WIFSIGNALED(status);
    }

    // Opens the store as a restarted game would, which lets SQLite recover from its log, then
    // closes it again on return. Opening must log nothing; the message after the check is
    // evaluated only on failure, so front() is not called on an empty list.
    StoreContents Reopened() {
        Log log;
        log.Quiet = true;
        PreferencesStore store(Store() / "preferences.sqlite", log);
        StoreContents contents = Contents(store);
        EXPECT_TRUE(log.Captured().empty()) << log.Captured().front().text;
        return contents;
    }

    // Whether the stored balance is the sum of the stored books, as a restart would find them.
    bool BooksAgree() {
        Log log;
        log.Quiet = true;
        PreferencesStore store(Store() / "preferences.sqlite", log);
        return Books::Started(store) && Books::Agrees(Books::Sum(store), store.GetFloat("PlayerBalance"));
    }

    // Replaces the whole folder, so nothing a killed child left behind reaches the next run.
    void Restore(const fs::path& saved) {
        fs::remove_all(Store());
        fs::copy(saved, Store(), fs::copy_options::recursive);
        fs::remove(Store() / "preferences.sqlite-shm");  // a cache of the log, rebuilt on opening
    }

    // Kills a child at every store write of the trade in turn: the store must read as before the trade or as after
    // it, never as anything in between.
    void ExpectWholeOrNothing(const fs::path& before, const std::function<void(EconomyWorld&)>& trade,
                              const StoreContents& after) {
        Restore(before);
        const StoreContents original = Reopened();
        int killed = 0;
        for (long writes = 0; writes < 200; ++writes) {
            SCOPED_TRACE("killed at store write " + std::to_string(writes + 1));
            Restore(before);
            if (!RunInChild(writes, trade)) break;
            ++killed;
            const StoreContents found = Reopened();
            EXPECT_TRUE(found == original || found == after) << "the store holds part of the trade";
            EXPECT_TRUE(BooksAgree()) << "the books and the cash part ways";
        }
        EXPECT_GT(killed, 1) << "the trade writes the store more than once";
    }

    fs::path root;
    std::string careerPlan;  ///< a career in every child's scene, when set
};

}  // namespace

TEST_F(TradeCrash, APurchaseOrASaleLandsWholeOrNotAtAll) {
    {
        EconomyWorld world(Options());
        world.Start();
        world.Store().SetFloat("PlayerBalance", 5000);
        world.Store().Flush();
    }
    const fs::path beforePurchase = root / "before-purchase";
    fs::copy(Store(), beforePurchase, fs::copy_options::recursive);
    auto purchase = [](EconomyWorld& world) {
        WalkUpTo(world, "Car01");
        world.Inventory().TryToPurchaseCar();
    };
    ASSERT_FALSE(RunInChild(-1, purchase));
    const StoreContents bought = Reopened();
    EXPECT_EQ(bought.at("PlayerBalance"), "float 3000");
    EXPECT_EQ(bought.at("Car01"), "int 2");
    EXPECT_NE(bought.at("CarList").find(R"("id":"Car01")"), std::string::npos);
    const fs::path beforeSale = root / "before-sale";
    fs::copy(Store(), beforeSale, fs::copy_options::recursive);

    auto sale = [](EconomyWorld& world) {
        WalkUpTo(world, "Car01");
        world.Hud().offeredPrice = 2500.5f;
        world.Inventory().SellCar();
    };
    ASSERT_FALSE(RunInChild(-1, sale));
    const StoreContents sold = Reopened();
    EXPECT_EQ(sold.at("PlayerBalance"), "float 5500.5");
    EXPECT_EQ(sold.at("Car01"), "int 0");
    EXPECT_EQ(sold.at("CarList"), R"(text {"list":[]})");
    {
        Log log;
        log.Quiet = true;
        PreferencesStore store(Store() / "preferences.sqlite", log);
        const std::vector<Books::Entry> books = Books::Entries(store);
        ASSERT_EQ(books.size(), 3u);
        const struct {
            Books::Kind kind;
            double amount;
            const char* car;
        } booked[] = {{Books::Kind::Opening, 5000, ""},
                      {Books::Kind::Purchase, -2000, "Car01"},
                      {Books::Kind::Sale, 2500.5, "Car01"}};
        for (std::size_t k = 0; k < books.size(); ++k) {
            SCOPED_TRACE(Books::KindName(booked[k].kind));
            EXPECT_EQ(books[k].kind, booked[k].kind);
            EXPECT_EQ(books[k].amount, booked[k].amount);
            EXPECT_EQ(books[k].car, booked[k].car);
        }
    }

    {
        SCOPED_TRACE("purchase");
        ExpectWholeOrNothing(beforePurchase, purchase, bought);
    }
    {
        SCOPED_TRACE("sale");
        ExpectWholeOrNothing(beforeSale, sale, sold);
    }
}

// A sale with a loan open pays the offer and takes the repayment in one commit: a crash never leaves the cash
// paid and the loan owed as before, nor the books apart from the cash.
TEST_F(TradeCrash, ASaleAndItsRepaymentLandTogether) {
    auto purchase = [](EconomyWorld& world) {
        WalkUpTo(world, "Car01");
        world.Inventory().TryToPurchaseCar();
        world.Store().SetFloat(Loan::kOwedKey, 1600);
        world.Store().Flush();
    };
    ASSERT_FALSE(RunInChild(-1, purchase));
    const fs::path beforeSale = root / "before-sale";
    fs::copy(Store(), beforeSale, fs::copy_options::recursive);
    auto sale = [](EconomyWorld& world) {
        WalkUpTo(world, "Car01");
        world.Hud().offeredPrice = 2400;
        world.Inventory().SellCar();
    };
    ASSERT_FALSE(RunInChild(-1, sale));
    const StoreContents sold = Reopened();
    EXPECT_EQ(sold.at("PlayerBalance"), "float 4800");
    EXPECT_EQ(sold.at(std::string(Loan::kOwedKey)), "float 1000");
    ExpectWholeOrNothing(beforeSale, sale, sold);
}

// The career's progress is written in the sale's own commit: a crash anywhere in the sale leaves the sale and
// its count together, so a replayed sale is never counted twice.
TEST_F(TradeCrash, CareerProgressLandsWithTheSaleThatMadeIt) {
    careerPlan = R"({"ranks": [{"name": "Kerbside Trader", "slots": 3, "goals": [
        {"id": "FirstSale", "kind": "sales", "count": 1, "text": "Sell your first car"},
        {"id": "TwoSales", "kind": "sales", "count": 2, "text": "Sell 2 cars"}]}]})";
    auto purchase = [](EconomyWorld& world) {
        WalkUpTo(world, "Car01");
        world.Inventory().TryToPurchaseCar();
    };
    ASSERT_FALSE(RunInChild(-1, purchase));
    const fs::path beforeSale = root / "before-sale";
    fs::copy(Store(), beforeSale, fs::copy_options::recursive);
    auto sale = [](EconomyWorld& world) {
        WalkUpTo(world, "Car01");
        world.Hud().offeredPrice = 2600;
        world.Inventory().SellCar();
    };
    ASSERT_FALSE(RunInChild(-1, sale));
    const StoreContents sold = Reopened();
    EXPECT_EQ(sold.at("Career.FirstSale"), "int 1");
    EXPECT_EQ(sold.at("Career.FirstSale.Done"), "int 1");
    EXPECT_EQ(sold.at("Collection.Car01.Marked"), "int 1");
    EXPECT_EQ(sold.count("Collection.Car01.Paid"), 0u);
    ExpectWholeOrNothing(beforeSale, sale, sold);
}

}  // namespace carlot::testing
