#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "economy/CarCatalogue.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "tests/economy/EconomyFixture.h"

namespace carlot::testing {

namespace {

// Compares the world pose of a car with that of its slot, with a little tolerance because both
// come out of float arithmetic.
void ExpectAt(const SceneObject& car, const SceneObject& slot) {
    EXPECT_NEAR(Vec3::Distance(car.Position(), slot.Position()), 0.0f, 1e-4f) << car.Name;
    Quat a = car.Rotation(), b = slot.Rotation();
    // The four products add up to the dot product of two unit quaternions, which is 1 or -1 for
    // equal rotations, because q and -q turn an object the same way. Hence the absolute value.
    EXPECT_NEAR(std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f, 1e-5f) << car.Name;
}

}  // namespace

TEST(CarInventory, AnEmptyStoreLoadsNoCarsAndWritesNothing) {
    EconomyWorld world;
    world.Start();
    EXPECT_TRUE(world.Inventory().carList.empty());
    EXPECT_EQ(world.Inventory().TotalCars, 0);
    // A start without a saved list must not create an empty one: the missing key is what later
    // starts recognise as a new game.
    EXPECT_FALSE(world.Store().HasKey("CarList"));
    EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{});
}

TEST(CarInventory, SavedListHasTheGamesJsonForm) {
    EconomyWorld world;
    world.Start();
    world.Own("Car02", 13000);
    // The float nearest 2000 / 1.3 needs eight digits, 1538.4615, to read back unchanged, while a
    // whole price is written with ".0". The card's shorter text, 1538.462, would lose part of the
    // value.
    world.Own("Car01", 2000.0f / 1.3f);
    EXPECT_EQ(
        world.Store().GetString("CarList"),
        R"({"list":[)"
        R"({"id":"Car02","name":"Osterby","model":"Estate GT","year":2017,"price":13000.0,"CarTemplate":{"instanceID":1}},)"
        R"({"id":"Car01","name":"Marlow","model":"Hatch 1.2","year":2004,"price":1538.4615,"CarTemplate":{"instanceID":2}}]})");
    // The console shows the records in the same form, one per line.
    const FieldInfo* list = CarInventory::StaticType().Field("carList");
    // Stops here if the field is not registered, since the next check calls through the pointer.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(
        list->print(&world.Inventory()),
        R"({"id":"Car02","name":"Osterby","model":"Estate GT","year":2017,"price":13000.0,"CarTemplate":{"instanceID":1}})"
        "\n"
        R"({"id":"Car01","name":"Marlow","model":"Hatch 1.2","year":2004,"price":1538.4615,"CarTemplate":{"instanceID":2}})");
    // A record without a car object writes the empty reference.
    world.Game().HighlightedCar = nullptr;
    // AddCar takes the car object from the highlighted car, so with none set the reference is
    // written as instance 0. It also saves by itself: the text is checked with no SaveCars() call
    // in between.
    world.Inventory().AddCar("Car09", "Nobody's", "Ghost", 1999, 1);
    EXPECT_NE(world.Store().GetString("CarList").find(R"("CarTemplate":{"instanceID":0}}]})"), std::string::npos);
}

// Whatever a name holds, the saved list reads back.
TEST(CarInventory, NamesOfEveryKindSurviveASave) {
    // JSON text has to be valid UTF-8, so each byte that is not becomes one replacement character,
    // ef bf bd. The cut-off pair e2 82 gives two of them and the encoded surrogate ed a0 80 gives
    // three, while quotes, backslashes, tabs and line breaks survive unchanged.
    const struct {
        const char* name;
        const char* loaded;
    } cases[] = {
        {"\xc5\xa0koda \"Fast\" \\ 2\tdoor\n", "\xc5\xa0koda \"Fast\" \\ 2\tdoor\n"},
        {"Caf\xe9 Racer", "Caf\xef\xbf\xbd Racer"},
        {"cut \xe2\x82", "cut \xef\xbf\xbd\xef\xbf\xbd"},
        {"\xed\xa0\x80 surrogate", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd surrogate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded);
        EconomyWorld world;
        world.Start();
        // AddCar attaches whatever is highlighted, so the car has to be set by hand when no
        // walk-up comes first.
        world.Game().HighlightedCar = world.Car("Car01").Owner().SelfRef();
        world.Inventory().AddCar("Car01", c.name, "Hatch", 2004, 2000);
        world.Reload();
        // An assertion rather than an expectation, because the next line indexes the list and must
        // not run on an empty one.
        ASSERT_EQ(world.Inventory().carList.size(), 1u);
        EXPECT_EQ(world.Inventory().carList[0].name, c.loaded);
        EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{});
    }
}

