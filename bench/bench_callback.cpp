// Raising an event: Callback<IntCallbackData>::Call against a plain loop over
// std::function and against boost::signals2, with the same member handlers. The
// Alternating pair gives every other handler another method, so no two neighbours can be
// called from one loop: the per-handler cost of the list without that help.
#include "foundation/observer/Callback.h"
#include "foundation/observer/IntCallbackData.h"

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>

#include <functional>
#include <vector>

namespace {

using IntEvent = Vantorel::Patterns::Observer::Callback<IntCallbackData>;

// Each handler adds to its own total, so a call leaves a result the compiler has to keep. The
// benchmarks size the vector of these once, before binding: every listener holds the address of an
// element, and growing the vector later would leave those addresses dangling.
struct Accumulator {
    int64_t total = 0;
    void OnValue(IntCallbackData* data) { total += data->Value(); }
    void OnValueTwice(IntCallbackData* data) { total += 2 * data->Value(); }
};

void CallbackCall(benchmark::State& state) {
    std::vector<Accumulator> handlers(static_cast<std::size_t>(state.range(0)));
    IntEvent event;
    // The method is fixed as a template argument and only the object is passed at run time, as a
    // pointer into handlers.
    for (Accumulator& h : handlers) event.Add(IntEvent::Delegate::Bind<&Accumulator::OnValue>(&h));
    IntCallbackData data(1);
    for (auto _ : state) {
        event.Call(&data);
        // A compiler barrier: the totals must be written to memory in each iteration, so the
        // additions of several rounds can't be folded into one.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(handlers.front().total);
    // Items are handler calls, not raised events: 5 iterations over 1000 handlers count as 5000,
    // so the item rates of different sizes compare per handler.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FunctionLoop(benchmark::State& state) {
    std::vector<Accumulator> handlers(static_cast<std::size_t>(state.range(0)));
    std::vector<std::function<void(IntCallbackData*)>> listeners;
    // The reference captured is to the vector's element, not to the loop variable, so it stays
    // valid after the loop.
    for (Accumulator& h : handlers) listeners.emplace_back([&h](IntCallbackData* data) { h.OnValue(data); });
    IntCallbackData data(1);
    for (auto _ : state) {
        for (auto& listener : listeners) listener(&data);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(handlers.front().total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Signals2(benchmark::State& state) {
    std::vector<Accumulator> handlers(static_cast<std::size_t>(state.range(0)));
    boost::signals2::signal<void(IntCallbackData*)> signal;
    // The returned connection is dropped on purpose: letting it go does not disconnect the slot.
    // The default signal type also locks a mutex when raised, a cost the plain loop does not have.
    for (Accumulator& h : handlers) signal.connect([&h](IntCallbackData* data) { h.OnValue(data); });
    IntCallbackData data(1);
    for (auto _ : state) {
        signal(&data);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(handlers.front().total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void CallbackCallAlternating(benchmark::State& state) {
    std::vector<Accumulator> handlers(static_cast<std::size_t>(state.range(0)));
    IntEvent event;
    // Even positions get OnValue and odd ones OnValueTwice: with 10 handlers that is five of each,
    // strictly in turn.
    for (std::size_t i = 0; i < handlers.size(); ++i)
        event.Add(i % 2 == 0 ? IntEvent::Delegate::Bind<&Accumulator::OnValue>(&handlers[i])
                             : IntEvent::Delegate::Bind<&Accumulator::OnValueTwice>(&handlers[i]));
    IntCallbackData data(1);
    for (auto _ : state) {
        event.Call(&data);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(handlers.front().total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FunctionLoopAlternating(benchmark::State& state) {
    std::vector<Accumulator> handlers(static_cast<std::size_t>(state.range(0)));
    std::vector<std::function<void(IntCallbackData*)>> listeners;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        Accumulator& h = handlers[i];
        // The two lambdas are distinct types, so neighbouring std::function objects hold different
        // targets, in the same order as in CallbackCallAlternating.
        if (i % 2 == 0) listeners.emplace_back([&h](IntCallbackData* data) { h.OnValue(data); });
        else listeners.emplace_back([&h](IntCallbackData* data) { h.OnValueTwice(data); });
    }
    IntCallbackData data(1);
    for (auto _ : state) {
        for (auto& listener : listeners) listener(&data);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(handlers.front().total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(CallbackCall)->Arg(1)->Arg(10)->Arg(1000);
BENCHMARK(FunctionLoop)->Arg(1)->Arg(10)->Arg(1000);
BENCHMARK(Signals2)->Arg(1)->Arg(10)->Arg(1000);
// Starts at 10 because a single handler has no neighbour to differ from.
BENCHMARK(CallbackCallAlternating)->Arg(10)->Arg(1000);
BENCHMARK(FunctionLoopAlternating)->Arg(10)->Arg(1000);

}  // namespace
