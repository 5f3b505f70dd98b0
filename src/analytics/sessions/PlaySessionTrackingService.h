#pragma once
// Counts the player's play sessions and what happens in them (ad activity per provider,
// cross-promotion impressions, active days) and keeps it in the local data file across
// restarts. A session ends when the app comes back more than 900 s after the session's last
// save, on a return to the foreground or at the next start; its snapshot goes to the
// session-ended listeners on the following frame. It is also the ad service's activity tracker.
#include "ads/service/AdActivityTracker.h"
#include "analytics/sessions/PlaySession.h"
#include "foundation/observer/CallbackData.h"
#include "foundation/services/Service.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantorel {

class LocalDataService;

class PlaySessionTrackingService final : public Service, public AdActivityTracker {
public:
    using SessionEndedListener = void (*)(PlaySession& session);
    // The moments at which reminder notifications are (re)scheduled.
    enum class eScheduleMoment { eOnAppResume, eOnAppSuspend, eOnSessionStart, eOnSessionEnd };
    using ScheduleHook = std::function<void(eScheduleMoment moment)>;

    static constexpr const char* kSessionInfoKey = "__sessionInfo";
    // A suspension longer than this ends a session (the application's significant suspend length).
    static constexpr std::int32_t kMinSignificantSuspendLength = 900;
    // A notification opening the app counts only this early in a session.
    static constexpr float kNotificationStartWindowSeconds = 10.0f;

    PlaySessionTrackingService();
    ~PlaySessionTrackingService() override;
    PlaySessionTrackingService(const PlaySessionTrackingService&) = delete;
    PlaySessionTrackingService& operator=(const PlaySessionTrackingService&) = delete;

    // Where session moments reach the reminder schedule; set by the start-up (the reminders
    // live in a higher layer). Empty: nothing is scheduled.
    static void SetScheduleHook(ScheduleHook hook);

    std::int32_t GetCurrentSessionNumber() const { return _currentSession; }
    std::int32_t GetCurrentSessionDuration() const;
    std::int32_t GetTotalSessionDuration() const;
    float CurrentSessionDurationSeconds() const { return _currentSessionDuration; }
    std::int32_t ActiveDay() const { return _active_day; }

    void AddSessionEndedCallback(SessionEndedListener listener);
    void RemoveSessionEndedCallback(SessionEndedListener listener);

    void RegisterProvider(const std::string& provider) override;
    void AdRequested(const std::string& provider) override;
    void AdStarted(const std::string& provider) override;
    void AdSeen(const std::string& provider) override;
    void AdSeenWhy(const std::string& reason) override;
    void AdClicked(const std::string& provider) override;
    void AdUnfilled() override;
    void CrossPromoShown() { ++_currentCrossPromoImpressions; }
    void LevelCompleted() { ++_levels_played; }

    // A local notification was received; one that arrived while the game ran does not start a session.
    void OnNotificationReceived(bool whileRunning, const std::string& context);

    void Update(float deltaTime) override;
    void OnApplicationDidEnterForeground() override;
    void OnApplicationDidEnterBackground() override;

    static void PrintSessionStats();
    std::string SessionStats() const;

    // The local data service is about to write its file.
    void OnWillSaveData(Patterns::Observer::CallbackData* data);

private:
    void LoadStoredRecord();
    void CheckIfShouldReportSession();
    void RecordSessionAndStartNew();
    static void Schedule(eScheduleMoment moment);

    std::int32_t _currentSession = 0;
    std::int32_t _currentSessionStartTime = 0;
    std::int32_t _currentSessionEndTime = 0;
    float _currentSessionDuration = 0;
    std::string _currentSessionStartNotificationKind;
    std::string _currentSessionStartNotificationContext;
    std::int32_t _totalPreviousSessionDuration = 0;
    std::int32_t _currentCrossPromoImpressions = 0;
    ReportSession _lastSession;
    CountMap _ads_requested;
    CountMap _ads_started;
    CountMap _ads_seen;
    CountMap _ads_clicked;
    CountMap _ads_seen_why;
    std::int32_t _ads_unfilled = 0;
    std::int32_t _active_day = 0;
    std::int32_t _active_day_time = 0;
    std::int32_t _levels_played = 0;
    std::vector<SessionEndedListener> _sessionEndedCallbacks;

    LocalDataService* _localData = nullptr;
};

}  // namespace Vantorel
