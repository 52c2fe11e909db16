#pragma once

#include <gtest/gtest.h>

#include "scenes/content/content.h"

namespace tumblo::test {

// The shipped content, loaded once for the tests of the levels' land.
inline const scenes::GameContent& shipped() {
  static const scenes::GameContent content = [] {
    auto r = scenes::loadContent(scenes::defaultContentFile());
    EXPECT_TRUE(r.content) << (r.errors.empty() ? "" : r.errors.front());
    return r.content ? *r.content : scenes::GameContent{};
  }();
  return content;
}

}  // namespace tumblo::test
