// Subscriptions handed back by Callback<T>::Subscribe: removal by lifetime, with the list's
// own Add/Remove rules underneath, including from inside a call.
#include "engine/core/SubscriptionSet.h"
#include "foundation/observer/Callback.h"
#include "foundation/observer/IntCallbackData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Subscription;
using Vantorel::Patterns::Observer::Callback;
using Vantorel::Patterns::Observer::CallbackData;
using Log = std::vector<std::string>;

struct Handler {
    std::string name;
    Log* log = nullptr;
    std::function<void()> action;  // run on the first call only

    void On(CallbackData*) {
        log->push_back(name);
        if (auto run = std::exchange(action, nullptr)) run();
    }
};

class SubscriptionTest : public ::testing::Test {
protected:
    Handler& H(char name) {
        Handler& h = handlers[static_cast<std::size_t>(name - 'A')];
        if (h.name.empty()) h = Handler{std::string(1, name), &log, nullptr};
        return h;
    }
    Subscription Sub(char name) { return callback.Subscribe<&Handler::On>(&H(name)); }
    Log CallAndTake() {
        callback.Call(CallbackData::Empty);
        return std::exchange(log, {});
    }

    Log log;
    Handler handlers[5];
    Callback<> callback;
};

TEST_F(SubscriptionTest, RemovesItsDelegateWhenDestroyedOrResetAndAMovedFromOneIsInert) {
    Subscription a = Sub('A');
    {
        Subscription b = Sub('B');
        EXPECT_TRUE(b.IsActive());
        EXPECT_EQ(CallAndTake(), (Log{"A", "B"}));
    }
    EXPECT_EQ(CallAndTake(), (Log{"A"}));
    EXPECT_EQ(callback.Count(), 1);

    Subscription moved = std::move(a);
    EXPECT_FALSE(a.IsActive());  // NOLINT(bugprone-use-after-move): the point of the test
    a.Reset();
    a = Subscription();
    EXPECT_EQ(CallAndTake(), (Log{"A"})) << "the moved-from one removes nothing";

    Subscription c = Sub('C');
    c = std::move(moved);  // drops C, takes over A
    EXPECT_EQ(CallAndTake(), (Log{"A"}));
    c.Reset();
    EXPECT_FALSE(c.IsActive());
    EXPECT_EQ(callback.Count(), 0);
}

TEST_F(SubscriptionTest, SubscriptionsGoInertWhenTheListRemovesTheirDelegateItself) {
    // After any of these the delegate is added again by hand: the old subscription must
    // not take that registration with it.
    const std::pair<const char*, std::function<void(Callback<>&)>> removals[] = {
        {"Remove", [this](Callback<>& cb) { cb.Remove(Callback<>::Delegate::Bind<&Handler::On>(&H('A'))); }},
        {"RemoveAll", [](Callback<>& cb) { cb.RemoveAll(); }},
        {"Clear", [](Callback<>& cb) { cb.Clear(false); }},
    };
    for (const auto& [name, remove] : removals) {
        Subscription a = Sub('A');
        remove(callback);
        EXPECT_FALSE(a.IsActive()) << name;
        callback.Add(Callback<>::Delegate::Bind<&Handler::On>(&H('A')));
        a.Reset();
        EXPECT_EQ(CallAndTake(), (Log{"A"})) << name;
        callback.RemoveAll();
    }
}

TEST_F(SubscriptionTest, SubscribingARegisteredDelegateTakesItOver) {
    Subscription first = Sub('A');
    Subscription again = Sub('A');
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(again.IsActive());
    EXPECT_EQ(callback.Count(), 1);
    // The usual re-subscribe on a held member keeps the delegate registered once.
    again = Sub('A');
    EXPECT_EQ(CallAndTake(), (Log{"A"}));
    EXPECT_FALSE(callback.Subscribe(Callback<>::Delegate()).IsActive()) << "an empty delegate adds nothing";
}

TEST_F(SubscriptionTest, OutlivingItsCallbackItDoesNothing) {
    Subscription survivor;
    engine::SubscriptionSet set;
    {
        Callback<IntCallbackData> shortLived;
        survivor = shortLived.Subscribe([](IntCallbackData*) {});
        set += shortLived.Subscribe([](IntCallbackData*) {});
        set += Sub('A');
    }
    EXPECT_FALSE(survivor.IsActive());
    survivor.Reset();
    set.Clear();  // one of them still belongs to a live list
    EXPECT_EQ(callback.Count(), 0);
}

