#include "engine/core/AssetRoot.h"

// Set by the build for this file alone.
#ifndef TUMBLEROO_ASSET_DIR
#define TUMBLEROO_ASSET_DIR "assets"
#endif

namespace engine {

const char* DefaultAssetRoot() { return TUMBLEROO_ASSET_DIR; }

}  // namespace engine
