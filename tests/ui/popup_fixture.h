/*
 * Gives popup tests an engine they step by hand. The constructor writes the animation files first,
 * then builds the engine on that folder, registers the component types and only then creates
 * objects. A popup made here starts hidden; a test calls Show or Dismiss and runs frames until the
 * Shown or Dismissed event in the playing clip moves the popup on. Time passes only when a test
 * runs a frame, so a state can be checked right after a call.
 */
#pragma once
// An engine with the UI, animator and popup types registered, an asset root holding a test
// popup controller (animated styles last 0.1 s, instant ones end at once) and a scripted
// Input for the back key.
#include "support/TemporaryFolder.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "ui/popups/Popup.h"
#include "ui/popups/PopupComponents.h"
#include "ui/popups/PopupController.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

class PopupFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    // Bounds RunUntil at 600 frames, ten simulated seconds, so a state that is never reached fails
    // the test instead of hanging it.
    static constexpr int kMaxFrames = 600;

    PopupFixture() {
        WriteController();
        engine::EngineConfig config;
        config.assetRoot = _assets.Path().string();
        engine = std::make_unique<engine::Engine>(config);
        engine::RegisterUiComponents(engine->Components());
        engine::Animator::Register(engine->Components());
        Vantorel::RegisterPopupComponents(engine->Components());
        input.AttachTo(*engine);
        layer = &engine->CreateObject("PopupLayer");
        layer->AddComponent<engine::RectTransform>();
    }

    // A popup under the layer, inactive as a scene holds it, optionally with a close button.
    template <class T = Vantorel::Popup>
    T& MakePopup(const std::string& name, bool withCloseButton = false) {
        // T needs a SetCloseButton method even when no button is asked for, since the call below
        // is compiled either way.
        engine::Object& object = engine->CreateObject(name, layer);
        object.SetActive(false);
        object.AddComponent<engine::RectTransform>();
        object.AddComponent<engine::Animator>().SetController("anim/Popup.controller.json");
        T& popup = object.AddComponent<T>();
        if (withCloseButton) {
            engine::Object& button = engine->CreateObject("Close", &object);
            button.AddComponent<engine::RectTransform>();
            button.AddComponent<engine::Image>();
            popup.SetCloseButton(&button.AddComponent<engine::Button>());
        }
        return popup;
    }

    // Reads layer 0, the single layer the controller file defines. A popup without an Animator
    // gives an empty string.
    static std::string PlayingState(const Vantorel::Popup& popup) {
        const auto* animator = popup.GetComponent<engine::Animator>();
        return animator ? std::string(animator->CurrentStateName(0)) : std::string();
    }
    static Vantorel::PopupController& Controller() { return Vantorel::PopupController::GetInstance(); }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine->RunFrame(kFrame);
    }
    // Runs frames until `done` holds (checked after each frame); whether it came to hold.
    bool RunUntil(const std::function<bool()>& done) {
        // The condition is also tested before the first frame, so nothing runs if it already
        // holds; the check after the loop covers the 600th frame.
        for (int i = 0; i < kMaxFrames; ++i) {
            if (done()) return true;
            engine->RunFrame(kFrame);
        }
        return done();
    }
    bool RunUntilState(const Vantorel::Popup& popup, Vantorel::PopupRunState state) {
        return RunUntil([&] { return popup.GetState() == state; });
    }
    void PressBackKey() {
        // The release gets its own frame so that a later press counts as a new one. Both frames
        // take 1/30 s, so a 0.1 s clip started by the press is still playing on return.
        input.ScriptKey(engine::Key::Escape, true);
        RunFrames(1);
        input.ScriptKey(engine::Key::Escape, false);
        RunFrames(1);
    }

    engine::MemoryLogSink log;
    std::unique_ptr<engine::Engine> engine;
    engine::Input input;
    engine::Object* layer = nullptr;

private:
    void WriteController() {
        const std::filesystem::path anim = _assets / "anim";
        std::filesystem::create_directories(anim);
        const std::array<const char*, 7> appear{"SlideInFromLeft", "SlideInFromRight", "SlideInFromTop",
                                                "SlideInFromBottom", "FadeIn", "ScaleIn", "InstantAppear"};
        const std::array<const char*, 7> disappear{"SlideOutToLeft", "SlideOutToRight", "SlideOutToTop",
                                                   "SlideOutToBottom", "FadeOut", "ScaleOut", "InstantDisappear"};
        std::string states;
        auto add = [&](const std::string& name, const char* event) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            const bool instant = name.rfind("Instant", 0) == 0;
            const std::string length = instant ? "0" : "0.1";
            // The event sits at the very end of the clip: FadeIn gets length 0.1 with Shown at
            // 0.1, InstantAppear gets 0 for both. The temporary stream closes with the statement,
            // so the file is complete on disk.
            std::ofstream(anim / (name + ".json")) << R"({"length": )" << length << R"(, "events": [{"time": )" << length
                                                   << R"(, "function": ")" << event << R"("}]})";
            states += (states.empty() ? "" : ",") + ("\"" + name + "\": {\"clip\": \"anim/" + name + ".json\"}");
        };
        for (const char* name : appear) add(name, "Shown");
        for (const char* name : disappear) add(name, "Dismissed");
        std::ofstream(anim / "Popup.controller.json") << R"({"layers": [{"name": "Base", "states": {)" << states
                                                      << "}}]}";
    }

    test::TemporaryFolder _assets;
};
