// Scene loads: builders, scene files, what survives, and unknown or broken scenes.
#include "core_probe.h"

#include "engine/core/Log.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>

namespace core_test {
namespace {

// The tests load scenes by name and check which objects survive, from hook calls, handles and
// lookups. The constructor registers one builder, Level, and makes the folder that WriteScene
// fills. The engine has the temporary folder as its asset root, so the name Main leads to
// scenes/Main.json inside it.
class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        // An ofstream does not create missing folders, so this has to come before any WriteScene.
        std::filesystem::create_directories(assets / "scenes");
        // The builder runs anew at each load of Level and adds its probe to the fixture's log
        // through the captured this.
        engine.RegisterScene("Level", [this](engine::Engine& e) {
            engine::Object& root = e.CreateObject("LevelRoot");
            root.AddComponent<Probe>(log, "level");
        });
    }
    void WriteScene(const std::string& name, const std::string& text) {
        // The stream is a temporary: it closes at the end of this statement, so the file is
        // complete when LoadScene reads it.
        std::ofstream(assets / "scenes" / (name + ".json")) << text;
    }

    // Members are built from top to bottom and destroyed in reverse. The engine comes last because
    // it uses the folder and the clock, and its probes hold on to the log.
    CallLog log;
    test::TemporaryFolder assets;
    engine::VirtualClock clock;
    engine::Engine engine{engine::EngineConfig{.assetRoot = assets.Path().string(), .clock = &clock}};
};

// The old objects are torn down before the builder runs, so the hooks of the two scenes do not
// mix. A persistent root keeps its children as well.
TEST_F(SceneTest, LoadOutsideAFrameReplacesEverythingButPersistentRoots) {
    engine::Object& old = engine.CreateObject("Old");
    old.AddComponent<Probe>(log, "old");
    engine::Object& keeper = engine.CreateObject("Keeper");
    keeper.AddComponent<Probe>(log, "keeper");
    engine::Object& keptChild = engine.CreateObject("KeptChild", &keeper);
    engine.DontDestroyOnLoad(keeper);
    // The reference is dead after the load, but the handle can still be asked.
    const engine::Handle<engine::Object> oldHandle(&old);
    log.Take();

    ASSERT_TRUE(engine.LoadScene("Level"));
    EXPECT_EQ(log.Take(), (Calls{"old.Disable", "old.Destroy", "level.Create", "level.Enable"}));
    EXPECT_TRUE(oldHandle.IsEmpty());
    EXPECT_EQ(engine.FindObject("Keeper"), &keeper);
    EXPECT_EQ(keeper.FindChild("KeptChild"), &keptChild);
    EXPECT_NE(engine.FindObject("LevelRoot"), nullptr);
    EXPECT_EQ(engine.ActiveSceneName(), "Level");

    // Loading again rebuilds: the first level's objects go.
    ASSERT_TRUE(engine.LoadScene("Level"));
    EXPECT_EQ(log.Take(), (Calls{"level.Disable", "level.Destroy", "level.Create", "level.Enable"}));
    // Keeper, KeptChild and one LevelRoot; a level left over from the first load would make it 4.
    EXPECT_EQ(engine.ObjectCount(), 3u);
}

TEST_F(SceneTest, OnlyRootsCanBePersistent) {
    engine::MemoryLogSink sink;
    engine::Object& root = engine.CreateObject("Root");
    engine::Object& child = engine.CreateObject("Child", &root);
    // Refused with a message, so the child goes with its root, which was not made persistent
    // either.
    engine.DontDestroyOnLoad(child);
    EXPECT_EQ(sink.Count("'Child' is not a root object"), 1);
    ASSERT_TRUE(engine.LoadScene("Level"));
    EXPECT_EQ(engine.FindObject("Child"), nullptr);
}

