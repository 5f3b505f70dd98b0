// The event hub: its lists in the hub's order with their argument types, and that a
// typed event hands its argument through.
#include "foundation/events/GameEventService.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using Vantorel::Patterns::Observer::Callback;
using Vantorel::Patterns::Observer::CallbackData;

// The fold is true only if every listed type is exactly the callback that carries plain
// CallbackData; one different type makes it false.
template <class... Events>
constexpr bool AllWithoutData = (std::is_same_v<Events, Callback<CallbackData>> && ...);

// The order is checked by address: each binding, taken in declaration order, must be the same
// object as the member named at that position. Adding, removing or moving an event means changing
// the bindings and both arrays together.
TEST(GameEventService, HoldsTheTwentySixEventsInOrder) {
    GameEventService events;
    // Binding every public member compiles only with exactly 26 of them.
    auto& [e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22,
           e23, e24, e25] = events;
    // The events have different callback types, so their addresses are kept as `const void*` to
    // fit in one array.
    const void* inOrder[] = {&e0, &e1, &e2, &e3, &e4, &e5, &e6, &e7, &e8, &e9, &e10, &e11, &e12,
                             &e13, &e14, &e15, &e16, &e17, &e18, &e19, &e20, &e21, &e22, &e23, &e24, &e25};
    const void* byName[] = {&events.OnReset, &events.OnStartGameDebug, &events.OnStartGame, &events.OnRetry,
                            &events.OnContinueToNextLevel, &events.OnBackToMenu, &events.OnInGameReplay,
                            &events.OnReplay, &events.OnGameLostDebug, &events.OnGameLost, &events.OnGameWonDebug,
                            &events.OnGameWon, &events.OnScoreUpdated, &events.OnProgressUpdated,
                            &events.OnPerfectMultiplierUpdated, &events.OnMotorStarted, &events.OnLevelCreated,
                            &events.OnPerfectStage1Triggered, &events.OnPerfectStage2Triggered,
                            &events.OnPerfectStage3Triggered, &events.OnPerfectReset, &events.OnShowGdprSettings,
                            &events.OnShowRateGamePopup, &events.OnRateGamePopupShown, &events.OnRequestBannerAd,
                            &events.OnTotalPlaysIncreased};
    // The message counts from one while the bindings count from zero, so a mismatch at `e12` is
    // reported as event #13.
    for (std::size_t i = 0; i < std::size(inOrder); ++i) EXPECT_EQ(inOrder[i], byName[i]) << "event #" << i + 1;

    // `decltype` of a structured binding gives the member's own type, not a reference, so it can
    // be compared directly. These three are OnScoreUpdated, OnProgressUpdated and
    // OnPerfectMultiplierUpdated.
    static_assert(std::is_same_v<decltype(e12), Callback<IntCallbackData>>);
    static_assert(std::is_same_v<decltype(e13), Callback<FloatCallbackData>>);
    static_assert(std::is_same_v<decltype(e14), Callback<IntCallbackData>>);
    // The other 23 events, e0 to e11 and e15 to e25, carry no value. A new typed event has to
    // leave this list and get an assertion of its own above.
    static_assert(AllWithoutData<decltype(e0), decltype(e1), decltype(e2), decltype(e3), decltype(e4), decltype(e5),
                                 decltype(e6), decltype(e7), decltype(e8), decltype(e9), decltype(e10), decltype(e11),
                                 decltype(e15), decltype(e16), decltype(e17), decltype(e18), decltype(e19),
                                 decltype(e20), decltype(e21), decltype(e22), decltype(e23), decltype(e24),
                                 decltype(e25)>);
    static_assert(std::is_base_of_v<Vantorel::Service, GameEventService>);
}

TEST(GameEventService, TypedEventDeliversItsArgument) {
    GameEventService events;
    float progress = 0;
    int32_t score = 0;
    // The listener gets a pointer to the typed data and copies the value out, so it keeps nothing
    // that points at the caller's argument.
    events.OnProgressUpdated.Add([&](FloatCallbackData* data) { progress = data->Value(); });
    events.OnScoreUpdated.Add([&](IntCallbackData* data) { score = data->Value(); });
    bool wonWithEmpty = false;
    // This compares the pointer itself, so it is true only if the very object given to Call
    // arrives.
    events.OnGameWon.Add([&](CallbackData* data) { wonWithEmpty = data == CallbackData::Empty; });

    // The arguments are locals passed by address, and the results are read straight after the
    // calls, so listeners must run before Call returns.
    FloatCallbackData half(0.5f);
    IntCallbackData points(1200);
    events.OnProgressUpdated.Call(&half);
    events.OnScoreUpdated.Call(&points);
    events.OnGameWon.Call(CallbackData::Empty);
    EXPECT_FLOAT_EQ(progress, 0.5f);
    EXPECT_EQ(score, 1200);
    EXPECT_TRUE(wonWithEmpty);
    // This list has the same type as OnScoreUpdated, which has a listener by now, so a count of
    // zero shows that the two share nothing.
    EXPECT_EQ(events.OnPerfectMultiplierUpdated.Count(), 0) << "each event has a list of its own";
}

}  // namespace
