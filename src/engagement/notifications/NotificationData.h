#pragma once
// One reminder: its delay after the game goes to the background, its texts and the metadata
// handed back when the player taps it. Fixed at construction, but for the development delay.
#include <chrono>
#include <cstdint>
#include <string>

namespace Vantorel {

class NotificationData {
public:
    using Delay = std::chrono::duration<double>;

    NotificationData(std::int32_t delayInSeconds, std::string metadata, std::string title, std::string subtitle,
                     std::string message, std::string fallbackMessage, std::string category);

    std::int32_t DelayInSeconds() const { return _delayInSeconds; }
    // The delay used for posting; starts as DelayInSeconds().
    Delay PostingDelay() const { return _delay; }
    const std::string& Metadata() const { return _metadata; }
    // Empty: the configured Android title.
    const std::string& Title() const { return _title; }
    const std::string& Subtitle() const { return _subtitle; }
    // Body for Android API level 23 and above; may hold dynamic-string keys.
    const std::string& Message() const { return _message; }
    // Body below API level 23, posted unchanged.
    const std::string& FallbackMessage() const { return _fallbackMessage; }
    // Not passed to Android.
    const std::string& Category() const { return _category; }

    // A copy that fires (configured seconds / 3600 + 30) seconds after suspension, so hours of
    // delay become seconds plus half a minute in a development build. Always computed from the
    // configured delay: shortening a shortened copy again would shrink it on every pass.
    NotificationData ShortenedForDevelopment() const;
    // The same in place: posts after the development delay instead of the configured one.
    void ShortenForDevelopment() { _delay = Delay(_delayInSeconds / 3600.0 + 30.0); }

private:
    std::int32_t _delayInSeconds;
    Delay _delay;
    std::string _metadata;
    std::string _title;
    std::string _subtitle;
    std::string _message;
    std::string _fallbackMessage;
    std::string _category;
};

}  // namespace Vantorel
