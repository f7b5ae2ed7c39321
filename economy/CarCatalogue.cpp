#include "economy/CarCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "economy/CarEntity.h"
#include "platform/store/Json.h"
#include "platform/visuals/Material.h"

namespace carlot {

namespace {

// Plain ASCII ranges keep the answer independent of the locale and refuse the bytes of non-ASCII
// letters.
bool IsIdCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// One entry of the file. Every fault is recorded on the document; an entry with any fault is not usable.
CarCatalogue::Entry ReadEntry(const JsonValue& car) {
    CarCatalogue::Entry entry;
    if (!car.Expect(JsonValue::Kind::Object)) return entry;
    JsonValue id = car["id"];
    entry.id = id.RequireText().value_or("");
    // Only text is checked further, so an id that is missing or of another kind does not get a
    // second fault here.
    if (id.IsText()) {
        if (entry.id.empty())
            id.Problem("is empty");
        else if (!std::all_of(entry.id.begin(), entry.id.end(), IsIdCharacter))
            id.Problem("may hold only letters, digits and _, got " + id.Dump());
    }
    entry.name = car["name"].RequireText().value_or("");
    entry.model = car["model"].RequireText().value_or("");
    entry.year = car["year"].RequireInt().value_or(0);
    JsonValue price = car["price"];
    if (auto amount = price.RequireFloat()) {
        entry.price = *amount;
        // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
        if (!(entry.price > 0 && entry.price <= CarCatalogue::kHighestPrice))
            price.Problem("expected an amount above 0 and at most 10000000, got " + price.Dump());
    }
    entry.damaged = car["damaged"].Bool(false);
    entry.dirty = car["dirty"].Bool(false);
    JsonValue paint = car["paint"];
    if (paint.Exists()) {
        if (!paint.IsList() || paint.Size() < 3 || paint.Size() > 4) {
            paint.Problem("expected [red, green, blue] or [red, green, blue, alpha], got " + paint.Dump());
        } else {
            // Alpha stays 1 when only three parts are given: [0.55, 0.52, 0.47] becomes 0.55,
            // 0.52, 0.47, 1.
            float parts[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < paint.Size(); ++i) {
                JsonValue part = paint[i];
                auto value = part.RequireFloat();
                if (!value) continue;
                parts[i] = *value;
                if (!(parts[i] >= 0 && parts[i] <= 1)) part.Problem("expected a value from 0 to 1, got " + part.Dump());
            }
            entry.paint = Color{parts[0], parts[1], parts[2], parts[3]};
        }
    }
    entry.location = car["location"].Text();
    return entry;
}

// The look of an entry: its kind's usual shape with the entry's own measures over it. Every fault is recorded on the
// document; a look with any fault is not usable.
CarShape ReadLook(const JsonValue& look) {
    CarShape shape;
    // An entry without a look gets the default shape and no fault; a look that is not an object is
    // a fault.
    if (!look.Exists() || !look.Expect(JsonValue::Kind::Object)) return shape;
    JsonValue kind = look["kind"];
    if (kind.Exists()) {
        std::string name = kind.Text();
        if (kind.IsText() && !CarShape::IsKind(name))
            kind.Problem("expected one of " + CarShape::KindList() + ", got " + kind.Dump());
        else
            shape = CarShape::Of(name);
    }
    // Each row ties a JSON member to the CarShape field it sets, with inclusive limits and the
    // unit named in the fault text.
    const struct {
        const char* member;
        float CarShape::*field;
        float low, high;
        const char* unit;
    } measures[] = {
        {"length", &CarShape::Length, 3.7f, 6.5f, "metres"},
        {"width", &CarShape::Width, 1.4f, 2.5f, "metres"},
        {"height", &CarShape::Height, 1.0f, 3.0f, "metres"},
        {"cabinPosition", &CarShape::CabinPosition, -2.5f, 2.5f, "metres"},
        {"cabinRake", &CarShape::CabinRake, 0, 75, "degrees"},
        {"bonnetLength", &CarShape::BonnetLength, 0.2f, 2.5f, "metres"},
        {"bootLength", &CarShape::BootLength, 0, 2.5f, "metres"},
    };
    for (const auto& m : measures) {
        JsonValue value = look[m.member];
        if (!value.Exists()) continue;
        float number = value.Float(shape.*m.field);
        if (!value.IsNumber()) continue;
        if (!(number >= m.low && number <= m.high)) {
            char range[96];
            std::snprintf(range, sizeof range, "expected %s from %g to %g, got ", m.unit, m.low, m.high);
            value.Problem(range + value.Dump());
            continue;
        }
        shape.*m.field = number;
    }
    // Checked after the loop because it weighs the final measures together, whether from the kind
    // or the entry. With length 3.9, a bonnet of 1.6 and a boot of 1.4 make 3.0, more than the 2.9
    // allowed, so the look is faulty.
    if (shape.BonnetLength + shape.BootLength > shape.Length - 1)
        look.Problem("bonnetLength and bootLength leave less than 1 metre of the car's length for its cabin");
    return shape;
}

}  // namespace

std::filesystem::path CarCatalogue::AssetsFolder;

std::filesystem::path CarCatalogue::DefaultFile() {
    return AssetsFolder / "cars.json";
}

CarCatalogue CarCatalogue::Load(Log& log) {
    return LoadFile(DefaultFile(), log);
}

CarCatalogue CarCatalogue::LoadFile(const std::filesystem::path& file, Log& log) {
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.Error("Car catalogue " + file.string() + " cannot be read: the world has no cars");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), log);
}

