/*
 * Supplies the clip folder from a path macro set at build time.
 */
#include "VideoFixtures.h"

namespace video_test {

std::filesystem::path FixtureFolder() { return TUMBLEROO_VIDEO_FIXTURES; }

}  // namespace video_test
