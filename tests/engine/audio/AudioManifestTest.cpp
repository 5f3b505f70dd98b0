// The game's own clips: every manifest entry names a clip under assets/Audio that loads.
#include "AudioTestSupport.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace {

// An ASSERT inside the loop leaves the test at the first clip that doesn't load, so the checks
// after the loop are reached only once all the clips have loaded.
TEST(AudioManifest, EveryEntryLoadsAsAClip) {
    engine::MemoryLogSink log;
    engine::Engine engine;
    engine::AudioDevice device(audio_test::Headless());
    const auto text = engine::ReadResourceText(engine, "Audio/AudioManifest.json");
    ASSERT_TRUE(text.has_value());
    // The last argument turns exceptions off: bad JSON yields a discarded value, which is not an
    // object and fails the next line.
    const auto manifest = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    ASSERT_TRUE(manifest.contains("files") && manifest["files"].is_array());

    std::set<std::string> names;
    int voices = 0;
    for (const auto& entry : manifest["files"]) {
        // A missing key falls back to the default given here, and the defaults are chosen to fail:
        // an empty type is neither Music nor Sound, and 0 instances is below 1.
        const std::string name = entry.value("name", "");
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "listed twice";
        const std::string type = entry.value("type", "");
        EXPECT_TRUE(type == "Music" || type == "Sound");
        const int count = entry.value("maxNumberOfInstances", 0);
        EXPECT_GE(count, 1);
        // Adds up the instances of all entries. At two AL sources each, the manifest may ask for
        // 256 in total.
        voices += count;

        const auto clip = engine::AudioClip::LoadResource(device, engine, "Audio/" + name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_GT(clip->Length(), 0.0f);
    }
    EXPECT_TRUE(names.count("mus_gameplay"));
    // Each voice takes two AL sources; the device is set up for 512.
    EXPECT_LE(2 * voices, 512);
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
