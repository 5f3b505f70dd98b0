/*
 * Puts the work of the opening scene in a fixed order within a single first tick, with the game
 * scene requested last, after the start-up stages have been called.
 */
#include "bootstrap/InitSceneController.h"

#include "consent/GdprManager.h"
#include "data/abtest/ABTestConfig.h"
#include "engine/core/Engine.h"
#include "engine/system/BuildInfo.h"
#include "bootstrap/AppFoundation.h"

void InitSceneController::Register(engine::ComponentRegistry& registry) {
    registry.Register<InitSceneController>("InitSceneController")
        .Field("_crashReporterAndroidDev", &InitSceneController::_crashReporterAndroidDev)
        .Field("_crashReporterAndroid", &InitSceneController::_crashReporterAndroid)
        .Field("_crashReporteriOS", &InitSceneController::_crashReporteriOS)
        .Field("_crashReporteriOSDev", &InitSceneController::_crashReporteriOSDev)
        .Field("_abTestConfig", &InitSceneController::_abTestConfig)
        .Field("_debugConsole", &InitSceneController::_debugConsole);
}

void InitSceneController::OnFirstTick() {
    const bool development = engine::IsDevelopmentBuild();
    if (!development && _debugConsole) GetEngine().Destroy(*_debugConsole);
    // Comes before Init, which reads ABTestDefines to decide whether to register the A/B test
    // service.
    if (_abTestConfig) _abTestConfig->ApplyABTest();

    // The desktop and Android builds share the Android reporter objects.
    if (engine::Object* reporter = development ? _crashReporterAndroidDev.Get() : _crashReporterAndroid.Get())
        reporter->SetActive(true);

    Vantorel::AppFoundation::BaseInit();
    // Main is loaded whether or not the terms are accepted; without consent only the base stage
    // has run by then.
    if (GdprManager::BaseConsentGiven()) Vantorel::AppFoundation::Init();
    GetEngine().LoadScene("Main");
}
