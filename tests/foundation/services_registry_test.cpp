/*
 * Checks the service registry by running an engine frame by frame and comparing what the services
 * recorded. The fake services append a line to one shared log, g_calls, when they are updated or
 * when the application changes focus, so a single vector shows both which services were reached
 * and in what order. The fixture empties that log and makes a new engine for each test, and the
 * registry comes into being at the first GetInstance(true). Services are then added by ownership
 * transfer, and the tests keep plain pointers to them only for comparison.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vantorel::Service;
using Vantorel::ServiceManager;

std::vector<std::string> g_calls;

struct Recording : Service {
    explicit Recording(std::string name) : name(std::move(name)) {}
    // std::to_string writes six decimals, so a step of 0.5 is logged as "First.Update 0.500000".
    // Expected strings must use that form.
    void Update(float dt) override { g_calls.push_back(name + ".Update " + std::to_string(dt)); }
    void OnApplicationDidEnterBackground() override { g_calls.push_back(name + ".Background"); }
    void OnApplicationDidEnterForeground() override { g_calls.push_back(name + ".Foreground"); }
    std::string name;
};
struct First final : Recording {
    First() : Recording("First") {}
};
struct Second : Recording {
    Second() : Recording("Second") {}
};
// Adds no behaviour and still logs as "Second"; only its type differs, which is what the lookup
// and removal tests need.
struct DerivedFromSecond final : Second {};

// Registers another service from inside the tick, as lazily created services do.
struct Spawner final : Recording {
    Spawner() : Recording("Spawner") {}
    void Update(float dt) override {
        // Logs before adding, so Spawner's line comes ahead of any from the service it creates. It
        // adds a First on every tick, and from the second tick on that would be a refused
        // duplicate.
        Recording::Update(dt);
        ServiceManager::GetInstance(true)->AddService(std::make_unique<First>());
    }
};

class ServiceRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    engine::Engine engine;
    engine::MemoryLogSink log;
};

TEST_F(ServiceRegistryTest, IsCreatedOnFirstRequestOnAnObjectThatSurvivesSceneLoads) {
    EXPECT_EQ(ServiceManager::GetInstance(false), nullptr);
    ServiceManager* registry = ServiceManager::GetInstance(true);
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->GetObject().Name(), "ServiceManager");
    EXPECT_EQ(ServiceManager::GetInstance(false), registry);

    engine.RegisterScene("Other", [](engine::Engine&) {});
    engine.LoadScene("Other");
    engine.RunFrame(1.0f / 60);
    // Checked after both the load and a whole frame, so a registry destroyed at either point would
    // be noticed.
    EXPECT_EQ(ServiceManager::GetInstance(false), registry);
}

TEST_F(ServiceRegistryTest, LooksServicesUpByExactTypeOnly) {
    ServiceManager* registry = ServiceManager::GetInstance(true);
    First* first = registry->AddService(std::make_unique<First>());
    auto* derived = registry->AddService(std::make_unique<DerivedFromSecond>());

    EXPECT_EQ(registry->GetService<First>(), first);
    EXPECT_EQ(registry->GetService<DerivedFromSecond>(), derived);
    // Lookup goes by the exact type a service was added as, not by conversion. Asking for an
    // interface or base class gives null even when a derived service is registered.
    EXPECT_EQ(registry->GetService<Second>(), nullptr) << "a base class never finds a derived service";
    EXPECT_EQ(registry->GetService<Service>(), nullptr);
}

TEST_F(ServiceRegistryTest, SecondAddOfATypeKeepsTheFirstAndSaysSo) {
    ServiceManager* registry = ServiceManager::GetInstance(true);
    First* first = registry->AddService(std::make_unique<First>());
    // The return value is the service already registered, not the one just passed in, so callers
    // should go on with the returned pointer.
    First* again = registry->AddService(std::make_unique<First>());
    EXPECT_EQ(again, first);
    EXPECT_EQ(registry->ServiceCount(), 1u);
    EXPECT_EQ(log.Count("[ServiceManager || AddService] Service already exists."), 1);
}

TEST_F(ServiceRegistryTest, RemoveServiceTakesOnlyTheLastOfExactlyThatType) {
    ServiceManager* registry = ServiceManager::GetInstance(true);
    registry->AddService(std::make_unique<First>());
    registry->AddService(std::make_unique<DerivedFromSecond>());
    // Second is a base of a registered service, which is not enough for removal either.
    registry->RemoveService<Second>();  // no exact match: nothing happens
    EXPECT_EQ(registry->ServiceCount(), 2u);
    registry->RemoveService<First>();
    EXPECT_EQ(registry->GetService<First>(), nullptr);
    EXPECT_NE(registry->GetService<DerivedFromSecond>(), nullptr);
}

TEST_F(ServiceRegistryTest, TicksInRegistrationOrderIncludingServicesAddedDuringThePass) {
    ServiceManager* registry = ServiceManager::GetInstance(true);
    registry->AddService(std::make_unique<Second>());
    registry->AddService(std::make_unique<Spawner>());
    // Spawner adds First in the middle of the pass, and First is still ticked in this frame with
    // the same step. The pass must therefore cope with the list growing under it.
    engine.RunFrame(0.5f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Second.Update 0.500000", "Spawner.Update 0.500000",
                                                 "First.Update 0.500000"}));
}

TEST_F(ServiceRegistryTest, FocusChangesBecomeBackgroundAndForegroundInOrder) {
    ServiceManager* registry = ServiceManager::GetInstance(true);
    registry->AddService(std::make_unique<First>());
    registry->AddService(std::make_unique<Second>());
    engine.RunFrame(0.01f);
    // Drops the lines of the first frame so that only what follows the focus changes is examined.
    g_calls.clear();

    engine.QueueFocusChange(false);
    // A queued change is delivered when a frame runs, so each one gets its own frame here.
    engine.RunFrame(0.01f);
    engine.QueueFocusChange(true);
    engine.RunFrame(0.01f);
    // These frames also tick the services. Filtering on "ground" matches both Background and
    // Foreground and leaves out the Update lines. Both events go out in registration order;
    // returning to the foreground does not reverse it.
    std::vector<std::string> focus;
    for (const auto& call : g_calls)
        if (call.find("ground") != std::string::npos) focus.push_back(call);
    EXPECT_EQ(focus, (std::vector<std::string>{"First.Background", "Second.Background", "First.Foreground",
                                               "Second.Foreground"}));
}

}  // namespace