TEST(CarInventory, SaveThenLoadParksEveryOwnedCarInItsSlot) {
    EconomyWorld world;
    world.Start();
    world.Own("Car03", 14800);
    world.Own("Car01", 1538.4615f);
    world.Own("Car02", 12000.5f);
    // A copy, not a reference: the reload below replaces the inventory's contents, and the old
    // records are needed to compare against.
    const std::vector<CarInventory::Car> saved = world.Inventory().carList;
    Vec3 forSale = world.Car("Car04").Owner().Position();

    world.Reload();
    const auto& loaded = world.Inventory().carList;
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(world.Inventory().TotalCars, 3);
    for (std::size_t k = 0; k < loaded.size(); ++k) {
        SCOPED_TRACE(saved[k].id);
        EXPECT_EQ(loaded[k].id, saved[k].id);
        EXPECT_EQ(loaded[k].name, saved[k].name);
        EXPECT_EQ(loaded[k].model, saved[k].model);
        EXPECT_EQ(loaded[k].year, saved[k].year);
        // Exact float equality is meant: 1538.4615 and 12000.5 have to come back from the text as
        // the same floats.
        EXPECT_EQ(loaded[k].price, saved[k].price);
        SceneObject& car = world.Car(saved[k].id).Owner();
        // The saved instance number is not what finds the car. After the reload the reference has
        // to point at the object in the running scene that has the record's id.
        EXPECT_EQ(loaded[k].CarTemplate.Get(), &car);
        // The slot number is the position in the list, so the order of buying, Car03, Car01,
        // Car02, decides who stands where.
        ExpectAt(car, world.Slot(static_cast<int>(k)));
        EXPECT_FALSE(car.Child(0)->ActiveSelf()) << "the seller figure of an owned car is switched off";
    }
    SceneObject& notOwned = world.Car("Car04").Owner();
    EXPECT_EQ(notOwned.Position(), forSale);
    EXPECT_TRUE(notOwned.Child(0)->ActiveSelf());
    EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{});
}

TEST(CarInventory, TheFirstCarObjectWithAnIdIsTheOneAttached) {
    EconomyWorld world;
    // Two objects share one id and differ in model, so a match by id alone has to choose. The
    // first found gets the record and the slot, and the second keeps its seller and stays for
    // sale.
    world.cars = {{"Car07", "Harbin", "Sedan GL", 2010, 6400}, {"Car07", "Harbin", "Sedan GL copy", 2010, 6400}};
    world.Start();
    world.Own("Car07", 6400);
    world.Reload();
    auto cars = world.engine.ActiveScene().FindComponents<CarEntity>();
    ASSERT_EQ(cars.size(), 2u);
    SceneObject& first = cars[0]->Owner();
    SceneObject& second = cars[1]->Owner();
    ASSERT_EQ(world.Inventory().carList.size(), 1u);
    EXPECT_EQ(world.Inventory().carList[0].CarTemplate.Get(), &first);
    ExpectAt(first, world.Slot(0));
    EXPECT_FALSE(first.Child(0)->ActiveSelf());
    EXPECT_TRUE(second.Child(0)->ActiveSelf());
}

