#pragma once
// The parts of the ad service that live above the ad pacing's layer: the ad network adapter
// (built from the picked ad unit ids) and the play-session tracking's ad counters. The
// application sets them at start-up; with no adapter factory no ad service is made.
#include "ads/pacing/AdUnitIds.h"
#include "ads/service/AdActivityTracker.h"
#include "ads/service/AdProvider.h"

#include <functional>
#include <memory>

struct AdServiceWiring {
    // The adapter for these ids, banner at the top centre; nullptr when it cannot be made.
    std::function<std::unique_ptr<Vantorel::AdProvider>(const AdUnitIds& ids)> createProvider;
    // The registered play-session tracking, if any.
    std::function<Vantorel::AdActivityTracker*()> findTracker;
};

// Replaces the wiring; returns the one it replaced.
AdServiceWiring SetAdServiceWiring(AdServiceWiring wiring);
const AdServiceWiring& GetAdServiceWiring();
