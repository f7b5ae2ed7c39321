#include "platform/store/StoreSnapshot.h"

namespace carlot {

std::vector<Recording::StoreValue> StoreSnapshot::Take(const PreferencesStore& store) {
    std::vector<Recording::StoreValue> values;
    for (const std::string& key : store.Keys()) {
        Recording::StoreValue value;
        value.Key = key;
        switch (store.KindOf(key)) {
            case PreferencesStore::Kind::Int:
                value.Type = Recording::StoreValue::Kind::Int;
                value.Whole = store.GetInt(key);
                break;
            case PreferencesStore::Kind::Float:
                value.Type = Recording::StoreValue::Kind::Float;
                value.Fraction = store.GetFloat(key);
                break;
            case PreferencesStore::Kind::Text:
                value.Type = Recording::StoreValue::Kind::Text;
                value.Text = store.GetString(key);
                break;
            case PreferencesStore::Kind::None:
                continue;
        }
        values.push_back(std::move(value));
    }
    return values;
}

void StoreSnapshot::Restore(PreferencesStore& store, const std::vector<Recording::StoreValue>& values) {
    store.DeleteAll();
    for (const auto& value : values) {
        switch (value.Type) {
            case Recording::StoreValue::Kind::Int:
                store.SetInt(value.Key, static_cast<int>(value.Whole));
                break;
            case Recording::StoreValue::Kind::Float:
                store.SetFloat(value.Key, value.Fraction);
                break;
            case Recording::StoreValue::Kind::Text:
                store.SetString(value.Key, value.Text);
                break;
        }
    }
    store.Flush();
}

}  // namespace carlot
