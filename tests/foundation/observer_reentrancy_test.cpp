// Callback<T> while its handlers change the list from inside a call.
#include "foundation/observer/Callback.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Vantorel::Patterns::Observer::Callback;
using Vantorel::Patterns::Observer::CallbackData;
using Log = std::vector<std::string>;

// A subscriber whose handler logs its name and, the first time it is called, runs an action.
struct Handler {
    std::string name;
    Log* log = nullptr;
    std::function<void()> action;

    void On(CallbackData*) {
        log->push_back(name);
        // The action is taken out before it runs. A nested call that reaches this handler again
        // finds it empty and only logs, so actions that call the list do not recurse forever.
        if (auto run = std::exchange(action, nullptr)) run();
    }
};

class ReentrancyTest : public ::testing::Test {
public:
    // Maps 'A' to index 0 and so on; only 'A' to 'E' are valid, as there is no range check.
    Handler& H(char name) { return handlers[static_cast<std::size_t>(name - 'A')]; }
    static Callback<>::Delegate Of(Handler& h) { return Callback<>::Delegate::Bind<&Handler::On>(&h); }

protected:
    ReentrancyTest() {
        const char* names[] = {"A", "B", "C", "D", "E"};
        for (std::size_t i = 0; i < handlers.size(); ++i) handlers[i] = Handler{names[i], &log, nullptr};
    }

    void Subscribe(const std::string& names) {
        for (char name : names) callback.Add(Of(H(name)));
    }
    // Returns what one call logged and leaves the log empty, so consecutive checks do not see each
    // other's entries.
    Log CallAndTake() {
        callback.Call(CallbackData::Empty);
        return std::exchange(log, {});
    }

    // Handlers point at log, and delegates in callback point at the handlers. Members are
    // destroyed in reverse order, so with this order the list goes first and its targets outlive
    // it.
    Log log;
    std::array<Handler, 5> handlers;
    Callback<> callback;
};

// One row of the table: arrange gives handlers their one-shot actions, firstCall is the log of the
// call in which they run, and countAfter and secondCall show the list they leave behind.
struct ReentrancyCase {
    const char* name;
    std::function<void(ReentrancyTest&, Callback<>&)> arrange;  // subscribes A, B, C, D first
    Log firstCall;
    int countAfter;
    Log secondCall;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
    // messages.
    friend void PrintTo(const ReentrancyCase& c, std::ostream* os) { *os << c.name; }
};

class ReentrancyTable : public ReentrancyTest, public ::testing::WithParamInterface<ReentrancyCase> {};

TEST_P(ReentrancyTable, FirstCallSecondCallAndCount) {
    const ReentrancyCase& c = GetParam();
    Subscribe("ABCD");
    c.arrange(*this, callback);
    EXPECT_EQ(CallAndTake(), c.firstCall);
    EXPECT_FALSE(callback.IsCallInProgress());
    EXPECT_EQ(callback.Count(), c.countAfter);
    // The actions were used up by the first call, so this one shows the settled list and its
    // order.
    EXPECT_EQ(CallAndTake(), c.secondCall);
}

