/*
 * Checks how the list of cars for sale is read from JSON, what is logged about faults, and how an
 * entry reaches a CarEntity. Load reads the shipped list, LoadFile a given path and Parse a text
 * with the name to use in messages. A fault in the file as a whole gives an empty catalogue, a
 * fault in an entry skips that car, and a fault in a look merely changes how the car is drawn. The
 * tests compare the complete list of log lines, so wording, order and number all count.
 */
#include <gtest/gtest.h>

#include <set>

#include "economy/CarCatalogue.h"
#include "economy/CarEntity.h"

namespace carlot::testing {

namespace {
// Keeps just the text of the captured lines, so one comparison against a list catches missing,
// extra and reordered messages.
std::vector<std::string> Lines(Log& log) {
    std::vector<std::string> lines;
    for (auto& line : log.TakeCaptured()) lines.push_back(line.text);
    return lines;
}
}  // namespace

// Runs on the real data, so editing the shipped cars can fail this test: the cheapest must cost
// exactly 2000, the dearest exactly 60000, and there must be at least 24.
TEST(CarCatalogue, TheShippedCatalogueHoldsTheWholeRange) {
    Log log;
    log.Quiet = true;
    CarCatalogue catalogue = CarCatalogue::Load(log);
    EXPECT_EQ(Lines(log), std::vector<std::string>{});
    ASSERT_GE(catalogue.Cars().size(), 24u);
    // Both start beyond the expected prices, so the first car replaces them.
    float cheapest = 1e9f, dearest = 0;
    bool someDamaged = false, someDirty = false;
    std::set<std::string> kinds;
    for (const auto& car : catalogue.Cars()) {
        kinds.insert(car.look.Kind);
        cheapest = std::min(cheapest, car.price);
        dearest = std::max(dearest, car.price);
        someDamaged |= car.damaged;
        someDirty |= car.dirty;
        EXPECT_FALSE(car.location.empty()) << car.id;
    }
    EXPECT_EQ(cheapest, 2000.0f);
    EXPECT_EQ(dearest, 60000.0f);
    EXPECT_TRUE(someDamaged && someDirty);
    // The set drops repeats, so equal sizes mean that each kind name occurs at least once.
    EXPECT_EQ(kinds.size(), std::size(CarShape::KindNames)) << "every kind of car is for sale somewhere";
}

// Whatever is wrong with the file as a whole, the result is an empty catalogue and a single line.
// A "cars" member of the wrong type is reported just like a missing one, while broken JSON gives
// the position: the first text breaks off after its tenth character, and column 10 is named.
TEST(CarCatalogue, ABadFileGivesOneLineAndNoCars) {
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {
        {"{\"cars\": [", "Car catalogue test.json is not valid JSON (line 1, column 10): the world has no cars"},
        {"[]", "Car catalogue test.json has no \"cars\" list: the world has no cars"},
        {"{\"cars\": {}}", "Car catalogue test.json has no \"cars\" list: the world has no cars"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Log log;
        log.Quiet = true;
        EXPECT_TRUE(CarCatalogue::Parse(c.text, "test.json", log).Empty());
        EXPECT_EQ(Lines(log), std::vector<std::string>{c.logged});
    }
    Log log;
    log.Quiet = true;
    // An unreadable path has its own message, distinct from that for a file that was read but made
    // no sense.
    EXPECT_TRUE(CarCatalogue::LoadFile("/nonexistent/cars.json", log).Empty());
    EXPECT_EQ(Lines(log),
              std::vector<std::string>{"Car catalogue /nonexistent/cars.json cannot be read: the world has no cars"});
}

// Each fault is one line naming the file, the member and the fault; every usable entry is kept.
TEST(CarCatalogue, BadEntriesAreSkippedByName) {
    Log log;
    log.Quiet = true;
    // Most entries have one fault each, so a line can be traced to its cause. Entry 8 gathers six
    // to show that checking goes on after the first fault. Its price of 1e39 is valid JSON but
    // beyond the largest float, about 3.4e38, and the price in entry 10 is one above the limit.
    CarCatalogue catalogue = CarCatalogue::Parse(R"({"cars": [
        {"id": "Car01", "name": "Marlow", "model": "Hatch", "year": 2004, "price": 2000},
        {"id": "Car01", "name": "Copy", "model": "Hatch", "year": 2004, "price": 2000},
        {"id": "Car 02", "name": "Spaced", "model": "Hatch", "year": 2004, "price": 2000},
        {"id": "Car03", "name": "Free", "model": "Hatch", "year": 2004, "price": 0},
        {"id": "Car04", "name": "Old", "model": "Hatch", "price": 2000},
        {"id": "Car05", "name": "Odd", "model": "Hatch", "year": 2004, "price": 2000, "paint": [2, 0, 0]},
        {"id": "Car06", "name": "Kept", "model": "Van", "year": 2010, "price": 5000.5, "damaged": true,
         "paint": [0.5, 0.25, 0], "location": "JunkYard"},
        "Car07",
        {"id": "", "name": 8, "model": "Hatch", "year": 2004.5, "price": 1e39, "dirty": "yes", "paint": [1, 1]},
        {"id": "Car01", "name": "Late copy", "model": "Hatch", "year": 2004, "price": "cheap", "location": 3},
        {"id": "Car10", "name": "Gilded", "model": "Hatch", "year": 2004, "price": 10000001}
    ]})",
                                                 "test.json", log);
    // Lines follow the order of the entries. Entry 9 repeats the id Car01 but is reported for its
    // price and location alone: the repeat is not mentioned for an entry that already has other
    // faults.
    EXPECT_EQ(
        Lines(log),
        (std::vector<std::string>{
            "Car catalogue test.json: cars[1].id: \"Car01\" is already used by cars[0]; the car is skipped",
            "Car catalogue test.json: cars[2].id: may hold only letters, digits and _, got \"Car 02\"; the car "
            "is skipped",
            "Car catalogue test.json: cars[3].price: expected an amount above 0 and at most 10000000, got 0; the car "
            "is skipped",
            "Car catalogue test.json: cars[4].year: is missing; the car is skipped",
            "Car catalogue test.json: cars[5].paint[0]: expected a value from 0 to 1, got 2; the car is skipped",
            "Car catalogue test.json: cars[7]: expected an object, got text; the car is skipped",
            "Car catalogue test.json: cars[8].id: is empty; the car is skipped",
            "Car catalogue test.json: cars[8].name: expected text, got a number; the car is skipped",
            "Car catalogue test.json: cars[8].year: expected a whole number from -2147483648 to 2147483647, got "
            "2004.5; the car is skipped",
            "Car catalogue test.json: cars[8].price: expected a number within float range, got 1e+39; the car "
            "is skipped",
            "Car catalogue test.json: cars[8].dirty: expected true or false, got text; the car is skipped",
            "Car catalogue test.json: cars[8].paint: expected [red, green, blue] or [red, green, blue, alpha], "
            "got [1,1]; the car is skipped",
            "Car catalogue test.json: cars[9].price: expected a number, got text; the car is skipped",
            "Car catalogue test.json: cars[9].location: expected text, got a number; the car is skipped",
            "Car catalogue test.json: cars[10].price: expected an amount above 0 and at most 10000000, got "
            "10000001; the car is skipped",
        }));
    // Entries 0 and 6 remain. This stops the test on a wrong count, before the results of Find are
    // dereferenced below.
    ASSERT_EQ(catalogue.Cars().size(), 2u);
    // The first holder of an id wins; neither later copy replaces it.
    EXPECT_EQ(catalogue.Find("Car01")->name, "Marlow");
    // An unknown id gives a null pointer, so callers must check before using the result.
    EXPECT_EQ(catalogue.Find("Car99"), nullptr);

    CarEntity car;
    // Apply copies the entry into an existing entity, including the paint, which arrives as the
    // main colour of its material.
    CarCatalogue::Apply(*catalogue.Find("Car06"), car);
    EXPECT_EQ(car.CarID, "Car06");
    EXPECT_EQ(car.carName, "Kept");
    EXPECT_EQ(car.carModel, "Van");
    EXPECT_EQ(car.carYear, 2010);
    // 5000.5, like the paint values 0.5 and 0.25, is exact in a float, so plain equality holds.
    EXPECT_EQ(car.carPrice, 5000.5f);
    EXPECT_TRUE(car.Damaged);
    // Entry 6 has no "dirty" member, and a missing flag reads as false.
    EXPECT_FALSE(car.DirtyCar);
    ASSERT_TRUE(car.CarMat);
    EXPECT_EQ(car.CarMat->MainColor.r, 0.5f);
    EXPECT_EQ(car.CarMat->MainColor.g, 0.25f);
}