// Nothing is dropped from the saved list: cars that cannot be placed stay owned and listed.
TEST(CarInventory, SavedCarsThatCannotBePlacedAreKept) {
    EconomyWorld world;
    // Two slots for three cars that exist in the world, so the last one is left without a place.
    world.slots = 2;
    const std::string text =
        R"({"list":[{"id":"Car01","name":"Marlow","model":"Hatch 1.2","year":2004,"price":2000.0,"CarTemplate":{"instanceID":7}},)"
        R"({"id":"Sold long ago","name":"Gone","model":"Gone","year":1990,"price":500,"CarTemplate":{"instanceID":8}},)"
        R"({"id":"Car02","name":"Osterby","model":"Estate GT","year":2017,"price":13000.0,"CarTemplate":{"instanceID":9}},)"
        R"({"id":"Car03","name":"Kestrel","model":"Coupe RS","year":2016,"price":14800.0,"CarTemplate":{"instanceID":10}}]})";
    world.Store().SetString("CarList", text);
    Vec3 unplaced = Vec3{8, 0, 10};  // where the fixture puts Car03
    world.Start();

    auto& inventory = world.Inventory();
    ASSERT_EQ(inventory.carList.size(), 4u);
    EXPECT_EQ(inventory.TotalCars, 4);
    EXPECT_EQ(inventory.carList[1].id, "Sold long ago");
    // The record stays in the list with an empty reference, so code walking carList has to check
    // CarTemplate before using it.
    EXPECT_FALSE(inventory.carList[1].CarTemplate);
    ExpectAt(world.Car("Car01").Owner(), world.Slot(0));
    // Slots are handed out to cars that can be placed, not by raw list position: Car02 is third in
    // the list but gets slot 1, because the unmatched record before it takes none.
    ExpectAt(world.Car("Car02").Owner(), world.Slot(1));
    EXPECT_EQ(world.Car("Car03").Owner().Position(), unplaced);
    // Ownership, not parking, switches the seller off: Car03 stays where it was for sale but is no
    // longer offered.
    EXPECT_FALSE(world.Car("Car03").Owner().Child(0)->ActiveSelf());
    EXPECT_EQ(world.TakeErrors(),
              (std::vector<std::string>{
                  "Owned car \"Sold long ago\" matches no car in CarInventory.AllCars: kept in CarList, not placed",
                  "No parking slot for owned car \"Car03\" (GameManager.BoughtCarPos has 2): kept in CarList, left "
                  "where it stands"}));

    // The next save still holds all four.
    world.Inventory().SaveCars();
    // Reading the list again proves that saving wrote the unmatched and the unparked car too,
    // rather than just those standing in slots.
    world.Reload();
    EXPECT_EQ(world.Inventory().carList.size(), 4u);
}

// Two kinds of failure are told apart: text that is not JSON, logged with line and column, and
// valid JSON of the wrong shape, logged with what was found instead. In the first case column 15
// is the closing quote of "Marlow", the end of the token that came where a colon was expected.
TEST(CarInventory, AnUnreadableListIsKeptAsideAndPlayStartsWithNoCars) {
    const struct {
        const char* text;
        const char* logged;  ///< what the line says before ": kept as ..."
    } cases[] = {
        {"{\"list\":[{\"id\":\"Car01\",\n\"name\" \"Marlow\"}]}", "CarList is not valid JSON (line 2, column 15)"},
        {"", "CarList is not valid JSON (line 1, column 1)"},
        {"[1, 2, 3]", "CarList is not a list of owned cars (it is a list, not an object with a \"list\")"},
        {R"({"cars":[]})", "CarList is not a list of owned cars (it has no \"list\")"},
        {R"({"list":{"id":"Car01"}})", "CarList is not a list of owned cars (its \"list\" is an object, not a list)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EconomyWorld world;
        world.Store().SetString("CarList", c.text);
        world.Start();
        EXPECT_TRUE(world.Inventory().carList.empty());
        EXPECT_EQ(world.Inventory().TotalCars, 0);
        auto errors = world.TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can match at the start alone, so this is a test for
        // a prefix.
        EXPECT_EQ(errors[0].rfind(c.logged, 0), 0u) << errors[0];
        const std::string tail = ": kept as CarList.unreadable, starting with no owned cars";
        EXPECT_TRUE(errors[0].ends_with(tail)) << errors[0];
        // The log line is worded for the player's console; the JSON library's own exception text
        // must not show through.
        EXPECT_EQ(errors[0].find("[json.exception"), std::string::npos) << errors[0];
        EXPECT_EQ(world.Store().GetString("CarList.unreadable", "<none>"), c.text);

        // Buying again replaces the list; the unreadable one stays recoverable.
        world.Own("Car01", 2000);
        // The purchase writes a new CarList but must leave the copy under the other key as it was.
        EXPECT_EQ(world.Store().GetString("CarList.unreadable", "<none>"), c.text);
        world.Reload();
        ASSERT_EQ(world.Inventory().carList.size(), 1u);
        EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{});
    }
}

