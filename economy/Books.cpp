#include "economy/Books.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/store/PreferencesStore.h"

namespace carlot {

namespace {

constexpr std::array<std::string_view, 14> kKindNames = {
    "opening", "adjustment", "purchase", "auction purchase", "sale",         "auction fee", "bus fare",
    "wash",    "repair",     "race won", "race lost",        "video reward", "loan",        "repayment",
};

std::string EntryKey(int index) {
    return "Books." + std::to_string(index);
}

// An entry is kept as "kind|amount|time|car": the amounts in enough digits to read back the same double.
std::string EntryText(const Books::Entry& entry) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "|%.17g|%.17g|", entry.amount, entry.time);
    return std::string(Books::KindName(entry.kind)) + numbers + entry.car;
}

std::optional<Books::Entry> ReadEntry(const std::string& text) {
    std::size_t first = text.find('|');
    std::size_t second = first == std::string::npos ? first : text.find('|', first + 1);
    std::size_t third = second == std::string::npos ? second : text.find('|', second + 1);
    if (third == std::string::npos) return std::nullopt;
    std::optional<Books::Kind> kind = Books::KindNamed(std::string_view(text).substr(0, first));
    if (!kind) return std::nullopt;
    Books::Entry entry;
    entry.kind = *kind;
    entry.amount = std::strtod(text.c_str() + first + 1, nullptr);
    entry.time = std::strtod(text.c_str() + second + 1, nullptr);
    entry.car = text.substr(third + 1);
    return entry;
}

}  // namespace

std::string_view Books::KindName(Kind kind) {
    return kKindNames[static_cast<std::size_t>(kind)];
}

std::optional<Books::Kind> Books::KindNamed(std::string_view name) {
    for (std::size_t k = 0; k < kKindNames.size(); ++k)
        if (kKindNames[k] == name) return static_cast<Kind>(k);
    return std::nullopt;
}

void Books::Add(PreferencesStore& store, const Entry& entry) {
    int count = store.GetInt(kCountKey);
    store.SetString(EntryKey(count), EntryText(entry));
    store.SetInt(kCountKey, count + 1);
}

std::vector<Books::Entry> Books::Entries(const PreferencesStore& store) {
    std::vector<Entry> entries;
    int count = store.GetInt(kCountKey);
    for (int k = 0; k < count; ++k)
        if (std::optional<Entry> entry = ReadEntry(store.GetString(EntryKey(k)))) entries.push_back(*entry);
    return entries;
}

double Books::Sum(const PreferencesStore& store) {
    double sum = 0;
    for (const Entry& entry : Entries(store)) sum += entry.amount;
    return sum;
}

bool Books::Agrees(double sum, float balance) {
    const float size = std::fabs(balance);
    const double unit = static_cast<double>(std::nextafter(size, INFINITY)) - static_cast<double>(size);
    return std::fabs(sum - static_cast<double>(balance)) <= unit;
}

bool Books::Started(const PreferencesStore& store) {
    return store.HasKey(kCountKey);
}

}  // namespace carlot
