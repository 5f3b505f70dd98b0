#pragma once
// The assets folder of the source tree this build came from: the default when nothing
// else names one. Only AssetRoot.cpp knows the path, so no other object depends on where
// the checkout sits (the compiler cache shares them between checkouts).

namespace engine {

const char* DefaultAssetRoot();

}  // namespace engine
