/*
 * Builds an engine whose asset root is the "assets" folder inside a temporary folder. A test
 * writes JSON there with Write, instantiates it through Templates() and reads the outcome from
 * components, handles and logged lines. Wheel and Probe are registered in the fixture's
 * constructor, since a template can name a type only after its registration. Probe's public fields
 * show what a template set, and its OnCreate records what was already in place when the hook ran.
 */
#pragma once
// Shared by the templates tests: an engine over a temporary asset root, and two
// registered component types that show the registration convention.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace templates_test {

// The signed 8-bit type matters: it sets the range of -128 to 127 that a template number is
// checked against, and lets eReverse be written as -1.
enum class Gear : std::int8_t { eReverse = -1, eNeutral = 0, eDrive = 1 };

// Fields are private; the static Register member reaches them.
class Wheel : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry) {
        registry.Register<Wheel>("Wheel").Field("_radius", &Wheel::_radius);
    }
    float Radius() const { return _radius; }

private:
    float _radius = 0;
};

// One field of every supported kind (public so the tests can read them).
class Probe : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry) {
        registry.Register<Probe>("Probe")
            .Field("_flag", &Probe::_flag)
            .Field("_count", &Probe::_count)
            .Field("_big", &Probe::_big)
            .Field("_speed", &Probe::_speed)
            .Field("_precise", &Probe::_precise)
            .Field("_label", &Probe::_label)
            .Field("_laps", &Probe::_laps)
            .Field("_names", &Probe::_names)
            .Field("_size", &Probe::_size)
            .Field("_offset", &Probe::_offset)
            .Field("_tint", &Probe::_tint)
            .Field("_tilt", &Probe::_tilt)
            .Field("_gear", &Probe::_gear)
            .Field("_sibling", &Probe::_sibling)
            .Field("_wheel", &Probe::_wheel)
            .Field("_targets", &Probe::_targets)
            .Field("_spawn", &Probe::_spawn)
            .Method("Honk", &Probe::Honk);
    }

    void Honk() { ++honks; }

    bool _flag = false;
    std::int32_t _count = 0;
    std::int64_t _big = 0;
    float _speed = 0;
    double _precise = 0;
    std::string _label;
    std::vector<std::int32_t> _laps;
    std::vector<std::string> _names;
    engine::Vec2 _size;
    engine::Vec3 _offset;
    engine::Color _tint;
    engine::Quat _tilt;
    Gear _gear = Gear::eNeutral;
    engine::Handle<engine::Object> _sibling;
    engine::Handle<Wheel> _wheel;
    std::vector<engine::Handle<engine::Object>> _targets;
    engine::TemplateRef _spawn;

    int honks = 0;
    int creations = 0;
    // Copies taken inside OnCreate. They show the order of events, which the fields themselves
    // cannot tell once Instantiate has returned.
    std::int32_t countSeenOnCreate = 0;
    bool siblingSeenOnCreate = false;

protected:
    void OnCreate() override {
        ++creations;
        countSeenOnCreate = _count;
        siblingSeenOnCreate = static_cast<bool>(_sibling);
    }
};

class TemplatesTest : public ::testing::Test {
protected:
    // _folder is declared before _engine and so is constructed first, which this initialiser
    // relies on. Swapping the two members would read a folder that does not exist yet.
    TemplatesTest() : _engine(engine::EngineConfig{(_folder / "assets").string()}) {
        std::filesystem::create_directories(_folder / "assets" / "templates");
        Probe::Register(_engine.Components());
        Wheel::Register(_engine.Components());
    }

    // Writes a file under the asset root.
    void Write(std::string_view path, std::string_view text) const {
        const std::filesystem::path file = _folder / "assets" / path;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is flushed and closed at the end of the statement, so the engine
        // can read the file right away. Binary mode keeps line breaks as written.
        std::ofstream(file, std::ios::binary) << text;
    }
    // Writes a file next to (outside) the asset root.
    void WriteOutside(std::string_view name, std::string_view text) const {
        std::ofstream(_folder / name, std::ios::binary) << text;
    }

    engine::TemplateLibrary& Templates() { return _engine.Templates(); }

    test::TemporaryFolder _folder;
    engine::Engine _engine;
    engine::MemoryLogSink _log;
};

}  // namespace templates_test
