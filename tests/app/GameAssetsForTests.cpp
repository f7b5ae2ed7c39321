// The game's tests play with the source tree's data, as the game does with the folder it finds at start-up.
#include <gtest/gtest.h>

#include "app/GameAssets.h"

namespace {

class SourceTreeAssets : public ::testing::Environment {
public:
    void SetUp() override { carlot::GameAssets::Use(CARLOT_TEST_ASSETS_DIR); }
};

[[maybe_unused]] ::testing::Environment* const kSourceTreeAssets =
    ::testing::AddGlobalTestEnvironment(new SourceTreeAssets);

}  // namespace
