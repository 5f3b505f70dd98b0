/*
 * Builds a reminder whose delay is held twice, as the configured integer and as the posting delay,
 * so that only the latter is ever shortened.
 */
#include "engagement/notifications/NotificationData.h"

#include <utility>

namespace Vantorel {

NotificationData::NotificationData(std::int32_t delayInSeconds, std::string metadata, std::string title,
                                   std::string subtitle, std::string message, std::string fallbackMessage,
                                   std::string category)
    : _delayInSeconds(delayInSeconds),
      _delay(delayInSeconds),
      _metadata(std::move(metadata)),
      _title(std::move(title)),
      _subtitle(std::move(subtitle)),
      _message(std::move(message)),
      _fallbackMessage(std::move(fallbackMessage)),
      _category(std::move(category)) {}

// Leaves this reminder unchanged; 7200 configured seconds give a copy posting after 7200 / 3600 +
// 30 = 32.
NotificationData NotificationData::ShortenedForDevelopment() const {
    NotificationData copy = *this;
    copy.ShortenForDevelopment();
    return copy;
}

}  // namespace Vantorel
