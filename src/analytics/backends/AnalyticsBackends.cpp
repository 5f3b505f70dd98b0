/*
 * Keeps the process's three service clients in one function-local static and hands them out by
 * reference. A getter that finds its slot empty first creates the desktop client for it. Pumping,
 * flushing and shutdown look only at slots already filled, so they create nothing. A reference
 * from a getter is valid only until Install or Shutdown replaces that client, so callers ask again
 * instead of keeping it.
 */
#include "analytics/backends/AnalyticsBackends.h"

#include "analytics/backends/DesktopBackends.h"

#include <chrono>

namespace Vantorel {
namespace {

struct Clients {
    std::unique_ptr<platform::AttributionSdk> attribution;
    std::unique_ptr<platform::ProductAnalyticsSdk> productAnalytics;
    std::unique_ptr<platform::SocialSdk> social;
};

Clients& State() {
    static Clients clients;
    return clients;
}

}  // namespace

platform::AttributionSdk& AnalyticsBackends::Attribution() {
    auto& client = State().attribution;
    if (!client) client = CreateDesktopAttribution();
    return *client;
}

platform::ProductAnalyticsSdk& AnalyticsBackends::ProductAnalytics() {
    auto& client = State().productAnalytics;
    if (!client) client = CreateDesktopProductAnalytics();
    return *client;
}

platform::SocialSdk& AnalyticsBackends::Social() {
    auto& client = State().social;
    if (!client) client = CreateDesktopSocial();
    return *client;
}

void AnalyticsBackends::Install(std::unique_ptr<platform::AttributionSdk> attribution,
                                std::unique_ptr<platform::ProductAnalyticsSdk> productAnalytics,
                                std::unique_ptr<platform::SocialSdk> social) {
    Clients& clients = State();
    clients.attribution = std::move(attribution);
    clients.productAnalytics = std::move(productAnalytics);
    clients.social = std::move(social);
}

std::array<platform::AnalyticsBackend*, 3> AnalyticsBackends::Made() {
    Clients& clients = State();
    return {clients.attribution.get(), clients.productAnalytics.get(), clients.social.get()};
}

void AnalyticsBackends::PumpAll() {
    Clients& clients = State();
    if (clients.attribution) clients.attribution->Pump();
    if (clients.productAnalytics) clients.productAnalytics->Pump();
    if (clients.social) clients.social->Pump();
}

void AnalyticsBackends::FlushAll() {
    Clients& clients = State();
    if (clients.attribution) clients.attribution->Flush();
    if (clients.productAnalytics) clients.productAnalytics->Flush();
    if (clients.social) clients.social->Flush();
}

void AnalyticsBackends::Shutdown(double seconds) {
    // One deadline covers all the clients: with 2 seconds in all and a first client that takes
    // 1.5, the second is offered about 0.5, and one reached after the deadline gets 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Flushing is a pass of its own, so waiting for one client doesn't delay the flush of the
    // next.
    for (platform::AnalyticsBackend* client : Made())
        if (client) client->Flush();
    for (platform::AnalyticsBackend* client : Made()) {
        if (!client) continue;
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        client->FinishUploads(left > 0 ? left : 0);
    }
    // Empties the slots, which destroys the clients here instead of at static destruction; a
    // getter called later would create a new one.
    Install(nullptr, nullptr, nullptr);
}

}  // namespace Vantorel
