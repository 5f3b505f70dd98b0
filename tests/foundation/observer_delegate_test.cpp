// Delegate identity (how subscribers unsubscribe) and the allocation-free paths.
#include "foundation/observer/Callback.h"
#include "foundation/observer/IntCallbackData.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using Vantorel::Patterns::Observer::Callback;
using Vantorel::Patterns::Observer::CallbackData;
using IntEvent = Callback<IntCallbackData>;
using Delegate = IntEvent::Delegate;

// The three mutating handlers change total by different amounts, so a single number shows which
// ones ran: Add and Subtract move it by the event's value, AnyData by 1 whatever the value is.
struct Counter {
    int32_t total = 0;
    void Add(IntCallbackData* data) { total += data->Value(); }
    void Subtract(IntCallbackData* data) { total -= data->Value(); }
    void AnyData(CallbackData*) { ++total; }
    // Const, with peeks mutable, so it can be bound through a const Counter pointer as well as a
    // plain one.
    void Peek(IntCallbackData*) const { ++peeks; }
    mutable int peeks = 0;
};

int32_t g_functionTotal = 0;
void AddToGlobal(IntCallbackData* data) { g_functionTotal += data->Value(); }
// Same signature and body as AddToGlobal, so only the identity of the function can make delegates
// to the two differ.
void AlsoAddToGlobal(IntCallbackData* data) { g_functionTotal += data->Value(); }

TEST(CallbackDelegate, NewlyMadeDelegatesForTheSamePairAreEqual) {
    Counter a, b;
    // Each Bind builds a separate delegate, so equality has to come from the object pointer and
    // the method together. The next two lines change one of them at a time.
    EXPECT_EQ(Delegate::Bind<&Counter::Add>(&a), Delegate::Bind<&Counter::Add>(&a));
    EXPECT_FALSE(Delegate::Bind<&Counter::Add>(&a) == Delegate::Bind<&Counter::Add>(&b));
    EXPECT_FALSE(Delegate::Bind<&Counter::Add>(&a) == Delegate::Bind<&Counter::Subtract>(&a));
    EXPECT_EQ(Delegate::FromFunction<&AddToGlobal>(), Delegate::FromFunction<&AddToGlobal>());
    EXPECT_FALSE(Delegate::FromFunction<&AddToGlobal>() == Delegate::FromFunction<&AlsoAddToGlobal>());
    // Views the same object as a, so constness of the pointer must not affect identity.
    const Counter& constant = a;
    EXPECT_EQ(Delegate::Bind<&Counter::Peek>(&constant), Delegate::Bind<&Counter::Peek>(&a));
}

TEST(CallbackDelegate, LambdaIsEqualOnlyToItsOwnCopies) {
    const auto lambda = [](IntCallbackData*) {};
    const Delegate first(lambda);
    const Delegate second(lambda);
    const Delegate copy = first;
    // Even the same captureless lambda gives unequal delegates when wrapped twice. Code that wants
    // to remove a lambda handler later must therefore keep the delegate it added, or a copy of it.
    EXPECT_FALSE(first == second);
    EXPECT_EQ(copy, first);
}

TEST(Callback, SubscribersUnsubscribeWithANewDelegate) {
    Counter counter;
    IntEvent event;
    event.Add(Delegate::Bind<&Counter::Add>(&counter));
    event.Add(Delegate::Bind<&Counter::Add>(&counter));
    event.Add(Delegate::Bind<&Counter::AnyData>(&counter));  // a handler of the base argument type
    // Three Adds leave two entries, because the second Add of an equal delegate is ignored.
    EXPECT_EQ(event.Count(), 2);

    IntCallbackData five(5);
    event.Call(&five);
    // Add contributes 5 once and AnyData contributes 1. A duplicate entry would have made it 11.
    EXPECT_EQ(counter.total, 6);

    event.Remove(Delegate::Bind<&Counter::Add>(&counter));
    EXPECT_FALSE(event.HasCallback(Delegate::Bind<&Counter::Add>(&counter)));
    EXPECT_TRUE(event.HasCallback(Delegate::Bind<&Counter::AnyData>(&counter)));
    event.Remove(Delegate::Bind<&Counter::Add>(&counter));  // already gone: nothing happens
    event.Call(&five);
    // Only AnyData is still registered, so the second call adds 1 to the earlier 6.
    EXPECT_EQ(counter.total, 7);
}

TEST(Callback, EmptyDelegateIsNotRegistered) {
    IntEvent event;
    event.Add(Delegate());
    EXPECT_EQ(event.Count(), 0);
}

TEST(Callback, LambdaCapturesLiveUntilTheEntryGoes) {
    auto tracked = std::make_shared<int>(0);
    IntEvent event;
    {
        // The lambda's copy of tracked is kept alive by the delegate. The local handler dies with
        // this block, so afterwards only tracked itself and the list's entry hold the integer,
        // which gives the use count of 2 below.
        Delegate handler([tracked](IntCallbackData* data) { *tracked += data->Value(); });
        event.Add(handler);
    }
    IntCallbackData two(2);
    event.Call(&two);
    EXPECT_EQ(*tracked, 2);
    EXPECT_EQ(tracked.use_count(), 2);
    event.RemoveAll();
    EXPECT_EQ(tracked.use_count(), 1);
}

