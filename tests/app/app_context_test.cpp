// The application's one wiring, as the game, the batch runner and the tests' game build it.
#include "app/lib/AppContext.h"
#include "app/lib/FramePipeline.h"

#include "engine/core/AssetRoot.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScreenInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace {

// Every component type named in an object tree (a scene's objects or a template).
void CollectTypes(const nlohmann::json& node, std::set<std::string>& types) {
    // An array, at the top of a file or under "objects" and "children", is walked item by item;
    // its items may be objects or further arrays.
    if (node.is_array()) {
        for (const auto& item : node) CollectTypes(item, types);
        return;
    }
    // A number, string, boolean or null ends the walk here, so the lookups below only meet
    // objects.
    if (!node.is_object()) return;
    // Only entries whose "type" is a string count. The checks come before the conversion because
    // get<std::string>() throws on another kind of value, and one odd component would then end the
    // whole walk.
    if (const auto components = node.find("components"); components != node.end() && components->is_array())
        for (const auto& component : *components)
            if (component.is_object() && component.contains("type") && component["type"].is_string())
                types.insert(component["type"].get<std::string>());
    // An object can hold nested objects under either key, and both are followed. A component three
    // levels down is therefore collected just like one at the root.
    for (const char* key : {"objects", "children"})
        if (const auto it = node.find(key); it != node.end()) CollectTypes(*it, types);
}

