/*
 * Lets tests burst paint balls against a SplatManager without building a level. The constructor
 * writes splat templates and pool templates that name them, and CreateManager sets up a seeded
 * manager on an inactive object before activating it. AddBall just creates and records a ball; a
 * test passes the recorded list to the manager itself with SetPaintBalls.
 */
#pragma once
// A splat manager on its own: splat and overlay-splat pool templates written under the
// test's asset root, paint balls placed by hand, and the splat generator seeded.
#include "GameTestEnvironment.h"

#include "engine/core/Object.h"
#include "gameplay/paint/SplatManager.h"
#include "gameplay/level/PaintBall.h"
#include "gameplay/paint/OverlaySplat.h"
#include "gameplay/paint/Splat.h"
#include "gameplay/paint/SplatPool.h"
#include "gameplay/paint/SplatRandom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class PaintFixture : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSeed = 1234;

    PaintFixture() {
        WriteTemplate("Test/Splat.json", R"({"name": "Splat", "components": [{"type": "Splat"}]})");
        // The two material names differ so that a test can tell from the current material whether
        // an overlay is showing or being cleared.
        WriteTemplate("Test/OverlaySplat.json",
                      R"({"name": "OverlaySplat", "components": [{"type": "OverlaySplat",
                          "fields": {"_overlayMaterial": "Over", "_clearMaterial": "Wipe"}}]})");
        WritePool("Test/SplatPool.json", "Test/Splat.json", 100);
        WritePool("Test/OverlayPool.json", "Test/OverlaySplat.json", 100);
    }

    void WriteTemplate(const std::string& path, const std::string& text) {
        const auto file = std::filesystem::path(env.engine->AssetRoot()) / "templates" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void WritePool(const std::string& path, const std::string& splat, int preCached) {
        // The path is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
        // For "Test/Splat.json" the field becomes "asset:templates/Test/Splat.json".
        WriteTemplate(path, R"({"name": "Pool", "components": [{"type": "SplatPool", "fields": {"_splatTemplate": "asset:templates/)" +
                                splat + R"(", "_numberOfPreCachedSplats": )" + std::to_string(preCached) + "}}]}");
    }
    static engine::TemplateRef Ref(const std::string& path) { return {"templates/" + path}; }

    // A manager with one splat pool and one overlay pool; `configure` runs before it is active.
    template <class Configure>
    SplatManager& CreateManager(Configure&& configure) {
        engine::Object& object = env.engine->CreateObject("SplatManager");
        // Keeps the component from starting before its pools and seed are set.
        object.SetActive(false);
        object.GetTransform().SetPosition({0, kSplatHeight, 0});
        SplatManager& m = object.AddComponent<SplatManager>();
        m._splatPools = {Ref("Test/SplatPool.json")};
        m._overlaySplatPools = {Ref("Test/OverlayPool.json")};
        // Set before configure runs, so a test can still choose another seed.
        m.SetRandomSeed(kSeed);
        configure(m);
        object.SetActive(true);
        return m;
    }
    SplatManager& CreateManager() {
        return CreateManager([](SplatManager&) {});
    }

    PaintBall& AddBall(engine::Vec3 position) {
        engine::Object& ball = env.engine->CreateObject("Ball" + std::to_string(balls.size()));
        ball.SetTag("SplatIt");
        ball.GetTransform().SetPosition(position);
        PaintBall& pb = ball.AddComponent<PaintBall>();
        // The ball's position in this list is the index that a manager given the list uses for its
        // ring.
        balls.emplace_back(&pb);
        return pb;
    }

    // Active splats of every pool of a set, in the pools' child order.
    static std::vector<Splat*> ActiveSplats(const std::vector<engine::Handle<SplatPool>>& pools) {
        // Looks at direct children and their own active flag. Overlay splats are found too, since
        // they derive from Splat.
        std::vector<Splat*> out;
        for (const auto& pool : pools)
            for (engine::Object* child : pool->GetObject().Children())
                if (child->ActiveSelf())
                    if (Splat* s = child->GetComponent<Splat>()) out.push_back(s);
        return out;
    }
    static std::size_t IdleCount(const std::vector<engine::Handle<SplatPool>>& pools) {
        std::size_t n = 0;
        for (const auto& pool : pools) n += pool->IdleCount();
        return n;
    }

    // Lifts the manager above the balls at y = 0, so a splat's height shows whether it came from
    // the manager or from a ball.
    static constexpr float kSplatHeight = 0.05f;
    GameTestEnvironment env;
    // Handles do not own the balls: clearing the list leaves the objects in the scene and restarts
    // the numbering at 0.
    std::vector<engine::Handle<PaintBall>> balls;
};
