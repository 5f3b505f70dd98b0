// The camera fitting and screen effect components are built from templates with their fields.
#include "device/ApplyMaterialToScreen.h"
#include "device/DeviceComponents.h"
#include "device/PostProcessShader.h"
#include "device/VantorelOrthographicCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(DeviceTemplates, BuildWithTheirFields) {
    // The sink is declared before the engine, so it is destroyed after it and can take messages
    // for the engine's whole life.
    engine::MemoryLogSink log;
    engine::Engine engine;
    // Registration has to come before Instantiate, which finds the components by the "type" names
    // in the tree.
    RegisterDeviceComponents(engine.Components());
    const auto tree = nlohmann::json::parse(R"({
      "name": "Camera",
      "components": [
        {"type": "VantorelOrthographicCamera",
         "fields": {"_designResolution": [320, 480], "_designSize": 10, "_orientation": 1, "_scalingPolicy": 1}},
        {"type": "PostProcessShader", "fields": {"_postProcShader": "FullScreen", "_shouldPerformPostProc": false}},
        {"type": "ApplyMaterialToScreen", "fields": {"matShader": "FullScreen"}}
      ]
    })");
    engine::Object* camera = engine.Templates().Instantiate(tree, "test");
    // A failed build prints the newest log line; the empty() check keeps back() from being called
    // on an empty list.
    ASSERT_NE(camera, nullptr) << (log.Entries().empty() ? "" : log.Entries().back().line);
    const auto* fit = camera->GetComponent<Vantorel::VantorelOrthographicCamera>();
    // The template holds the policy as the number 1, so reordering the enumerators would change
    // the meaning of templates already written.
    EXPECT_EQ(fit->_scalingPolicy, Vantorel::VantorelOrthographicCamera::eScalingPolicy::eFixedHeight);
    EXPECT_FLOAT_EQ(fit->_designSize, 10);
    EXPECT_FALSE(camera->GetComponent<PostProcessShader>()->ShouldPerformPostProc());
    EXPECT_EQ(camera->GetComponent<ApplyMaterialToScreen>()->matShader, "FullScreen");
}

}  // namespace
