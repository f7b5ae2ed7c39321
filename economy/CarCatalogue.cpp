#include "economy/CarCatalogue.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "economy/CarEntity.h"
#include "platform/visuals/Material.h"

namespace carlot {

namespace {

bool IsIdCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

const nlohmann::json& Required(const nlohmann::json& car, const char* member) {
    auto it = car.find(member);
    if (it == car.end()) throw std::invalid_argument(std::string("\"") + member + "\" is missing");
    return *it;
}

std::string TextMember(const nlohmann::json& car, const char* member) {
    const auto& value = Required(car, member);
    if (!value.is_string()) throw std::invalid_argument(std::string("\"") + member + "\" is not a text");
    return value.get<std::string>();
}

bool FlagMember(const nlohmann::json& car, const char* member) {
    if (!car.contains(member)) return false;
    const auto& value = car.at(member);
    if (!value.is_boolean()) throw std::invalid_argument(std::string("\"") + member + "\" is not true or false");
    return value.get<bool>();
}

// One entry of the file, or an exception saying what is wrong with it.
CarCatalogue::Entry ReadEntry(const nlohmann::json& car) {
    if (!car.is_object()) throw std::invalid_argument("it is not an object");
    CarCatalogue::Entry entry;
    entry.id = TextMember(car, "id");
    if (entry.id.empty()) throw std::invalid_argument("\"id\" is empty");
    for (char c : entry.id)
        if (!IsIdCharacter(c)) throw std::invalid_argument("\"id\" may hold only letters, digits and _");
    entry.name = TextMember(car, "name");
    entry.model = TextMember(car, "model");
    const auto& year = Required(car, "year");
    if (!year.is_number_integer()) throw std::invalid_argument("\"year\" is not a whole number");
    entry.year = year.get<int>();
    const auto& price = Required(car, "price");
    if (!price.is_number() || !std::isfinite(price.get<double>()) || price.get<double>() <= 0)
        throw std::invalid_argument("\"price\" is not an amount above 0");
    entry.price = price.get<float>();
    entry.damaged = FlagMember(car, "damaged");
    entry.dirty = FlagMember(car, "dirty");
    if (car.contains("paint")) {
        const auto& paint = car.at("paint");
        if (!paint.is_array() || paint.size() < 3 || paint.size() > 4)
            throw std::invalid_argument("\"paint\" is not [red, green, blue] or [red, green, blue, alpha]");
        float parts[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < paint.size(); ++i) {
            if (!paint[i].is_number() || paint[i].get<double>() < 0 || paint[i].get<double>() > 1)
                throw std::invalid_argument("\"paint\" values run from 0 to 1");
            parts[i] = paint[i].get<float>();
        }
        entry.paint = Color{parts[0], parts[1], parts[2], parts[3]};
    }
    if (car.contains("location")) entry.location = TextMember(car, "location");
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
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        log.Error(where + " is not valid JSON (at byte " + std::to_string(e.byte) + "): the world has no cars");
        return {};
    }
    if (!document.is_object() || !document.contains("cars") || !document["cars"].is_array()) {
        log.Error(where + " has no \"cars\" list: the world has no cars");
        return {};
    }

    CarCatalogue catalogue;
    std::set<std::string, std::less<>> ids;
    const auto& cars = document["cars"];
    for (std::size_t i = 0; i < cars.size(); ++i) {
        try {
            Entry entry = ReadEntry(cars[i]);
            // Two cars with one id would share their ownership, repair and dirt keys.
            if (!ids.insert(entry.id).second) throw std::invalid_argument("id \"" + entry.id + "\" is already used");
            catalogue.m_cars.push_back(std::move(entry));
        } catch (const std::exception& e) {
            log.Error(where + ": car " + std::to_string(i + 1) + " skipped, " + e.what());
        }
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