// The saved list is read as plain records: one faulty record costs that record, or that member, and never the
// player's other cars, whose ownership keys still say owned.
TEST(CarInventory, AFaultyRecordCostsOnlyItselfOrItsMember) {
    EconomyWorld world;
    world.slots = 4;
    // The keys alone do not bring cars back here. The list as a whole is readable, so it is loaded
    // record by record instead of being rebuilt.
    for (const char* id : {"Car01", "Car02", "Car03", "Car04"}) world.Store().SetInt(id, 2);
    // Eight records, of which four survive. A fault in the id, or a record that is no object,
    // drops the record, since nothing else says which car it is. A bad year or name falls back to
    // its default, and a bad or missing price to the catalogue price. The unknown member "colour"
    // is ignored without a line.
    world.Store().SetString(
        "CarList",
        R"({"list":[)"
        R"({"id":"Car01","name":"Marlow","model":"Hatch 1.2","year":"old","price":2000.0,"CarTemplate":{"instanceID":1}},)"
        R"({"id":"Car02","name":"Osterby","year":2017,"colour":"red"},)"
        R"({"name":"Ghost","model":"Hatch","year":2001,"price":100.0},)"
        R"({"id":7},)"
        R"("Car03",)"
        R"({"id":""},)"
        R"({"id":"Car03","name":5,"model":"Coupe RS","year":2016,"price":null},)"
        R"({"id":"Car04","name":"Ruvio","model":"Hyper","year":2024,"price":1e39}]})");
    world.Start();

    // The indexes in these lines count positions in the saved text, including records left out, so
    // that a reader can find the fault there. Car03 is reported as list[6] although it ends up at
    // index 2 of carList.
    EXPECT_EQ(
        world.TakeErrors(),
        (std::vector<std::string>{
            R"(CarList: list[0].year: expected a number, got text; car "Car01" is loaded with the default year, 0)",
            R"(CarList: list[1].price: is missing; car "Car02" is loaded at its catalogue price, 13000)",
            R"(CarList: list[2].id: is missing; the record is left out: {"name":"Ghost","model":"Hatch","year":2001,"price":100.0})",
            R"(CarList: list[3].id: expected text, got a number; the record is left out: {"id":7})",
            R"(CarList: list[4]: expected an object, got text; the record is left out: "Car03")",
            R"(CarList: list[5].id: is empty; the record is left out: {"id":""})",
            R"(CarList: list[6].name: expected text, got a number; car "Car03" is loaded with the default name, "")",
            R"(CarList: list[6].price: expected a number, got null; car "Car03" is loaded at its catalogue price, 14800)",
            R"(CarList: list[7].price: expected a number within float range, got 1e+39; car "Car04" is loaded at its catalogue price, 60000)",
        }));
    const struct {
        const char* id;
        const char* name;
        const char* model;
        int year;
        float price;
    } expected[] = {
        {"Car01", "Marlow", "Hatch 1.2", 0, 2000},
        {"Car02", "Osterby", "", 2017, 13000},  // members left out keep their defaults, quietly; a price is cash
        {"Car03", "", "Coupe RS", 2016, 14800},
        {"Car04", "Ruvio", "Hyper", 2024, 60000},
    };
    const auto& loaded = world.Inventory().carList;
    ASSERT_EQ(loaded.size(), std::size(expected));
    EXPECT_EQ(world.Inventory().TotalCars, 4);
    for (std::size_t k = 0; k < loaded.size(); ++k) {
        SCOPED_TRACE(expected[k].id);
        EXPECT_EQ(loaded[k].id, expected[k].id);
        EXPECT_EQ(loaded[k].name, expected[k].name);
        EXPECT_EQ(loaded[k].model, expected[k].model);
        EXPECT_EQ(loaded[k].year, expected[k].year);
        EXPECT_EQ(loaded[k].price, expected[k].price);
        // The dropped records use up no slots: the four survivors stand in slots 0 to 3.
        ExpectAt(world.Car(expected[k].id).Owner(), world.Slot(static_cast<int>(k)));
    }
    // Setting the text aside is for a list that cannot be read as a whole; faults inside single
    // records do not trigger it.
    EXPECT_FALSE(world.Store().HasKey("CarList.unreadable"));

    // The next save writes the cars as they were loaded, and that list reads back without a fault.
    world.Inventory().SaveCars();
    // No lines on the second load shows that the repaired values were written back, so the player
    // sees each complaint once.
    world.Reload();
    EXPECT_EQ(world.Inventory().carList.size(), 4u);
    EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{});
}