// A car's look names its kind and any measures of that kind it changes; a look that does not hold together is one
// line per fault, and the car is drawn in its kind's usual shape (or a hatchback's) and still sold.
TEST(CarCatalogue, ALookIsAKindWithItsOwnMeasures) {
    Log log;
    log.Quiet = true;
    // A has a good look and B none at all, which is no fault and logs nothing. C names an unknown
    // kind, D has two bad measures, E has measures that are fine singly but not together, and F is
    // not an object.
    CarCatalogue catalogue = CarCatalogue::Parse(R"({"cars": [
        {"id": "A", "name": "A", "model": "A", "year": 2004, "price": 2000,
         "look": {"kind": "van", "length": 5.2, "cabinRake": 40}},
        {"id": "B", "name": "B", "model": "B", "year": 2004, "price": 2000},
        {"id": "C", "name": "C", "model": "C", "year": 2004, "price": 2000, "look": {"kind": "boat"}},
        {"id": "D", "name": "D", "model": "D", "year": 2004, "price": 2000,
         "look": {"kind": "sports", "height": 9, "width": "wide"}},
        {"id": "E", "name": "E", "model": "E", "year": 2004, "price": 2000,
         "look": {"kind": "saloon", "length": 3.8, "bonnetLength": 1.5, "bootLength": 1.4}},
        {"id": "F", "name": "F", "model": "F", "year": 2004, "price": 2000, "look": "fast"}
    ]})",
                                                 "test.json", log);
    // D's width is reported before its height although the JSON has them the other way round, so
    // the order comes from the reader and not from the file. For E, 3.8 less 1.5 and 1.4 leaves
    // 0.9 metres for the cabin, under the 1 metre needed.
    EXPECT_EQ(Lines(log),
              (std::vector<std::string>{
                  "Car catalogue test.json: cars[2].look.kind: expected one of hatchback, saloon, estate, pickup, "
                  "sports, van, got \"boat\"; the car is drawn in the hatchback kind's usual shape",
                  "Car catalogue test.json: cars[3].look.width: expected a number, got text; the car is drawn in the "
                  "sports kind's usual shape",
                  "Car catalogue test.json: cars[3].look.height: expected metres from 1 to 3, got 9; the car is drawn "
                  "in the sports kind's usual shape",
                  "Car catalogue test.json: cars[4].look: bonnetLength and bootLength leave less than 1 metre of the "
                  "car's length for its cabin; the car is drawn in the saloon kind's usual shape",
                  "Car catalogue test.json: cars[5].look: expected an object, got text; the car is drawn in the "
                  "hatchback kind's usual shape",
              }));
    ASSERT_EQ(catalogue.Cars().size(), 6u) << "a car is never lost over its look";
    // The expected shape starts as the usual van and changes two measures, so the comparison also
    // proves that the measures A does not mention keep the kind's values.
    CarShape van = CarShape::Of("van");
    van.Length = 5.2f;
    van.CabinRake = 40;
    EXPECT_EQ(catalogue.Find("A")->look, van);
    EXPECT_EQ(catalogue.Find("B")->look, CarShape::Of("hatchback"));
    EXPECT_EQ(catalogue.Find("C")->look, CarShape::Of("hatchback"));
    // One bad measure discards the whole set of changes, but the kind, being known, is kept: D
    // stays a sports car and E a saloon, while C and F, without a usable kind, become hatchbacks.
    EXPECT_EQ(catalogue.Find("D")->look, CarShape::Of("sports"));
    EXPECT_EQ(catalogue.Find("E")->look, CarShape::Of("saloon"));
    EXPECT_EQ(catalogue.Find("F")->look, CarShape::Of("hatchback"));
}

}  // namespace carlot::testing
