#pragma once
// The crash-reporting SDK's scene component. Configured on its scene object and started by
// activating that object. The desktop implementation writes a report with a backtrace to
// "<data folder>/crashes/" when the process dies on a fatal signal. The signal handler itself
// is installed first thing in main(), so that a crash while saved data loads is reported too.
#include "engine/core/Component.h"
#include "engine/core/Templates.h"

#include <string>

namespace platform {

class CrashReporter final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);
    static bool IsStarted();
    // Installs the handler (running on a stack of its own, so that a stack overflow is
    // reported as well); safe to call more than once. Reports go to standard error and, once
    // the data folder is set, to "<data folder>/crashes/last-crash.txt".
    static void InstallHandler();

    std::string _environment = "release";  // "development" or "release"

protected:
    void OnEnable() override;
};

}  // namespace platform
