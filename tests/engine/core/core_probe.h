#pragma once
// Shared by the engine core tests: a component that records every hook it gets into a
// call log, with optional actions to run from inside a hook, and an engine on a virtual clock.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace core_test {

inline constexpr float kFrame = 1.0f / 60.0f;

class CallLog {
public:
    void Add(std::string call) { _calls.push_back(std::move(call)); }
    // Everything recorded since the last Take.
    std::vector<std::string> Take() { return std::exchange(_calls, {}); }
    const std::vector<std::string>& Calls() const { return _calls; }

private:
    std::vector<std::string> _calls;
};

class Probe : public engine::Component {
public:
    using Action = std::function<void(Probe&)>;
    Probe(CallLog& log, std::string name) : _log(&log), _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    Action onCreate, onEnable, onFirstTick, onFrame, onLateFrame, onFixedStep, onDisable, onDestroy;
    bool lastFocus = true;

protected:
    void OnCreate() override { Record("Create", onCreate); }
    void OnEnable() override { Record("Enable", onEnable); }
    void OnFirstTick() override { Record("FirstTick", onFirstTick); }
    void OnFrame() override { Record("Frame", onFrame); }
    void OnLateFrame() override { Record("LateFrame", onLateFrame); }
    void OnFixedStep() override { Record("FixedStep", onFixedStep); }
    void OnDisable() override { Record("Disable", onDisable); }
    void OnDestroy() override { Record("Destroy", onDestroy); }
    void OnFocusChanged(bool hasFocus) override {
        lastFocus = hasFocus;
        _log->Add(_name + (hasFocus ? ".Focus" : ".Blur"));
    }
    void OnPauseChanged(bool paused) override { _log->Add(_name + (paused ? ".Pause" : ".Resume")); }

private:
    void Record(const char* hook, const Action& action) {
        _log->Add(_name + "." + hook);
        // A copy, so an action may clear or replace itself.
        if (const Action run = action) run(*this);
    }

    CallLog* _log;
    std::string _name;
};

class EngineTest : public ::testing::Test {
protected:
    engine::Object& Make(const std::string& name, engine::Object* parent = nullptr) {
        return engine.CreateObject(name, parent);
    }
    Probe& AddProbe(engine::Object& object, const std::string& name) { return object.AddComponent<Probe>(log, name); }
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) engine.RunFrame(dt);
    }

    CallLog log;  // outlives the engine, whose teardown still reports hooks
    engine::VirtualClock clock;
    engine::Engine engine{engine::EngineConfig{.assetRoot = {}, .clock = &clock}};
};

using Calls = std::vector<std::string>;

}  // namespace core_test
