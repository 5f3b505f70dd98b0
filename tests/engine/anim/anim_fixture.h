#pragma once
// Shared by the animator tests: an engine over a temporary asset root, a component with
// animatable channels and a component whose registered methods record animation events.
#include "engine/anim/Animator.h"
#include "engine/core/Animatable.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace anim_test {

// Stands in for the UI components: channels "value" and "alpha".
class Gauge : public engine::Component, public engine::Animatable {
public:
    static void Register(engine::ComponentRegistry& registry) { registry.Register<Gauge>("Gauge"); }
    bool SetAnimatedChannel(std::string_view channel, float v) override {
        if (channel == "value") value = v;
        else if (channel == "alpha") alpha = v;
        else return false;
        return true;
    }
    float value = 0;
    float alpha = 0;
};

// Registered methods called by clip events; each records its name.
class Receiver : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry) {
        registry.Register<Receiver>("Receiver")
            .Method("OnStart", &Receiver::OnStart)
            .Method("OnMid", &Receiver::OnMid)
            .Method("OnEnd", &Receiver::OnEnd)
            .Method("PlayOther", &Receiver::PlayOther)
            .Method("DestroyNow", &Receiver::DestroyNow)
            .Method("DestroyLater", &Receiver::DestroyLater)
            .Method("Deactivate", &Receiver::Deactivate);
    }
    void OnStart() { Record("OnStart"); }
    void OnMid() { Record("OnMid"); }
    void OnEnd() { Record("OnEnd"); }
    void PlayOther() {
        Record("PlayOther");
        GetComponent<engine::Animator>()->Play("Other");
    }
    void DestroyNow() {
        Record("DestroyNow");
        GetEngine().DestroyImmediate(GetObject());
    }
    void DestroyLater() {
        Record("DestroyLater");
        GetEngine().Destroy(GetObject());
    }
    void Deactivate() {
        Record("Deactivate");
        GetObject().SetActive(false);
    }

    std::vector<std::string>* calls = nullptr;  // outlives the component

private:
    void Record(const char* name) {
        if (calls) calls->push_back(name);
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : _engine(engine::EngineConfig{(_folder / "assets").string()}) {
        std::filesystem::create_directories(_folder / "assets" / "anim");
        engine::Animator::Register(_engine.Components());
        Gauge::Register(_engine.Components());
        Receiver::Register(_engine.Components());
    }

    void Write(std::string_view path, std::string_view text) const {
        const std::filesystem::path file = _folder / "assets" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // A controller "anim/<name>.controller.json" with one layer whose state "Run" plays the
    // clip text given (written to "anim/<name>.json"), started by default when `autoStart`.
    std::string WriteSingleState(std::string_view name, std::string_view clip, bool autoStart = true) const {
        const std::string clipPath = "anim/" + std::string(name) + ".json";
        const std::string controllerPath = "anim/" + std::string(name) + ".controller.json";
        Write(clipPath, clip);
        Write(controllerPath, std::string(R"({"layers": [{)") + (autoStart ? R"("default": "Run", )" : "") +
                                  R"("states": {"Run": {"clip": ")" + clipPath + R"("}}}]})");
        return controllerPath;
    }

    // An animator on a fresh object, with a recording receiver beside it.
    engine::Animator& MakeAnimator(std::string_view controllerPath, std::string name = "Animated") {
        engine::Object& object = _engine.CreateObject(std::move(name));
        object.AddComponent<Receiver>().calls = &_calls;
        engine::Animator& animator = object.AddComponent<engine::Animator>();
        EXPECT_TRUE(animator.SetController(controllerPath));
        return animator;
    }

    test::TemporaryFolder _folder;
    std::vector<std::string> _calls;  // before the engine: components point at it
    engine::Engine _engine;
    engine::MemoryLogSink _log;
};

}  // namespace anim_test
