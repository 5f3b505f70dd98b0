#pragma once
// The interstitial moment the menu and the win screen share: when the ad pacing says an
// interstitial is due and the ad service has one ready, it is shown and the screen hears of
// its end through `onComplete`; when one is due but not ready, a preload is asked for.
#include "ads/service/AdService.h"

namespace interstitial {

using Delegate = Vantorel::AdService::AdCallback::Delegate;

inline constexpr const char* kAdReason = "Interstitial";

// Whether an interstitial is being shown; `onComplete` is then registered for its end.
bool TryShow(const Delegate& onComplete);
// After the screen has reacted to the end: the pacing hears an ad was seen and `onComplete`
// is removed from the ad service.
void Finish(const Delegate& onComplete);
// Removes `onComplete` from the ad service, if one is registered (a screen going away).
void Forget(const Delegate& onComplete);

}  // namespace interstitial
