#pragma once
#include "app/lib/CommandLine.h"

namespace app {

// Sets up the data folder, logs, preference store and engine, runs the init scene and the
// frame loop, and shuts down as a phone app would (going to the background first).
int RunApplication(const Options& options);

}  // namespace app
