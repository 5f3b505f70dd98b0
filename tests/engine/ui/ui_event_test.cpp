// UiEvent: listeners as engine delegates, subscriptions, and changes made while invoking.
#include "engine/core/Handle.h"
#include "engine/core/SubscriptionSet.h"
#include "engine/ui/UiEvent.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ui_test {
namespace {

using engine::Subscription;
using Log = std::vector<std::string>;
using Click = engine::UiEvent<>;

// One method takes no argument and one takes a float, so both can be bound by member pointer to
// events of either shape.
struct Target {
    int clicks = 0;
    float last = 0;
    void OnClick() { ++clicks; }
    void OnValue(float v) { last = v; }
};

TEST(UiEventAllocation, OrdinaryListenersComeAndGoWithoutTheHeap) {
    // What the game adds: methods, `this` lambdas and lambdas holding a handle.
    Target target;
    engine::Tracked owner;
    int handled = 0;
    Click click;
    engine::UiEvent<float> value;

    // The scope opens after the events and their targets are built, so it counts only subscribing,
    // invoking and removing.
    const test::AllocationScope scope;
    for (int round = 0; round < 3; ++round) {
        Subscription method = click.Subscribe<&Target::OnClick>(&target);
        Subscription lambda = click.Subscribe([&target] { target.OnClick(); });
        // The handle tests true while `owner` lives, so each call adds one. AddListener returns no
        // subscription kept here, so only RemoveAllListeners takes this listener off.
        click.AddListener([self = engine::Handle<engine::Tracked>(&owner), &handled] { handled += self ? 1 : 0; });
        Subscription slider = value.Subscribe<&Target::OnValue>(&target);
        click.Invoke();
        value.Invoke(0.5f);
        // Each round gives three clicks: two from the first Invoke, then one from the lambda alone
        // once the method is gone. Three rounds make 9, while the handle listener runs twice a
        // round and makes 6.
        method.Reset();
        click.Invoke();
        click.RemoveAllListeners();
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(target.clicks, 9);
    EXPECT_EQ(handled, 6);
    EXPECT_EQ(target.last, 0.5f);
    EXPECT_EQ(click.ListenerCount(), 0u);
    // Nothing clears `value` explicitly; its listener leaves when `slider` goes out of scope at
    // the end of each round.
    EXPECT_EQ(value.ListenerCount(), 0u);
}

TEST(UiEventAllocation, ASetSubscribingAgainAfterClearAllocatesNothing) {
    Target target;
    Click click;
    engine::SubscriptionSet set;
    const auto subscribe = [&] {
        // The set takes over each temporary subscription, which would otherwise end its listener
        // at once.
        for (int i = 0; i < 3; ++i) set += click.Subscribe<&Target::OnClick>(&target);
    };
    subscribe();  // the set's storage, once
    set.Clear();
    const test::AllocationScope scope;
    subscribe();
    click.Invoke();
    set.Clear();
    // Nobody is subscribed any more, so the total stays at the 3 clicks of the first Invoke.
    click.Invoke();
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(target.clicks, 3);
}

// Each listener logs its name and, on its first call, runs an action.
class UiEventTest : public ::testing::Test {
protected:
    // The action sits behind a shared pointer so that copies of the listener share one "already
    // ran" state.
    Click::Listener Named(std::string name, std::function<void()> action = nullptr) {
        auto once = std::make_shared<std::function<void()>>(std::move(action));
        return [this, name = std::move(name), once] {
            log.push_back(name);
            // The action is moved out and its slot emptied before it runs. A nested Invoke
            // therefore logs the name again without repeating the action, and the action stays
            // alive in `run` even if it removes its own listener.
            if (auto run = std::exchange(*once, nullptr)) run();
        };
    }
    Log InvokeAndTake() {
        click.Invoke();
        // The log is left empty, so each call returns only the names from its own invocation.
        return std::exchange(log, {});
    }

    Log log;
    Click click;
};

TEST_F(UiEventTest, OrderSurvivesRemovalsPastTheInlineListeners) {
    std::vector<Subscription> subs;
    for (char c = 'A'; c <= 'G'; ++c) subs.push_back(click.Subscribe(Named(std::string(1, c))));
    // Indexes 1 and 5 are B and F; the others must close up without changing order.
    subs[1].Reset();
    subs[5].Reset();
    EXPECT_EQ(InvokeAndTake(), (Log{"A", "C", "D", "E", "G"}));
    subs.push_back(click.Subscribe(Named("H")));
    subs[0].Reset();
    EXPECT_EQ(InvokeAndTake(), (Log{"C", "D", "E", "G", "H"}));
    // Seven were added, B and F left, H joined and A left, which leaves five.
    EXPECT_EQ(click.ListenerCount(), 5u);
}

TEST_F(UiEventTest, ChangesDuringAnInvocation) {
    struct Case {
        const char* name;
        Log first, second;
    };
    Subscription a, b, c;
    const auto subscribe = [&](std::function<void()> actionOfB) {
        a = click.Subscribe(Named("A"));
        b = click.Subscribe(Named("B", std::move(actionOfB)));
        c = click.Subscribe(Named("C"));
    };
    // Each case gives the calls of the invocation in which B acts and of the next one. A listener
    // removed before its turn is skipped at once, as C is in the second case; one added meanwhile
    // waits for the next invocation, as D and E do.
    const std::pair<Case, std::function<void()>> cases[] = {
        {{"removes itself", {"A", "B", "C"}, {"A", "C"}}, [&] { b.Reset(); }},
        {{"removes a later one", {"A", "B"}, {"A", "B"}}, [&] { c.Reset(); }},
        {{"adds one", {"A", "B", "C"}, {"A", "B", "C", "D"}}, [&] { click.AddListener(Named("D")); }},
        {{"adds one and drops it again", {"A", "B", "C"}, {"A", "B", "C"}},
         [&] { Subscription d = click.Subscribe(Named("D")); }},
        {{"removes all, then adds", {"A", "B"}, {"E"}},
         [&] {
             click.RemoveAllListeners();
             click.AddListener(Named("E"));
         }},
    };
    for (const auto& [expect, action] : cases) {
        subscribe(action);
        EXPECT_EQ(InvokeAndTake(), expect.first) << expect.name;
        EXPECT_EQ(InvokeAndTake(), expect.second) << expect.name;
        // Every case starts from an empty event. The resets cover A, B and C; RemoveAllListeners
        // is needed for D and E, which have no subscription.
        a.Reset();
        b.Reset();
        c.Reset();
        click.RemoveAllListeners();
    }
}

TEST_F(UiEventTest, NestedInvocationKeepsRemovedListenersInPlaceUntilTheOuterOneEnds) {
    // B removes A from inside the nested invocation; the outer one must still find B and C
    // where they were.
    Subscription a;
    a = click.Subscribe(Named("A", [&] { click.Invoke(); }));
    click.AddListener(Named("B", [&] { a.Reset(); }));
    click.AddListener(Named("C"));
    // The outer call logs A, which invokes again: A logs with its action spent, B logs and removes
    // A, C logs. The outer call then goes on with B and C.
    EXPECT_EQ(InvokeAndTake(), (Log{"A", "A", "B", "C", "B", "C"}));
    EXPECT_EQ(InvokeAndTake(), (Log{"B", "C"}));
}

TEST_F(UiEventTest, ThrowingListenerEndsTheInvocation) {
    Subscription b = click.Subscribe(Named("B"));
    click.AddListener([&] {
        // B is removed while the event is still invoking, so its removal has to be completed even
        // though the invocation ends by an exception.
        b.Reset();
        throw std::runtime_error("listener failed");
    });
    EXPECT_THROW(click.Invoke(), std::runtime_error);
    log.clear();
    click.AddListener(Named("C"));  // outside an invocation again: placed at once
    // The throwing listener and C remain; B is gone.
    EXPECT_EQ(click.ListenerCount(), 2u);
}

TEST(UiEventLifetime, SubscriptionOutlivingItsEventDoesNothing) {
    Subscription survivor;
    {
        engine::UiEvent<float> value;
        survivor = value.Subscribe([](float) {});
        EXPECT_TRUE(survivor.IsActive());
    }
    EXPECT_FALSE(survivor.IsActive());
    // The event is already destroyed, so this must return without touching it.
    survivor.Reset();
}

TEST(UiEventLifetime, RemoveAllListenersLeavesSubscriptionsInert) {
    // A popup clears its close button's listeners; a click sound's subscription on the
    // same button must then not remove a listener added after.
    Click click;
    int clicks = 0;
    Subscription sound = click.Subscribe([&clicks] { ++clicks; });
    click.RemoveAllListeners();
    EXPECT_FALSE(sound.IsActive());
    click.AddListener([&clicks] { clicks += 10; });
    sound.Reset();
    click.Invoke();
    // Ten means that only the new listener ran: 11 would mean the cleared one survived, and 0 that
    // resetting `sound` removed its successor.
    EXPECT_EQ(clicks, 10);
}

}  // namespace
}  // namespace ui_test