const ReentrancyCase kCases[] = {
    {"SelfRemoval",
     [](ReentrancyTest& t, Callback<>& cb) { t.H('B').action = [&] { cb.Remove(t.Of(t.H('B'))); }; },
     {"A", "B", "C", "D"}, 3, {"A", "C", "D"}},
    {"RemovesLaterHandler",
     [](ReentrancyTest& t, Callback<>& cb) { t.H('A').action = [&] { cb.Remove(t.Of(t.H('C'))); }; },
     {"A", "B", "D"}, 3, {"A", "B", "D"}},
    {"AddDuringCallRunsFromNextCall",
     [](ReentrancyTest& t, Callback<>& cb) { t.H('B').action = [&] { cb.Add(t.Of(t.H('E'))); }; },
     {"A", "B", "C", "D"}, 5, {"A", "B", "C", "D", "E"}},
    {"RemoveThenAddAgainMovesToEnd",
     [](ReentrancyTest& t, Callback<>& cb) {
         // The old entry is dead and the new one goes to the end, where it waits for the next call
         // like any other addition. B therefore logs once now and comes after D next time, with
         // the count back at 4.
         t.H('B').action = [&] {
             cb.Remove(t.Of(t.H('B')));
             cb.Add(t.Of(t.H('B')));
         };
     },
     {"A", "B", "C", "D"}, 4, {"A", "C", "D", "B"}},
    {"FirstAndLastRemovedAroundLiveOnes",
     [](ReentrancyTest& t, Callback<>& cb) {
         // A had already run when B removes it, so it is still in the first log; D had not, so it
         // is skipped. The gaps at both ends must close without disturbing B and C.
         t.H('B').action = [&] {
             cb.Remove(t.Of(t.H('A')));
             cb.Remove(t.Of(t.H('D')));
         };
     },
     {"A", "B", "C"}, 2, {"B", "C"}},
    {"RemoveAllKeepsHandlerAddedAfterIt",
     [](ReentrancyTest& t, Callback<>& cb) {
         // Affects only what is registered at this moment: C and D are skipped at once, while E,
         // added afterwards, survives and first runs in the next call.
         t.H('B').action = [&] {
             cb.RemoveAll();
             cb.Add(t.Of(t.H('E')));
         };
     },
     {"A", "B"}, 1, {"E"}},
    {"ClearAfterCallDropsHandlerAddedAfterIt",
     [](ReentrancyTest& t, Callback<>& cb) {
         // With true the clear also applies when the call ends, so it takes E as well, although E
         // was added after it.
         t.H('B').action = [&] {
             cb.Clear(true);
             cb.Add(t.Of(t.H('E')));
         };
     },
     {"A", "B"}, 0, {}},
    {"ClearWithoutAfterCallKeepsHandlerAddedAfterIt",
     [](ReentrancyTest& t, Callback<>& cb) {
         // With false nothing is left pending for the end of the call, so the result matches
         // RemoveAll.
         t.H('B').action = [&] {
             cb.Clear(false);
             cb.Add(t.Of(t.H('E')));
         };
     },
     {"A", "B"}, 1, {"E"}},
};

INSTANTIATE_TEST_SUITE_P(Callback, ReentrancyTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReentrancyTest, RemovedHandlerNoLongerCountsAsRegisteredDuringTheCall) {
    Subscribe("ABC");
    bool hasDuringCall = true;
    int countDuringCall = 0;
    H('A').action = [&] {
        callback.Remove(Of(H('B')));
        hasDuringCall = callback.HasCallback(Of(H('B')));
        // During a call Count includes the placeholders of removed entries, while HasCallback does
        // not find them. Code inside a handler should not use Count to tell whether something is
        // registered.
        countDuringCall = callback.Count();
    };
    CallAndTake();
    EXPECT_FALSE(hasDuringCall);
    EXPECT_EQ(countDuringCall, 3) << "placeholders stay until the call ends";
    EXPECT_EQ(callback.Count(), 2);
}

TEST_F(ReentrancyTest, NestedCallAppliesRemovalsWhenOutermostCallEnds) {
    Subscribe("ABC");
    int countAfterInnerCall = 0;
    bool inProgressAfterInnerCall = false;
    // The outer call logs A and starts the inner one, which logs A and B and skips C, just removed
    // by B. The outer call then resumes with B and skips C too, which gives A, A, B, B. C's
    // placeholder must outlast the inner call, because the outer one is still walking the same
    // list.
    H('A').action = [&] {
        callback.Call(CallbackData::Empty);
        countAfterInnerCall = callback.Count();
        inProgressAfterInnerCall = callback.IsCallInProgress();
    };
    H('B').action = [&] { callback.Remove(Of(H('C'))); };  // first runs in the inner call

    EXPECT_EQ(CallAndTake(), (Log{"A", "A", "B", "B"}));
    EXPECT_EQ(countAfterInnerCall, 3);
    EXPECT_TRUE(inProgressAfterInnerCall);
    EXPECT_EQ(callback.Count(), 2);
    EXPECT_EQ(CallAndTake(), (Log{"A", "B"}));
}

TEST_F(ReentrancyTest, NestedCallSeesHandlersAddedByTheOuterCall) {
    Subscribe("AB");
    H('A').action = [&] { callback.Add(Of(H('C'))); };
    // By now A has added C. The outer call does not reach C, as it was added after that call
    // began, but the nested call begins later and includes it: A, B from the outer, then A, B, C
    // from the inner.
    H('B').action = [&] { callback.Call(CallbackData::Empty); };
    EXPECT_EQ(CallAndTake(), (Log{"A", "B", "A", "B", "C"}));
    EXPECT_EQ(CallAndTake(), (Log{"A", "B", "C"}));
}

