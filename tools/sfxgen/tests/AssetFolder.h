#pragma once
// The source tree's assets folder; only AssetFolder.cpp is told the path, so the test's other
// objects stay the same wherever the checkout sits.

namespace sfx_test {

const char* AssetFolder();

}  // namespace sfx_test
