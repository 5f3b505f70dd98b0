/*
 * Supplies the assets path, fixed when this source is compiled.
 */
#include "AssetFolder.h"

namespace sfx_test {

const char* AssetFolder() { return TUMBLEROO_ASSET_DIR; }

}  // namespace sfx_test