CarCatalogue CarCatalogue::Parse(std::string_view text, std::string_view source, Log& log) {
    const std::string where = "Car catalogue " + std::string(source);
    JsonDocument document = JsonDocument::Parse(text, std::string(source));
    if (!document.Ok()) {
        log.Error(where + " is " + document.Error() + ": the world has no cars");
        return {};
    }
    JsonValue cars = document.Root()["cars"];
    if (!cars.IsList()) {
        log.Error(where + " has no \"cars\" list: the world has no cars");
        return {};
    }

    CarCatalogue catalogue;
    // Two cars with one id would share their ownership, repair and dirt keys: the first one keeps the id.
    std::map<std::string, std::string, std::less<>> firstWithId;
    for (const JsonValue& car : cars.Elements()) {
        const std::size_t faultsBefore = document.Problems().size();
        Entry entry = ReadEntry(car);
        // Only an entry without faults may claim its id. If cars[0] has id Car01 and a bad price,
        // it is skipped and a sound cars[1] with the same id is kept.
        if (document.Problems().size() == faultsBefore) {
            auto [first, added] = firstWithId.emplace(entry.id, car.Path());
            if (!added) car["id"].Problem("\"" + entry.id + "\" is already used by " + first->second);
        }
        // Counted again because the duplicate check may have just added a fault.
        const bool usable = document.Problems().size() == faultsBefore;
        // Reported before the look is read, so these faults say that the car is skipped and later
        // ones say how it is drawn.
        document.ReportNew(
            [&](const std::string& fault) { log.Error("Car catalogue " + fault + "; the car is skipped"); });
        if (!usable) continue;
        const std::size_t lookFaultsBefore = document.Problems().size();
        entry.look = ReadLook(car["look"]);
        if (document.Problems().size() != lookFaultsBefore) {
            // One fault drops every measure of the look but keeps its kind: a hatchback with
            // length 9 and width 1.7 loses both and is drawn as a usual hatchback.
            CarShape usual = CarShape::Of(entry.look.Kind);
            document.ReportNew([&](const std::string& fault) {
                log.Error("Car catalogue " + fault + "; the car is drawn in the " + usual.Kind + " kind's usual shape");
            });
            entry.look = usual;
        }
        catalogue.m_cars.push_back(std::move(entry));
    }
    return catalogue;
}

// Searches in file order and returns null for an unknown id. The pointer is into m_cars, so it
// must not outlive the catalogue it came from.
const CarCatalogue::Entry* CarCatalogue::Find(std::string_view id) const {
    for (const auto& entry : m_cars)
        if (entry.id == id) return &entry;
    return nullptr;
}

// Belongs before the car's first frame: CarEntity::OnFirstFrame checks Damaged and DirtyCar
// against the saved preferences, and applying an entry later would mark a repaired car damaged
// again. The entry's look and location are not copied here.
void CarCatalogue::Apply(const Entry& entry, CarEntity& car) {
    car.CarID = entry.id;
    car.carName = entry.name;
    car.carModel = entry.model;
    car.carYear = entry.year;
    car.carPrice = entry.price;
    car.Damaged = entry.damaged;
    car.DirtyCar = entry.dirty;
    // A car that already has a paint keeps it, so applying an entry again does not replace its
    // material.
    if (!car.CarMat) car.CarMat = Material::Create(entry.id + " paint", entry.paint);
}

}  // namespace carlot