TEST_F(SubscriptionTest, ASetPastItsInlineRoomMovesAndClearsEverySubscription) {
    // Those held in the set itself relink when it moves; the spilled ones move with their list.
    const std::size_t total = engine::SubscriptionSet::kInline + 3;
    int calls = 0;
    engine::SubscriptionSet set;
    for (std::size_t i = 0; i < total; ++i) set += callback.Subscribe([&calls](CallbackData*) { ++calls; });
    EXPECT_EQ(set.Count(), total);
    engine::SubscriptionSet moved(std::move(set));
    engine::SubscriptionSet assigned;
    assigned += Sub('A');
    assigned = std::move(moved);  // drops A
    EXPECT_TRUE(set.IsEmpty());    // NOLINT(bugprone-use-after-move): the point of the test
    EXPECT_TRUE(moved.IsEmpty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(assigned.Count(), total);
    EXPECT_TRUE(CallAndTake().empty());
    EXPECT_EQ(calls, static_cast<int>(total));
    set.Clear();
    moved.Clear();
    EXPECT_EQ(callback.Count(), static_cast<int>(total)) << "a moved-from set removes nothing";
    assigned.Clear();
    EXPECT_EQ(callback.Count(), 0);
    assigned += Sub('B');
    EXPECT_EQ(CallAndTake(), (Log{"B"}));
}

TEST_F(SubscriptionTest, ListGoingWhileALambdaHoldsTheSubscriptionItself) {
    // A delegate's captures are destroyed with the list: the subscription they hold must
    // already be inert by then, not reach back into a half-destroyed list.
    bool activeWhenDestroyed = true;
    {
        std::shared_ptr<Subscription> held(new Subscription, [&activeWhenDestroyed](Subscription* s) {
            activeWhenDestroyed = s->IsActive();
            delete s;
        });
        Callback<> shortLived;
        *held = shortLived.Subscribe([held](CallbackData*) {});
        held.reset();  // the lambda in the list is the last owner
    }
    EXPECT_FALSE(activeWhenDestroyed);
}

// Destroying subscriptions from inside a call follows the list's removal rules.
struct DuringCallCase {
    const char* name;
    char resetter;        // the handler whose first call resets subscriptions
    const char* targets;  // whose subscriptions it resets
    Log firstCall;
    int countAfter;
    Log secondCall;
    friend void PrintTo(const DuringCallCase& c, std::ostream* os) { *os << c.name; }
};

class SubscriptionDuringCall : public SubscriptionTest, public ::testing::WithParamInterface<DuringCallCase> {};

TEST_P(SubscriptionDuringCall, FollowsTheRemovalRules) {
    const DuringCallCase& c = GetParam();
    Subscription subs[4] = {Sub('A'), Sub('B'), Sub('C'), Sub('D')};
    H(c.resetter).action = [&] {
        for (const char* t = c.targets; *t; ++t) subs[*t - 'A'].Reset();
    };
    EXPECT_EQ(CallAndTake(), c.firstCall);
    EXPECT_EQ(callback.Count(), c.countAfter);
    EXPECT_EQ(CallAndTake(), c.secondCall);
}

const DuringCallCase kDuringCall[] = {
    {"Itself", 'B', "B", {"A", "B", "C", "D"}, 3, {"A", "C", "D"}},
    {"ALaterOne", 'A', "C", {"A", "B", "D"}, 3, {"A", "B", "D"}},
    {"FirstAndLast", 'B', "AD", {"A", "B", "C"}, 2, {"B", "C"}},
    {"Everyone", 'B', "ABCD", {"A", "B"}, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Callback, SubscriptionDuringCall, ::testing::ValuesIn(kDuringCall),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubscriptionTest, RunningLambdaKeepsItsCapturesWhenItsSubscriptionGoesDuringTheCall) {
    auto captured = std::make_shared<int>(0);
    Subscription self;
    self = callback.Subscribe([captured, &self](CallbackData*) {
        self.Reset();
        ++*captured;  // still alive: the entry is a placeholder until the call ends
    });
    callback.Call(CallbackData::Empty);
    callback.Call(CallbackData::Empty);
    EXPECT_EQ(*captured, 1);
    EXPECT_EQ(captured.use_count(), 1) << "the entry went when the call ended";
}

TEST_F(SubscriptionTest, SetClearedDuringTheCallOfOneOfItsDelegates) {
    engine::SubscriptionSet set;
    set += Sub('A');
    set += Sub('B');
    set += Sub('C');
    H('A').action = [&] { set.Clear(); };
    EXPECT_EQ(CallAndTake(), (Log{"A"}));
    EXPECT_EQ(callback.Count(), 0);
    set += Sub('D');
    EXPECT_EQ(CallAndTake(), (Log{"D"}));
}

}  // namespace
