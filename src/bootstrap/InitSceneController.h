#pragma once
// The first scene's controller: applies the A/B test definition, starts the crash reporter,
// runs the start-up stages and loads the game scene "Main".
#include "engine/core/Component.h"
#include "engine/core/Templates.h"

namespace Vantorel {
class ABTestConfig;
}

class InitSceneController final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    engine::Handle<engine::Object> _crashReporterAndroidDev;
    engine::Handle<engine::Object> _crashReporterAndroid;
    engine::Handle<engine::Object> _crashReporteriOS;
    engine::Handle<engine::Object> _crashReporteriOSDev;
    engine::Handle<Vantorel::ABTestConfig> _abTestConfig;
    engine::Handle<engine::Object> _debugConsole;

protected:
    void OnFirstTick() override;
};
