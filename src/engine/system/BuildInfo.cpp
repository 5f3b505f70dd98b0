/*
 * Holds one process-wide flag, preset by NDEBUG and replaced at run time through the setter.
 */
#include "engine/system/BuildInfo.h"

namespace engine {
namespace {
#ifdef NDEBUG
bool developmentBuild = false;
#else
bool developmentBuild = true;
#endif
}  // namespace

bool IsDevelopmentBuild() { return developmentBuild; }
void SetDevelopmentBuild(bool development) { developmentBuild = development; }

}  // namespace engine