TEST_F(ReentrancyTest, IndicesStayRightAfterCompaction) {
    // Removals during a call compact the list; later removals outside a call must still
    // find the right entries.
    std::vector<Handler> many(30);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i] = Handler{std::to_string(i), &log, nullptr};
        callback.Add(Of(many[i]));
    }
    // Handler 0 removes 0, 3, ... 27 during the call, itself included, so compaction closes ten
    // gaps and shifts the rest. Handler 28, for example, moves from position 28 to 18.
    many[0].action = [&] {
        for (std::size_t i = 0; i < many.size(); i += 3) callback.Remove(Of(many[i]));
    };
    CallAndTake();
    // Removes 1, 4, ... 28 at their shifted positions. With 29 gone as well, 2, 5, ... 26 remain,
    // nine handlers in their original order.
    for (std::size_t i = 1; i < many.size(); i += 3) callback.Remove(Of(many[i]));
    callback.Remove(Of(many[29]));

    Log expected;
    for (std::size_t i = 2; i < 29; i += 3) expected.push_back(std::to_string(i));
    EXPECT_EQ(CallAndTake(), expected);
    EXPECT_EQ(callback.Count(), static_cast<int>(expected.size()));
}

TEST_F(ReentrancyTest, ThrowingHandlerLeavesTheListAsAfterAFinishedCall) {
    Subscribe("ABC");
    H('B').action = [&] {
        // C is only a placeholder when the exception leaves, so the unwinding itself has to end
        // the call and compact the list.
        callback.Remove(Of(H('C')));
        throw std::runtime_error("handler failed");
    };
    EXPECT_THROW(callback.Call(CallbackData::Empty), std::runtime_error);
    // Drops what A and B logged before the throw. B's action is already used up, so the call at
    // the end does not throw again.
    log.clear();

    EXPECT_FALSE(callback.IsCallInProgress());
    EXPECT_EQ(callback.Count(), 2);
    EXPECT_FALSE(callback.HasCallback(Of(H('C'))));
    // Outside a call again, a removal takes effect at once.
    callback.Remove(Of(H('A')));
    EXPECT_EQ(callback.Count(), 1);
    EXPECT_EQ(CallAndTake(), (Log{"B"}));
}

TEST_F(ReentrancyTest, ThrowFromNestedCallUnwindsEveryLevel) {
    Subscribe("AB");
    // A's action puts B's throw two calls deep. Both levels must be counted down as the exception
    // passes, or the list would believe a call is still running and keep deferring removals.
    H('A').action = [&] { callback.Call(CallbackData::Empty); };
    H('B').action = [&] {
        callback.Clear(true);
        throw std::runtime_error("inner failure");
    };
    EXPECT_THROW(callback.Call(CallbackData::Empty), std::runtime_error);
    EXPECT_FALSE(callback.IsCallInProgress());
    EXPECT_EQ(callback.Count(), 0);
    callback.Add(Of(H('C')));
    log.clear();
    EXPECT_EQ(CallAndTake(), (Log{"C"})) << "the pending clear ran once and is not carried over";
}

TEST_F(ReentrancyTest, RunningLambdaSurvivesRemovingItselfWhileTheListGrows) {
    // The callable keeps running after both: its captures must still be there.
    int calls = 0;
    std::vector<Handler> many(200);
    for (Handler& h : many) h = Handler{"x", &log, nullptr};
    // Declared before being assigned so that each lambda can capture its own delegate by reference
    // and pass it to Remove, which needs the original or a copy to find the entry.
    Callback<>::Delegate small;
    Callback<>::Delegate large;
    small = Callback<>::Delegate([&calls, &many, &small, this](CallbackData*) {
        // Adding 200 entries can make the list move its storage while this lambda is still running
        // from one of them. The additions do not run in this call, so they leave calls alone.
        for (Handler& h : many) callback.Add(Of(h));
        callback.Remove(small);
        ++calls;
    });
    // The padding makes the captures large, to cover a callable kept outside the delegate as well
    // as a small one. Reading padding[31] after the removal uses the captures once the entry is
    // gone; its value is 0, so each lambda adds 1 to calls.
    large = Callback<>::Delegate([&calls, &large, this, padding = std::array<int, 32>{}](CallbackData*) {
        callback.Remove(large);
        calls += 1 + padding[31];
    });
    callback.Add(small);
    callback.Add(large);
    callback.Call(CallbackData::Empty);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(callback.Count(), 200);
    EXPECT_FALSE(callback.HasCallback(small));
}

}  // namespace
