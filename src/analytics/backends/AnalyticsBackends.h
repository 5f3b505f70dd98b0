#pragma once
// The process's clients of the three outside analytics services. Made on first use (after
// consent: only the full start-up reaches them), from the build settings: on the desktop each
// keeps a durable outbox in the data folder and uploads to its service's intake when an
// address and the credentials are configured. Tests install their own.
#include "platform/attribution/AttributionSdk.h"
#include "platform/productanalytics/ProductAnalyticsSdk.h"
#include "platform/social/SocialSdk.h"

#include <memory>
#include <array>

namespace Vantorel {

class AnalyticsBackends {
public:
    static platform::AttributionSdk& Attribution();
    static platform::ProductAnalyticsSdk& ProductAnalytics();
    static platform::SocialSdk& Social();

    // Replaces the clients; a nullptr part is made from the build settings on first use.
    static void Install(std::unique_ptr<platform::AttributionSdk> attribution,
                        std::unique_ptr<platform::ProductAnalyticsSdk> productAnalytics,
                        std::unique_ptr<platform::SocialSdk> social);
    // The clients made so far (attribution, product analytics, social; nullptr where none yet).
    static std::array<platform::AnalyticsBackend*, 3> Made();
    static void PumpAll();
    static void FlushAll();
    // Flushes, waits up to `seconds` in all for the uploads in flight, then ends the clients.
    static void Shutdown(double seconds);
};

}  // namespace Vantorel