// A price is cash entering the game: one the game cannot have written takes the car's catalogue price, so the car can
// still be listed and sold.
TEST(CarInventory, ASavedPriceOutsideTheRangeTakesTheCataloguePrice) {
    const struct {
        const char* price;  ///< the member as the list holds it; "" leaves it out
        float loaded;
        const char* fault;  ///< what the line says before "; car ...", or "" for no line
    } cases[] = {
        {"0", 0, ""},
        {"10000000", 1e7f, ""},
        {"9999.5", 9999.5f, ""},
        {"10000001", 13000, "list[0].price: expected an amount from 0 to 10000000, got 10000001"},
        {"-5.0", 13000, "list[0].price: expected an amount from 0 to 10000000, got -5.0"},
        {"1e30", 13000, "list[0].price: expected an amount from 0 to 10000000, got 1e+30"},
        {"3.4028235e+38", 13000, "list[0].price: expected an amount from 0 to 10000000, got 3.4028235e+38"},
        {"1e39", 13000, "list[0].price: expected a number within float range, got 1e+39"},
        {"\"cheap\"", 13000, "list[0].price: expected a number, got text"},
        {"", 13000, "list[0].price: is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        EconomyWorld world;
        world.Store().SetInt("Car02", 2);
        std::string record = R"({"id":"Car02","name":"Osterby","model":"Estate GT","year":2017)";
        if (*c.price) record += std::string(R"(,"price":)") + c.price;
        world.Store().SetString("CarList", R"({"list":[)" + record + "}]}");
        world.Start();
        ASSERT_EQ(world.Inventory().carList.size(), 1u);
        EXPECT_EQ(world.Inventory().carList[0].price, c.loaded);
        std::vector<std::string> logged;
        if (*c.fault)
            logged.push_back(std::string("CarList: ") + c.fault +
                             "; car \"Car02\" is loaded at its catalogue price, 13000");
        EXPECT_EQ(world.TakeErrors(), logged);
    }

    // The office computer offers a band to relist such a car in.
    EconomyWorld world;
    world.Store().SetString("CarList", R"({"list":[{"id":"Car02","price":-1}]})");
    world.Start();
    world.TakeErrors();
    world.Game().ComputerListIndex = 0;
    world.Inventory().SetPriceBW();
    EXPECT_EQ(TextIn(world.Hud().ComputerScreenTextBWEdit),
              "Set Price Between <color=#0DFF00>13000</color> & <color=#0DFF00>19500</color> To Sell Faster");

    // A car the world does not have has no catalogue price: it keeps 0, and cannot be placed anyway.
    world.Store().SetString("CarList", R"({"list":[{"id":"Car99","price":-1}]})");
    world.Reload();
    ASSERT_EQ(world.Inventory().carList.size(), 1u);
    EXPECT_EQ(world.Inventory().carList[0].price, 0.0f);
    EXPECT_EQ(
        world.TakeErrors(),
        (std::vector<std::string>{
            R"(CarList: list[0].price: expected an amount from 0 to 10000000, got -1; car "Car99" is loaded with the default price, 0 (no car in the world has its id))",
            R"(Owned car "Car99" matches no car in CarInventory.AllCars: kept in CarList, not placed)"}));
}

// Each accepted listing price becomes the base of the next band, but never past the highest price a saved list may
// hold: what the player lists is what the next start reads back.
TEST(CarInventory, AListingPriceStaysWithinWhatTheListReadsBack) {
    EconomyWorld world;
    world.Start();
    world.Own("Car04", 8000000);
    world.Game().ComputerListIndex = 0;
    world.Inventory().SetPriceBW();
    EXPECT_EQ(TextIn(world.Hud().ComputerScreenTextBWEdit),
              "Set Price Between <color=#0DFF00>8000000</color> & <color=#0DFF00>1E+07</color> To Sell Faster");
    world.Store().SetFloat("Custom", 10000001);
    world.Inventory().ChangePrice();
    EXPECT_TRUE(On(world.Hud().ExceededAllowedPrice));
    EXPECT_EQ(world.Inventory().carList[0].price, 8000000.0f);
    world.Store().SetFloat("Custom", 1e7f);
    world.Inventory().ChangePrice();
    EXPECT_EQ(world.Inventory().carList[0].price, 1e7f);
    world.TakeErrors();

    world.Reload();
    ASSERT_EQ(world.Inventory().carList.size(), 1u);
    EXPECT_EQ(world.Inventory().carList[0].price, 1e7f);
    EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{});
}