// Neighbours reaching the same method, function or lambda type are called in one go; a mix
// of kinds in any order is still called once each, in order, with the right target.
TEST(Callback, MixedNeighboursAreEachCalledOnceInOrder) {
    std::vector<int> order;
    struct Tagged {
        int tag;
        std::vector<int>* order;
        // The call below sends the value 1, so On logs the bare tag and Negated its negative. Each
        // entry in order then names both the object and the method that was reached.
        void On(IntCallbackData* data) { order->push_back(tag * data->Value()); }
        void Negated(IntCallbackData* data) { order->push_back(-tag * data->Value()); }
    };
    std::vector<Tagged> tagged;
    // The vector must be full before any Bind below: the delegates keep the addresses of its
    // elements, and a later push_back could move them.
    for (int tag = 1; tag <= 9; ++tag) tagged.push_back({tag, &order});
    // The lambda used as a template argument further down cannot capture, so it reaches the local
    // vector through this static pointer, which has to be set again on each run.
    static std::vector<int>* functionOrder = nullptr;
    functionOrder = &order;
    const auto lambdaOf = [&order](int tag) { return Delegate([&order, tag](IntCallbackData*) { order.push_back(100 + tag); }); };

    IntEvent event;
    event.Add(Delegate::Bind<&Tagged::On>(&tagged[0]));
    event.Add(Delegate::Bind<&Tagged::On>(&tagged[1]));
    event.Add(Delegate::Bind<&Tagged::Negated>(&tagged[2]));
    event.Add(Delegate::FromFunction<[](IntCallbackData*) { functionOrder->push_back(50); }>());
    event.Add(lambdaOf(1));
    event.Add(lambdaOf(2));
    // Starts at index 3, so tags 4 to 9 form a second run of On after the other kinds. It must not
    // be merged with the first run, or 4 would come before -3.
    for (std::size_t i = 3; i < tagged.size(); ++i) event.Add(Delegate::Bind<&Tagged::On>(&tagged[i]));
    IntCallbackData one(1);
    event.Call(&one);
    EXPECT_EQ(order, (std::vector<int>{1, 2, -3, 50, 101, 102, 4, 5, 6, 7, 8, 9}));
}

TEST(CallbackAllocation, MakingMethodFunctionAndSmallLambdaDelegatesAllocatesNothing) {
    Counter counter;
    int32_t sum = 0;
    // Counting starts here, after the objects the delegates refer to have been made.
    const test::AllocationScope scope;
    Delegate method = Delegate::Bind<&Counter::Add>(&counter);
    Delegate function = Delegate::FromFunction<&AddToGlobal>();
    Delegate lambda([&sum, &counter](IntCallbackData* data) { sum += data->Value() + counter.total; });
    Delegate copy = lambda;
    EXPECT_EQ(scope.Count(), 0u);
}

TEST(CallbackAllocation, LargeLambdaGoesToTheHeap) {
    // Sixteen 64-bit values captured by copy make 128 bytes, too much for the delegate's own
    // storage, hence exactly one allocation.
    std::array<int64_t, 16> table{};
    const test::AllocationScope scope;
    Delegate large([table](IntCallbackData* data) { (void)(table[0] + data->Value()); });
    EXPECT_EQ(scope.Count(), 1u);
}

TEST(CallbackAllocation, CallAllocatesNothingEvenWhenHandlersLeave) {
    std::vector<Counter> counters(1000);
    int32_t lambdaTotal = 0;
    IntEvent event;
    for (Counter& c : counters) event.Add(Delegate::Bind<&Counter::Add>(&c));
    event.Add([&lambdaTotal](IntCallbackData* data) { lambdaTotal += data->Value(); });
    // Half the handlers leave during the second call: compaction must not allocate either.
    int calls = 0;
    // Registered last, so in the second call all the counters have already run when the even ones
    // are removed. That is why counters[0] ends at 2 and counters[1] at 3.
    event.Add([&](IntCallbackData*) {
        if (++calls != 2) return;
        for (std::size_t i = 0; i < counters.size(); i += 2) event.Remove(Delegate::Bind<&Counter::Add>(&counters[i]));
    });

    IntCallbackData one(1);
    // Opened after the last Add, so growth of the list while subscribing is not counted.
    const test::AllocationScope scope;
    event.Call(&one);
    event.Call(&one);
    event.Call(&one);
    EXPECT_EQ(scope.Count(), 0u);
    // 1000 counters and two lambdas make 1002 entries, less the 500 with an even index.
    EXPECT_EQ(event.Count(), 502);
    EXPECT_EQ(counters[0].total, 2);
    EXPECT_EQ(counters[1].total, 3);
    EXPECT_EQ(lambdaTotal, 3);
}

}  // namespace
