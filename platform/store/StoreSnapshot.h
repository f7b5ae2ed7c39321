#pragma once

#include <vector>

#include "platform/store/PreferencesStore.h"
#include "platform/store/Recording.h"

namespace carlot {

// The store's keys and values as they stand, for a recording's start, and put back into a store for its replay.
class StoreSnapshot {
public:
    static std::vector<Recording::StoreValue> Take(const PreferencesStore& store);
    // Replaces everything in `store` with `values`.
    static void Restore(PreferencesStore& store, const std::vector<Recording::StoreValue>& values);
};

}  // namespace carlot