// A list that cannot be read loses no car: the ones whose ownership keys say owned are listed again, each at its
// catalogue price, and parked; the text stays aside as it was.
TEST(CarInventory, AnUnreadableListIsRebuiltFromTheOwnershipKeys) {
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each writes its
        // own kind of bad CarList, including one stored as an integer.
        void (*store)(PreferencesStore&);
        const char* problem;
    } cases[] = {
        {"not JSON", [](PreferencesStore& p) { p.SetString("CarList", "{\"list\":[{\"id\":\"Car01\""); },
         "CarList is not valid JSON (line 1, column 22): kept as CarList.unreadable"},
        {"not a list", [](PreferencesStore& p) { p.SetString("CarList", "{\"cars\":[]}"); },
         "CarList is not a list of owned cars (it has no \"list\"): kept as CarList.unreadable"},
        {"not text", [](PreferencesStore& p) { p.SetInt("CarList", 3); }, "CarList is not stored as text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyWorld world;
        // Car03 is marked before Car01, yet the rebuilt list starts with Car01, so the order does
        // not follow the order in which the keys were written.
        world.Store().SetInt("Car03", 2);
        world.Store().SetInt("Car01", 2);
        world.Store().SetInt("Car02", 0);       // sold
        world.Store().SetString("Car04", "2");  // not an ownership key
        c.store(world.Store());
        const std::string unreadable = world.Store().GetString("CarList", "<none>");
        world.Start();

        EXPECT_EQ(world.TakeErrors(),
                  std::vector<std::string>{std::string(c.problem) +
                                           ", rebuilt from the cars marked owned, each at its catalogue price: Car01, "
                                           "Car03"});
        auto& inventory = world.Inventory();
        ASSERT_EQ(inventory.carList.size(), 2u);
        EXPECT_EQ(inventory.TotalCars, 2);
        EXPECT_EQ(inventory.carList[0].id, "Car01");
        EXPECT_EQ(inventory.carList[0].name, "Marlow");
        EXPECT_EQ(inventory.carList[0].year, 2004);
        EXPECT_EQ(inventory.carList[0].price, 2000.0f);
        EXPECT_EQ(inventory.carList[1].id, "Car03");
        EXPECT_EQ(inventory.carList[1].price, 14800.0f);
        ExpectAt(world.Car("Car01").Owner(), world.Slot(0));
        ExpectAt(world.Car("Car03").Owner(), world.Slot(1));
        // The check depends on the key because the integer case logs no "kept as": there was no
        // text to put aside.
        if (world.Store().KindOf("CarList.unreadable") != PreferencesStore::Kind::None) {
            EXPECT_EQ(world.Store().GetString("CarList.unreadable"), unreadable);
        }

        // The rebuilt list is saved, and a rebuilt car sells like any other.
        world.Reload();
        // The second load finds a readable list, so the rebuild must have saved its result and
        // does not run again.
        EXPECT_EQ(world.Inventory().carList.size(), 2u);
        EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{});
        // The walk-up makes Car01 the car in hand, which SellCar() then sells; it also puts the
        // rebuilt price on the table.
        world.Car("Car01").OnContactBegin(world.Walker());
        EXPECT_EQ(world.Inventory().ActualPrice, 2000.0f);
        world.Hud().offeredPrice = 2100;
        world.Inventory().SellCar();
        // The sale pays the 2100 offered, not the 2000 listed, on top of a balance of 5000.
        EXPECT_EQ(world.Wallet().Balance, 7100.0f);
        ASSERT_EQ(world.Inventory().carList.size(), 1u);
        EXPECT_EQ(world.Inventory().carList[0].id, "Car03");
    }
}

// One car is one record: a second record of an id would count the car twice, and selling it would leave a record
// behind while its key says sold.
TEST(CarInventory, ASecondRecordOfAnIdIsLeftOut) {
    EconomyWorld world;
    world.Store().SetInt("Car01", 2);
    world.Store().SetInt("Car02", 2);
    // The copy differs in name and price, so the checks can tell which of the two Car01 records
    // was kept: the first one.
    world.Store().SetString("CarList", R"({"list":[{"id":"Car01","name":"Marlow","price":2000},)"
                                       R"({"id":"Car02","name":"Osterby","price":13000},)"
                                       R"({"id":"Car01","name":"Copy","price":999}]})");
    world.Start();
    EXPECT_EQ(
        world.TakeErrors(),
        std::vector<std::string>{
            R"(CarList: list[2].id: "Car01" is already in the list at list[0]; the record is left out: {"id":"Car01","name":"Copy","price":999})"});
    auto& inventory = world.Inventory();
    ASSERT_EQ(inventory.carList.size(), 2u);
    EXPECT_EQ(inventory.TotalCars, 2);
    EXPECT_EQ(inventory.carList[0].name, "Marlow");
    // Car02 stands in slot 1, as the second of two cars, and the record left out takes no slot.
    ExpectAt(world.Car("Car02").Owner(), world.Slot(1));

    world.Car("Car01").OnContactBegin(world.Walker());
    world.Hud().offeredPrice = 2500;
    inventory.SellCar();
    // The default of -1 tells a stored 0, which marks the car as sold, from a key that is missing.
    EXPECT_EQ(world.Store().GetInt("Car01", -1), 0);
    world.Reload();
    ASSERT_EQ(world.Inventory().carList.size(), 1u);
    EXPECT_EQ(world.Inventory().carList[0].id, "Car02");
}

