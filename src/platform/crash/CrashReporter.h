#pragma once
// The crash-reporting SDK's scene component. Configured on its scene object and started by
// activating that object. The desktop implementation writes a report with a backtrace to
// "<data folder>/crashes/" when the process dies on a fatal signal.
#include "engine/core/Component.h"
#include "engine/core/Templates.h"

#include <string>

namespace platform {

class CrashReporter final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);
    static bool IsStarted();

    std::string _environment = "release";  // "development" or "release"

protected:
    void OnEnable() override;
};

}  // namespace platform
