#pragma once
// The ad counters of the play-session tracking, as the ad service reports them. The tracking
// service lives in a higher layer and implements this, so the ad service needs no more of it.
#include <string>

namespace Vantorel {

class AdActivityTracker {
public:
    virtual ~AdActivityTracker() = default;

    // Puts every counter of `provider` in place at 0.
    virtual void RegisterProvider(const std::string& provider) = 0;
    virtual void AdRequested(const std::string& provider) = 0;
    virtual void AdStarted(const std::string& provider) = 0;
    virtual void AdSeen(const std::string& provider) = 0;
    virtual void AdSeenWhy(const std::string& reason) = 0;
    virtual void AdClicked(const std::string& provider) = 0;
    virtual void AdUnfilled() = 0;
};

}  // namespace Vantorel
