#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace carlot {

// The JSON reader of the game's saved records: numbers are read straight into the single-precision values the game
// holds (a saved price of 1538.4615 comes back as exactly the float that was saved), and members keep their order.
using SavedJson =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// Wraps a list for saving, so the stored text is an object with the one member "list": the shape the owned-car list
// is kept in. The owner of the list writes that text itself (CarInventory::SaveCars); reading goes through here.
template <class T>
struct SerializableList {
    std::vector<T> list;

    SerializableList() = default;
    explicit SerializableList(std::vector<T> items) : list(std::move(items)) {}
};

template <class Json, class T>
void from_json(const Json& json, SerializableList<T>& wrapped) {
    if (!json.is_object() || !json.contains("list")) throw std::invalid_argument("it has no \"list\"");
    json["list"].get_to(wrapped.list);
}

}  // namespace carlot