// The shipped scenes, templates and screens.
std::set<std::string> TypesTheAssetsName() {
    // A set, because the same component type turns up in many files and one look-up per type is
    // enough.
    std::set<std::string> types;
    const std::filesystem::path root = engine::DefaultAssetRoot();
    // The iterator throws when one of these folders is missing, so a moved asset folder fails the
    // test rather than shrinking the set unnoticed.
    for (const char* folder : {"scenes", "templates", "Screens"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            // With exceptions turned off, text that is not JSON comes back as a discarded value,
            // which the next line skips. Such a file adds no types and raises no failure here.
            const auto json = nlohmann::json::parse(in, nullptr, false);
            if (!json.is_discarded()) CollectTypes(json, types);
        }
    return types;
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied before the variable changes, since the pointer from getenv may no
    // longer hold it after setenv. A null `value` clears the variable.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // Puts back the old text, or removes the variable when there was none. In a test the guard is
    // declared before the application, so it is destroyed after it and the changed environment
    // lasts through the application's whole life.
    ~ScopedEnv() {
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
    }

private:
    // Kept as a pointer, not a copy: the name must outlive the guard, as a string literal does.
    const char* _name;
    // Empty means the variable was not set, which differs from being set to an empty string.
    std::optional<std::string> _old;
};

TEST(AppContext, RegistersEveryComponentTypeTheShippedAssetsName) {
    const app::AppContext app(app::AppConfig{});
    const std::set<std::string> types = TypesTheAssetsName();
    // Without a lower bound, a walk that found nothing would leave the loop below with no type to
    // check, and the test would pass.
    ASSERT_GT(types.size(), 50u) << "the asset walk found the object trees";
    for (const std::string& type : types) EXPECT_NE(app.Engine().Components().Find(type), nullptr) << type;
}

TEST(AppContext, HeadlessItPlugsPhysicsInputSoundAndTheEventSystemIntoOneEngine) {
    // The sink is created ahead of the application, so it exists while the application starts and
    // is destroyed after it.
    engine::MemoryLogSink log;
    app::AppConfig config;
    config.width = 300;
    config.height = 600;
    config.safeArea = "0,0,30,20";
    app::AppContext app(config);
    EXPECT_TRUE(app.Headless());
    EXPECT_EQ(app.Window(), nullptr);
    EXPECT_EQ(app.Pipeline(), nullptr) << "nothing is drawn unless asked";
    EXPECT_FALSE(app.OffScreenFailed());
    EXPECT_EQ(engine::Engine::Current(), &app.Engine());
    EXPECT_EQ(app.Engine().Input(), &app.Input());
    EXPECT_EQ(app.Engine().Audio(), &app.Audio());
    EXPECT_EQ(app.Engine().Physics(), &app.Physics());
    EXPECT_TRUE(app.Audio().IsLoopback());
    EXPECT_EQ(app.Engine().Screen(), &app.Screen());
    EXPECT_FLOAT_EQ(app.Screen().Width(), 300);
    // Two of the insets, 30 and 20, come off the height: 600 - 30 - 20 = 550.
    EXPECT_FLOAT_EQ(app.Screen().SafeArea().height, 550) << "the insets come from the configuration";

    // The event system outlives a scene load; the physics world steps the engine's bodies.
    engine::Engine& engine = app.Engine();
    // An object made before the load serves as the probe: it must be gone afterwards, while the
    // event system must still be found and still be the one the engine points to.
    engine.CreateObject("Before");
    engine.RegisterScene("Empty", [](engine::Engine&) {});
    ASSERT_TRUE(engine.LoadScene("Empty"));
    EXPECT_EQ(engine.FindObject("Before"), nullptr);
    const engine::Object* events = engine.FindObject("EventSystem");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(engine.Events(), events->GetComponent<engine::EventSystem>());
    engine::Rigidbody& body = engine.CreateObject("Falling").AddComponent<engine::Rigidbody>();
    // 30 steps of 1/60 s make half a second. At 9.81 units/s² a free fall covers about 1.2 units
    // in that time, so the limit of 0.5 does not depend on the exact integration.
    for (int i = 0; i < 30; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_LT(body.GetTransform().Position().y, -0.5f) << "half a second of gravity";
}

TEST(AppContext, AWindowWithoutADisplayFallsBackToHeadless) {
    // Both variables are cleared because a Linux desktop may offer X11, Wayland or both, and one
    // left set could still let a window open.
    const ScopedEnv display("DISPLAY", nullptr);
    const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    engine::MemoryLogSink log;
    app::AppConfig config;
    config.windowed = true;
    const app::AppContext app(config);
    EXPECT_TRUE(app.Headless());
    EXPECT_EQ(app.Window(), nullptr);
    EXPECT_EQ(log.Count("[App | Start] No display; running headless"), 1);
}

TEST(AppContext, OffScreenItDrawsThroughTheFramePipeline) {
    engine::MemoryLogSink log;
    app::AppConfig config;
    config.offScreen = true;
    config.width = 270;
    config.height = 480;
    app::AppContext app(config);
    // A machine without OpenGL skips here, ahead of the checks that need a pipeline and a window
    // to look at.
    if (!app.GraphicsContext()) GTEST_SKIP() << "no off-screen GL context on this machine";
    ASSERT_FALSE(app.OffScreenFailed());
    ASSERT_NE(app.Pipeline(), nullptr);
    // Drawing off-screen still counts as headless, although here, unlike in the plain headless
    // case, Window() and Pipeline() are there to use.
    EXPECT_TRUE(app.Headless());
    EXPECT_EQ(app.Pipeline()->Overlay(), nullptr) << "the developer overlay is a window's";
    EXPECT_EQ(app.Window()->DrawableSize().width, 270);
    // The frame is run first and then ended on the pipeline. No pixels are compared: the step
    // passes when drawing a whole frame does not fail.
    app.Engine().RunFrame(1.0f / 60.0f);
    app.Pipeline()->EndFrame();
}

TEST(AppContext, TwoApplicationsLiveSideBySideEachWithItsOwnContext) {
    engine::MemoryLogSink log;
    app::AppConfig small;
    small.width = 300;
    small.height = 600;
    app::AppContext first(small);
    app::AppContext second(app::AppConfig{});
    // The check runs after both applications exist, so the first one is also tested for having
    // kept its own parts when the second was built.
    for (const app::AppContext* app : {&first, &second}) {
        engine::Engine& engine = app->Engine();
        EXPECT_EQ(engine.Input(), &app->Input());
        EXPECT_EQ(engine.Screen(), &app->Screen());
        EXPECT_EQ(engine.Audio(), &app->Audio());
        EXPECT_EQ(engine.Physics(), &app->Physics());
        ASSERT_NE(engine.Events(), nullptr);
        EXPECT_EQ(&engine.Events()->GetEngine(), &engine);
    }
    // The screen is looked up through the engine passed in, so each gets its own width: 300 from
    // the configuration above, 540 from the defaults.
    EXPECT_FLOAT_EQ(engine::ScreenInfo::Of(first.Engine()).Width(), 300);
    EXPECT_FLOAT_EQ(engine::ScreenInfo::Of(second.Engine()).Width(), 540);

    // Each world steps only its own engine's bodies.
    engine::Rigidbody& falling = first.Engine().CreateObject("Falling").AddComponent<engine::Rigidbody>();
    engine::Rigidbody& resting = second.Engine().CreateObject("Resting").AddComponent<engine::Rigidbody>();
    // Without gravity nothing pushes this body, so its height must stay at zero while the other
    // one falls.
    resting.SetUseGravity(false);
    // The frames alternate between the two engines, so state shared by mistake would have a chance
    // to leak from one into the other on each step.
    for (int i = 0; i < 30; ++i) {
        first.Engine().RunFrame(1.0f / 60.0f);
        second.Engine().RunFrame(1.0f / 60.0f);
    }
    EXPECT_LT(falling.GetTransform().Position().y, -0.5f);
    EXPECT_FLOAT_EQ(resting.GetTransform().Position().y, 0.0f);
}

}  // namespace
