// The paint camera clears until its first fixed step and never again after it.
#include "GameTestEnvironment.h"

#include "engine/render/Camera.h"
#include "gameplay/camera/StopColorClearing.h"

#include <gtest/gtest.h>

namespace {

TEST(StopColorClearingTest, TheCameraClearsNothingFromItsFirstFixedStepOn) {
    GameTestEnvironment env;
    engine::Object& rig = env.engine->CreateObject("PaintCamera");
    engine::Camera& camera = rig.AddComponent<engine::Camera>();
    camera.SetClearFlags(engine::ClearFlags::SolidColor);
    rig.AddComponent<StopColorClearing>();

    env.engine->RunFrame(0.015f);  // no fixed step yet
    ASSERT_EQ(env.engine->GetTime().FixedStepCount(), 0u);
    EXPECT_EQ(camera.GetClearFlags(), engine::ClearFlags::SolidColor);
    env.engine->RunFrame(0.015f);  // the first fixed step
    ASSERT_EQ(env.engine->GetTime().FixedStepCount(), 1u);
    EXPECT_EQ(camera.GetClearFlags(), engine::ClearFlags::Nothing);
    camera.SetClearFlags(engine::ClearFlags::DepthOnly);  // only once: it never sets it again
    env.RunFrames(10);
    EXPECT_EQ(camera.GetClearFlags(), engine::ClearFlags::DepthOnly);
}

TEST(StopColorClearingTest, WithoutACameraItSaysSoAndCarriesOn) {
    GameTestEnvironment env;
    env.engine->CreateObject("NoCamera").AddComponent<StopColorClearing>();
    env.RunFrames(5);
    EXPECT_EQ(env.log.Count("[StopColorClearing | Start] No camera on 'NoCamera'"), 1);
}

}  // namespace