// A record typed on the console reads as the saved list does, but any fault refuses it whole.
TEST(CarInventory, ARecordFromTextIsRefusedWithEveryFault) {
    EconomyWorld world;
    world.Start();
    using Text = ValueText<CarInventory::Car>;
    // Filled with marker values so that a refused parse can be shown to have changed nothing.
    CarInventory::Car car{"Old", "Old", "Old", 1, 1, {}};
    Scene& scene = world.engine.ActiveScene();
    // Parse returns the fault as text, and an empty result means success. Loading the saved list
    // would have accepted this record with a catalogue price; on the console the same fault
    // refuses it.
    EXPECT_EQ(Text::Parse(R"({"id":"Car01","name":"Marlow","year":2004,"price":"cheap"})", car, scene),
              "not a car record: price: expected a number, got text");
    EXPECT_EQ(Text::Parse(R"({"name":"Marlow"})", car, scene), "not a car record: id: is missing");
    EXPECT_EQ(Text::Parse(R"({"id":)", car, scene), "not a car record: not valid JSON (line 1, column 6)");
    // After three refusals the record still has its old id, so a caller may go on using the value
    // it had before.
    EXPECT_EQ(car.id, "Old");
    // The text gives no model, and the print below shows an empty one instead of "Old": a
    // successful parse starts from defaults rather than filling gaps from the previous record.
    EXPECT_EQ(Text::Parse(R"({"id":"Car01","name":"Marlow","year":2004,"price":1538.4615})", car, scene), "");
    EXPECT_EQ(
        Text::Print(car),
        R"({"id":"Car01","name":"Marlow","model":"","year":2004,"price":1538.4615,"CarTemplate":{"instanceID":0}})");
}

// A whole number is read only when it is whole and fits its type: the saved list, the catalogue and a record typed on
// the console each count any other number as a bad member.
TEST(CarInventory, AYearThatIsNoIntIsABadMemberWherever) {
    // Three values too large for an int, one with a fraction, and one just below the smallest int,
    // -2147483648. Converting such numbers without a check would give a wrong year or undefined
    // behaviour.
    const char* const years[] = {"1e10", "1e30", "99999999999999", "2004.5", "-2147483649"};
    // The lines show the number as the JSON library prints it back, which is not always as typed:
    // 1e10 becomes 10000000000.0 while 1e30 becomes 1e+30.
    const char* const shown[] = {"10000000000.0", "1e+30", "99999999999999", "2004.5", "-2147483649"};
    for (std::size_t k = 0; k < std::size(years); ++k) {
        SCOPED_TRACE(years[k]);
        const std::string fault =
            std::string("year: expected a whole number from -2147483648 to 2147483647, got ") + shown[k];
        // One record goes to three readers. They word the fault alike but act differently: the
        // saved list keeps the car with year 0, the console refuses the record, and the catalogue
        // skips the car.
        const std::string record =
            std::string(R"({"id":"Car01","name":"Marlow","model":"Hatch","price":2000,"year":)") + years[k] + "}";

        EconomyWorld world;
        world.Store().SetString("CarList", R"({"list":[)" + record + "]}");
        world.Start();
        ASSERT_EQ(world.Inventory().carList.size(), 1u);
        EXPECT_EQ(world.Inventory().carList[0].year, 0);
        EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{"CarList: list[0]." + fault +
                                                               "; car \"Car01\" is loaded with the default year, 0"});

        CarInventory::Car car;
        EXPECT_EQ(ValueText<CarInventory::Car>::Parse(record, car, world.engine.ActiveScene()),
                  "not a car record: " + fault);

        // A log of its own keeps the catalogue's line apart from what the world logs. Quiet is set
        // before parsing, and the line is then read back from the captured ones.
        Log log;
        log.Quiet = true;
        EXPECT_TRUE(CarCatalogue::Parse(R"({"cars":[)" + record + "]}", "cars.json", log).Empty());
        auto lines = log.TakeCaptured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "Car catalogue cars.json: cars[0]." + fault + "; the car is skipped");
    }
}

