// The scene side of A/B tests: the first scene's definition and objects that remove
// themselves for players outside a group.
#include "PlayerFixture.h"
#include "data/abtest/ABTestConfig.h"
#include "data/abtest/ABTestDataStore.h"
#include "data/abtest/ABTestDefines.h"
#include "data/abtest/ABTestObject.h"
#include "data/abtest/ABTestService.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "foundation/services/ServiceManager.h"

#include <nlohmann/json.hpp>

namespace data_test {
namespace {

using Vantorel::ABTest;
using Vantorel::ABTestDefines;

class ABTestComponentsTest : public PlayerFixture {
protected:
    // Component types must be registered before a template that names them is instantiated. "Next"
    // is an empty scene that gives LoadScene somewhere to go.
    ABTestComponentsTest() {
        Vantorel::ABTestConfig::Register(engine.Components());
        Vantorel::ABTestObject::Register(engine.Components());
        engine.RegisterScene("Next", [](engine::Engine&) {});
    }
    // The published test lives in static members that outlast the fixture. Clearing them here,
    // which also happens after a failed test, keeps one test's definition from reaching the next.
    ~ABTestComponentsTest() override {
        ABTestDefines::TestID.clear();
        ABTestDefines::TESTGROUPS.clear();
    }

    // Returns a handle because it turns false once the object is destroyed, which is how the tests
    // see a removal. In the JSON, the extra pair of braces after "components" makes an array
    // holding one object.
    engine::Handle<engine::Object> GatedObject(const char* test, const char* group) {
        const nlohmann::json tree = {
            {"name", "Gated"},
            {"components", {{{"type", "ABTestObject"}, {"fields", {{"TestID", test}, {"TESTGROUP", group}}}}}}};
        return engine.Templates().Instantiate(tree, "gated");
    }
    void RegisterService(std::vector<ABTest> tests) {
        auto service = std::make_unique<Vantorel::ABTestService>(std::move(tests));
        Vantorel::ServiceManager::GetInstance(true)->AddService(std::move(service));
    }
    void Frame() { engine.RunFrame(1.0f / 60.0f); }

    engine::Engine engine;
};

TEST_F(ABTestComponentsTest, ConfigPublishesTheTestAndSurvivesSceneLoads) {
    const nlohmann::json tree = {
        {"name", "Config"},
        {"components",
         {{{"type", "ABTestConfig"}, {"fields", {{"_testID", "T"}, {"_testGroups", {"A", "B"}}}}}}}};
    engine::Handle<engine::Object> config = engine.Templates().Instantiate(tree, "config");
    ASSERT_TRUE(config);
    config->GetComponent<Vantorel::ABTestConfig>()->ApplyABTest();
    EXPECT_EQ(ABTestDefines::TestID, "T");
    EXPECT_EQ(ABTestDefines::TESTGROUPS, (std::vector<std::string>{"A", "B"}));

    // Runs a frame on each side of the scene change, so the object has started before the load and
    // any removal has happened before the last check.
    Frame();
    engine.LoadScene("Next");
    Frame();
    EXPECT_TRUE(config);
}

TEST_F(ABTestComponentsTest, ObjectRemovesItselfWhenNoTestRuns) {
    // Creates the player but registers no service, so no test is running when the object checks
    // its group.
    CurrentPlayer();
    engine::Handle<engine::Object> gated = GatedObject("T", "A");
    ASSERT_TRUE(gated);
    Frame();
    EXPECT_FALSE(gated);
}

TEST_F(ABTestComponentsTest, ObjectStaysOnlyForItsGroup) {
    // The group is stored before the service is constructed. Otherwise the service would draw A or
    // B at random and the outcome would vary.
    CurrentPlayer().Get<Vantorel::ABTestDataStore>()->SetGroupForTest("T", "B");
    RegisterService({ABTest("T", {"A", "B"})});
    engine::Handle<engine::Object> outside = GatedObject("T", "A");
    engine::Handle<engine::Object> inside = GatedObject("T", "B");
    // The group text matches, but the service does not run test "U", so this object must go as
    // well.
    engine::Handle<engine::Object> otherTest = GatedObject("U", "B");
    Frame();
    EXPECT_FALSE(outside);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(otherTest);
}

}  // namespace
}  // namespace data_test
