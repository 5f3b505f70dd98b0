/*
 * Plain mutable records, filled field by field by the caller and handed by reference to the
 * matching StandardAnalytics tracker; names with their counts or amounts are vectors of pairs, so
 * they keep the order they were added in and a repeated name stays as two entries.
 */
#pragma once
// The information records of the standard events: a finished session, a currency spend, a
// social action, a terms-of-service popup.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel {

using NamedCounts = std::vector<std::pair<std::string, std::int32_t>>;
using CurrencyAmounts = std::vector<std::pair<std::string, std::int64_t>>;

struct SessionAccountInfo {
    enum class NotificationType : std::int32_t { None = 0, Local = 1, Push = 2 };

    // The three time values are set independently; nothing in this record derives the duration
    // from the start and the end.
    std::int32_t _start_time = 0;
    std::int32_t _end_time = 0;
    std::int32_t _duration = 0;
    std::int32_t _session_counter = 0;
    NotificationType _notificationType = NotificationType::None;
    std::string _notificationContext;
    NamedCounts _ads_requested, _ads_started, _ads_seen, _ads_clicked, _ads_seen_why;
    std::int32_t _unfilledAds = 0;
    std::int32_t _activeDay = 0;
    std::int32_t _levelsPlayed = 0;
    NamedCounts _xpromo_map, _xpromo_popup;
    std::string _xpromo_followed;
    std::int32_t _xpromo_shown = 0;
    NamedCounts _daily_rewards;

    // Accepts a record in any state, a default-constructed one included.
    bool IsValid() const { return true; }
};

struct CurrencySpentInfo {
    std::string _purchase;
    std::string _context;
    CurrencyAmounts _currencies_before;
    CurrencyAmounts _currencies_spent;
    // Starts at one rather than zero, so a caller sets it only for a different quantity.
    std::int32_t _quantity_purchased = 1;

    bool IsValid() const { return true; }
};

struct SocialEventInfo {
    enum class EventType : std::int32_t {
        RequestGift = 0, SendGift = 1, RedeemGift = 2, FriendInviteSent = 3, FriendInviteAccepted = 4, Custom = 5
    };

    EventType _eventType = EventType::Custom;
    std::string _custom_event_type;
    std::vector<std::string> _targets;
    std::string _sender;
    CurrencyAmounts _rewards_added;
    std::string _context;
    std::string _gift_type;

    bool IsValid() const { return true; }
};

struct TosEventInfo {
    enum class EventType : std::int32_t { Invalid = 0, PopupShown = 1, Accepted = 2 };

    // -1 means the count was not set, which keeps 0 usable as a real count.
    std::int32_t _numTimesTosOpened = -1;
    EventType _eventType = EventType::Invalid;
    std::string _context;

    // Both defaults have to be replaced: PopupShown with a count of 0 passes, while Accepted with
    // the count still at -1 does not.
    bool IsValid() const { return _eventType != EventType::Invalid && _numTimesTosOpened != -1; }
};

}  // namespace Vantorel
