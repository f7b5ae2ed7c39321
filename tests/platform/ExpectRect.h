#pragma once

#include <gtest/gtest.h>

#include "platform/ui/UiElement.h"

namespace carlot::testing {

inline void ExpectRect(const ScreenRect& r, ScreenRect expected) {
    EXPECT_FLOAT_EQ(r.x, expected.x);
    EXPECT_FLOAT_EQ(r.y, expected.y);
    EXPECT_FLOAT_EQ(r.width, expected.width);
    EXPECT_FLOAT_EQ(r.height, expected.height);
}

}  // namespace carlot::testing
