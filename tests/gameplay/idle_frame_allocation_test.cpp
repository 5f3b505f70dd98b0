#include "GameTestEnvironment.h"

#include "consent/GdprManager.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/flow/GameManager.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace {

// Once start-up has run and the menu shows, an idle frame of the game allocates nothing,
// and neither do the per-frame lookups and event calls components make.
TEST(IdleFrameAllocationTest, IdleGameFrameServiceLookupAndEventCallAllocateNothing) {
    GameTestEnvironment env;
    GdprManager::AcceptTermsOfService();
    env.engine->CreateObject("GameManager").AddComponent<GameManager>();
    env.RunFrames(30);  // let first ticks, lazily sized buffers and the start-up settle
    ASSERT_EQ(env.TopScreen(), "MenuScreen");

    test::AllocationScope scope;
    env.RunFrames(120);
    auto* events = Vantorel::GetService<GameEventService>();
    events->OnPerfectReset.Call(nullptr);
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