TEST_F(SceneTest, LoadDuringAFrameWaitsForTheFrameEnd) {
    engine::Object& old = engine.CreateObject("Old");
    Probe& probe = old.AddComponent<Probe>(log, "old");
    engine.RunFrame(kFrame);
    log.Take();
    probe.onFrame = [&](Probe& self) {
        self.onFrame = nullptr;
        // True means that the load is accepted, not done: the next line finds nothing built yet,
        // and the old object still gets its LateFrame.
        EXPECT_TRUE(engine.LoadScene("Level"));
        EXPECT_EQ(engine.FindObject("LevelRoot"), nullptr);
    };
    engine.RunFrame(kFrame);
    EXPECT_EQ(log.Take(), (Calls{"old.FixedStep", "old.Frame", "old.LateFrame", "old.Disable", "old.Destroy",
                                 "level.Create", "level.Enable"}));
    // This is frame 3, at 0.05 s, and a fixed step is due, so the load has not restarted the time.
    // After a restart, a first frame of 1/60 s would have no FixedStep.
    engine.RunFrame(kFrame);
    EXPECT_EQ(log.Take(), (Calls{"level.FirstTick", "level.FixedStep", "level.Frame", "level.LateFrame"}));
}

TEST_F(SceneTest, UnknownSceneIsRefusedAndNothingIsDestroyed) {
    engine::MemoryLogSink sink;
    engine.CreateObject("Old");
    EXPECT_FALSE(engine.LoadScene("Nowhere"));
    EXPECT_EQ(sink.Count("[Engine | LoadScene] Unknown scene: Nowhere"), 1);
    EXPECT_EQ(sink.Entries().size(), 1u);
    EXPECT_NE(engine.FindObject("Old"), nullptr);
    // Runs a frame in case the refused load had been left pending until the frame's end.
    engine.RunFrame(kFrame);
    EXPECT_NE(engine.FindObject("Old"), nullptr);
    EXPECT_EQ(engine.ActiveSceneName(), "");
}

TEST_F(SceneTest, SceneFileIsInstantiatedObjectByObject) {
    WriteScene("Main", R"({"objects": [
        {"name": "Ground", "children": [{"name": "Wall"}]},
        {"name": "Sky", "active": false}
    ]})");
    engine.CreateObject("Old");
    ASSERT_TRUE(engine.LoadScene("Main"));
    EXPECT_EQ(engine.FindObject("Old"), nullptr);
    engine::Object* ground = engine.FindObject("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_NE(ground->FindChild("Wall"), nullptr);
    // Found by name although it is inactive, so the flag from the file can be checked.
    engine::Object* sky = engine.FindObject("Sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_FALSE(sky->ActiveSelf());
    EXPECT_EQ(engine.ActiveSceneName(), "Main");
}

TEST_F(SceneTest, BrokenSceneFileIsRefusedBeforeAnythingIsDestroyed) {
    engine::MemoryLogSink sink;
    // Cut off in the middle, so it is not valid JSON at all, while the next file parses but has no
    // objects list. Both must fail before the current scene is touched.
    WriteScene("Broken", R"({"objects": [ {"name": )");
    WriteScene("NoObjects", R"({"things": []})");
    engine.CreateObject("Old");
    EXPECT_FALSE(engine.LoadScene("Broken"));
    EXPECT_FALSE(engine.LoadScene("NoObjects"));
    EXPECT_EQ(sink.Count("scenes/NoObjects.json is not a scene"), 1);
    // Asks only that the scene's name is reported, leaving the wording and the number of messages
    // open.
    EXPECT_GE(sink.Count("Broken"), 1);
    EXPECT_NE(engine.FindObject("Old"), nullptr);
}

TEST_F(SceneTest, RegisteredBuilderWinsOverASceneFile) {
    // Has the same name as the builder from the constructor. The file is a valid scene by itself,
    // so only precedence can keep FromFile out.
    WriteScene("Level", R"({"objects": [{"name": "FromFile"}]})");
    ASSERT_TRUE(engine.LoadScene("Level"));
    EXPECT_NE(engine.FindObject("LevelRoot"), nullptr);
    EXPECT_EQ(engine.FindObject("FromFile"), nullptr);
}

}  // namespace
}  // namespace core_test