TEST(CarInventory, ResetForgetsTheListButNotTheCount) {
    EconomyWorld world;
    world.Start();
    world.Own("Car01", 2000);
    world.Own("Car02", 13000);
    // Clears the list in memory and removes its key, but leaves TotalCars and the ownership keys
    // alone, so the count and the list disagree until the next load.
    world.Inventory().ResetData();
    EXPECT_TRUE(world.Inventory().carList.empty());
    EXPECT_FALSE(world.Store().HasKey("CarList"));
    EXPECT_EQ(world.Inventory().TotalCars, 2);
    EXPECT_EQ(world.Store().GetInt("Car01"), 2);
    world.Reload();
    // The ownership keys still say 2, yet no car comes back: a missing list counts as no cars and
    // is not rebuilt from the keys, unlike a list that is there but cannot be read.
    EXPECT_EQ(world.Inventory().TotalCars, 0);
}

TEST(CarInventory, TheListIsOnDiskWhenASaveReturns) {
    auto dir = std::filesystem::temp_directory_path() / ("carlot-cars-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    EngineOptions options = QuietOptions();
    options.DataDir = dir;
    {
        EconomyWorld world(options);
        world.Start();
        world.Own("Car02", 13000);
        world.Store().Flush();  // the ownership key; the purchase itself saves it in one scope
    }
    {
        EconomyWorld world(options);
        world.Start();
        ASSERT_EQ(world.Inventory().carList.size(), 1u);
        ExpectAt(world.Car("Car02").Owner(), world.Slot(0));
    }
    std::filesystem::remove_all(dir);
}

TEST(CarInventory, CarManagerCopiesTemplatesById) {
    EconomyWorld world;
    world.Start();
    Scene& scene = world.engine.ActiveScene();
    // The template gets a child as well as the component, so the checks below can show that a copy
    // brings both along.
    SceneObject& original = scene.CreateTemplate("Car05 template");
    original.Add<CarEntity>().CarID = "Car05";
    scene.Create("Seller", &original);
    auto& manager = scene.Create("CarManager").Add<CarInventory::CarManager>();
    // Templates are looked up by the id in this list entry, which is given separately from the
    // CarID on the template's own component.
    manager.carTemplates.push_back({"Car05", original.SelfRef()});
    EXPECT_EQ(CarInventory::CarManager::StaticType().name, "CarInventory.CarManager");

    Ref<SceneObject> copy = manager.InstantiateCarById("Car05", Vec3{1, 2, 3}, Quat{});
    ASSERT_TRUE(copy);
    // A new object has to come back. Handing out the template itself would move it to the new
    // position and leave nothing untouched to copy next time.
    EXPECT_NE(copy.Get(), &original);
    EXPECT_EQ(copy->Position(), (Vec3{1, 2, 3}));
    ASSERT_NE(copy->Get<CarEntity>(), nullptr);
    EXPECT_EQ(copy->Get<CarEntity>()->CarID, "Car05");
    EXPECT_EQ(copy->ChildCount(), 1u);

    // An unknown id gives an empty reference and one logged line, so callers have to test the
    // result before using it.
    EXPECT_FALSE(manager.InstantiateCarById("Car99", Vec3{}, Quat{}));
    EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{"Car prefab not found for ID: Car99"});
}

TEST(CarInventory, TurnOffAllCarsSwitchesEveryCarOff) {
    EconomyWorld world;
    world.cars = {{"Car05", "Brandt", "Pickup 4x2", 2007, 4800},
                  {"Car06", "Vellum", "City", 2011, 5500},
                  {"Car07", "Harbin", "Sedan GL", 2010, 6400}};
    world.Start();
    const auto& cars = world.Inventory().AllCars;
    ASSERT_EQ(cars.size(), 3u);
    // The cars must be on beforehand, or finding them off afterwards would prove nothing.
    for (const auto& car : cars) ASSERT_TRUE(car->ActiveSelf()) << car->Name;
    SceneObject& walker = world.Walker();

    world.Inventory().TurnOffAllCars();
    // Looks each car up by id again instead of going through AllCars, so the result does not rest
    // on the same list that TurnOffAllCars() works with.
    for (const char* id : {"Car05", "Car06", "Car07"}) EXPECT_FALSE(world.Car(id).Owner().ActiveSelf()) << id;
    EXPECT_TRUE(walker.ActiveSelf()) << "only the cars go off";
}

}  // namespace carlot::testing
