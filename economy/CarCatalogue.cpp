#include "economy/CarCatalogue.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "economy/CarEntity.h"
#include "platform/store/Json.h"
#include "platform/visuals/Material.h"

namespace carlot {

namespace {

bool IsIdCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// One entry of the file. Every fault is recorded on the document; an entry with any fault is not usable.
CarCatalogue::Entry ReadEntry(const JsonValue& car) {
    CarCatalogue::Entry entry;
    if (!car.Expect(JsonValue::Kind::Object)) return entry;
    JsonValue id = car["id"];
    entry.id = id.RequireText().value_or("");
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

}  // namespace

std::filesystem::path CarCatalogue::DefaultFile() {
    return std::filesystem::path(CARLOT_ASSETS_DIR) / "cars.json";
}

CarCatalogue CarCatalogue::Load(Log& log) {
    return LoadFile(DefaultFile(), log);
}

CarCatalogue CarCatalogue::LoadFile(const std::filesystem::path& file, Log& log) {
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
        if (document.Problems().size() == faultsBefore) {
            auto [first, added] = firstWithId.emplace(entry.id, car.Path());
            if (!added) car["id"].Problem("\"" + entry.id + "\" is already used by " + first->second);
        }
        if (document.Problems().size() == faultsBefore) catalogue.m_cars.push_back(std::move(entry));
        document.ReportNew(
            [&](const std::string& fault) { log.Error("Car catalogue " + fault + "; the car is skipped"); });
    }
    return catalogue;
}

const CarCatalogue::Entry* CarCatalogue::Find(std::string_view id) const {
    for (const auto& entry : m_cars)
        if (entry.id == id) return &entry;
    return nullptr;
}

void CarCatalogue::Apply(const Entry& entry, CarEntity& car) {
    car.CarID = entry.id;
    car.carName = entry.name;
    car.carModel = entry.model;
    car.carYear = entry.year;
    car.carPrice = entry.price;
    car.Damaged = entry.damaged;
    car.DirtyCar = entry.dirty;
    if (!car.CarMat) car.CarMat = Material::Create(entry.id + " paint", entry.paint);
}

}  // namespace carlot
