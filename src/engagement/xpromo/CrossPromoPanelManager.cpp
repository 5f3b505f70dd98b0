/*
 * Picks one promotion whose condition holds, plays its video in the panel and leads a click to the
 * game or its store page. PickCrossPromo sets the panel up on first use, filters _configs through
 * the condition map and lets Choose apply the selection rule; the chosen index then drives the
 * clip, label, fade and click. The last-shown indices and the conditions are static, so they are
 * shared by panels and outlast them until ResetSharedState. The video player has a shorter life
 * than the panel: pausing or disabling destroys it.
 */
#include "engagement/xpromo/CrossPromoPanelManager.h"

#include "analytics/sessions/PlaySessionTrackingService.h"
#include "analytics/standard/StandardAnalytics.h"
#include "engagement/platform/PlatformService.h"
#include "engagement/xpromo/AppChecker.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "foundation/services/ServiceManager.h"
#include "platform/url/OpenUrl.h"

#include <algorithm>
#include <charconv>
#include <random>

namespace Vantorel {

// An index into the picking panel's _configs, -1 before any pick. GlobalCycle compares it across
// panels, so it names the same promotion only where their lists have the same order.
std::int32_t CrossPromoPanelManager::kLastShownPromoGlobal = -1;
// Keyed by object path, so a panel made anew at the same path continues its cycle. std::less<>
// lets a string_view be looked up without building a string.
std::map<std::string, std::int32_t, std::less<>> CrossPromoPanelManager::kLastShownPromo;
std::map<CrossPromoPanelManager::eCondition, CrossPromoPanelManager::ConditionFunction>
    CrossPromoPanelManager::kConditions;

namespace {

constexpr float kFadeDelay = 0.2f;
constexpr float kFadeDuration = 0.3f;

std::mt19937& RandomSource() {
    static std::mt19937 source{std::random_device{}()};
    return source;
}

// The level of a MinLevel / MaxLevel condition; nothing when the metadata is not a decimal integer.
std::optional<std::int32_t> LevelOf(const std::string& metaData) {
    std::int32_t level = 0;
    const char* end = metaData.data() + metaData.size();
    const auto [stop, error] = std::from_chars(metaData.data(), end, level);
    // from_chars stops at the first character it cannot use without failing, so the end must be
    // checked too: "12" gives 12, while "12a", "+12" and a number too large for int32 give
    // nothing.
    if (error != std::errc() || stop != end) return std::nullopt;
    return level;
}

// The panel the level conditions ask: the one that initialised last. A handle, not a pointer:
// once that panel is gone they no longer hold.
engine::Handle<CrossPromoPanelManager>& ConditionsPanel() {
    static engine::Handle<CrossPromoPanelManager> panel;
    return panel;
}

// Scratch of every pick: a menu's panel is made anew each time the menu shows.
struct PickScratch {
    std::vector<std::int32_t> eligible;
    std::string path;
    std::vector<engine::Text*> labels;
};
PickScratch& Scratch() {
    // Keeps its capacity between picks, one per thread. Each user clears its member before filling
    // it; the pointers left in labels must not be used after Initialise.
    thread_local PickScratch scratch;
    return scratch;
}

}  // namespace

bool CrossPromoPanelManager::CrossPromoConfig::AreConditionsFulfilled() const {
    // A condition without an entry counts as not fulfilled. find adds nothing to the shared map,
    // and the check on the function avoids calling an empty one, which would throw.
    const auto it = kConditions.find(_conditions._condition);
    return it != kConditions.end() && it->second && it->second(*this);
}

// Passes the list's storage on, so that the next ReadConfigs can reuse it.
CrossPromoPanelManager::~CrossPromoPanelManager() { KeepConfigs(std::move(_configs)); }

void CrossPromoPanelManager::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<CrossPromoPanelManager>("CrossPromoPanelManager");
    AddFields(registration);
}

// The conditions return only when some panel runs Initialise. Until then a panel that is already
// initialised finds no promotion eligible.
void CrossPromoPanelManager::ResetSharedState() {
    kLastShownPromoGlobal = -1;
    kLastShownPromo.clear();
    kConditions.clear();
    ConditionsPanel().Reset();
}

bool CrossPromoPanelManager::HasReachedMinLevel(std::int32_t /*level*/) {
    engine::LogError("[CrossPromoPanelManager | HasReachedMinLevel] Game specific implementation required!");
    return false;
}

bool CrossPromoPanelManager::HasReachedMaxLevel(std::int32_t /*level*/) {
    engine::LogError("[CrossPromoPanelManager | HasReachedMaxLevel] Game specific implementation required!");
    return false;
}

void CrossPromoPanelManager::RegisterConditions() {
    // The map is shared and made once; the level conditions ask the panel named here.
    ConditionsPanel() = engine::Handle<CrossPromoPanelManager>(this);
    if (!kConditions.empty()) return;
    const auto level = [](const CrossPromoConfig& config, bool minimum) {
        // Empty metadata sets no limit, so the condition holds without asking a panel.
        if (config._conditions._metaData.empty()) return true;
        const std::optional<std::int32_t> number = LevelOf(config._conditions._metaData);
        CrossPromoPanelManager* owner = ConditionsPanel().Get();
        if (!number) {
            engine::LogError("[CrossPromoPanelManager | Conditions] '{}' is not a level number",
                             config._conditions._metaData);
            return false;
        }
        if (owner == nullptr) return false;
        return minimum ? owner->HasReachedMinLevel(*number) : owner->HasReachedMaxLevel(*number);
    };
    std::map<eCondition, ConditionFunction> conditions;
    conditions[eCondition::Installed] = [](const CrossPromoConfig& c) {
        return AppChecker::IsAppInstalled(c._androidPackgeName, c._iosUrlScheme);
    };
    conditions[eCondition::NotInstalled] = [](const CrossPromoConfig& c) {
        return !AppChecker::IsAppInstalled(c._androidPackgeName, c._iosUrlScheme);
    };
    conditions[eCondition::MinLevel] = [level](const CrossPromoConfig& c) { return level(c, true); };
    conditions[eCondition::MaxLevel] = [level](const CrossPromoConfig& c) { return level(c, false); };
    conditions[eCondition::OncePerSession] = [](const CrossPromoConfig& c) { return !c._shown; };
    // The desktop stands for the Android build, as the bridge does.
    conditions[eCondition::AndroidOnly] = [](const CrossPromoConfig&) { return true; };
    conditions[eCondition::iOSOnly] = [](const CrossPromoConfig&) { return false; };
    kConditions = std::move(conditions);
}

void CrossPromoPanelManager::Initialise() {
    RegisterConditions();
    engine::Object& panel = GetObject();
    engine::Button* button = panel.GetComponentInChildren<engine::Button>(true);
    if (button == nullptr) engine::LogError("[CrossPromoPanelManager | Init] No child contains 'Button' component");
    if (_videoPlayerTemplate.Empty())
        engine::LogError("[CrossPromoPanelManager | Init] The video player template is not set");

    std::vector<engine::Text*>& labels = Scratch().labels;
    labels.clear();
    panel.GetComponentsInChildren<engine::Text>(labels, true);
    for (engine::Text* label : labels) {
        // Labels are found by object name, so renaming one in the scene cuts it off. With
        // duplicate names the last one found is used.
        if (label->GetObject().Name() == "XPromoGameLabel") _gameNameLabel = label;
        if (label->GetObject().Name() == "PlayLabel") _playLabel = label;
    }
    if (!_gameNameLabel)
        engine::LogError("[CrossPromoPanelManager | Init] No child of type 'Text' with name 'XPromoGameLabel' found!");
    if (engine::Text* play = _playLabel.Get()) play->SetText("Install");

    _canvasGroup = GetComponent<engine::CanvasGroup>();
    if (button != nullptr)
        _buttonClicked = button->OnClick().Subscribe<&CrossPromoPanelManager::OnCrossPromoButtonClicked>(this);
    if (!_videoPlayer) CreateVideoPlayer();
    // Set even when a button or label was missing, so those errors are logged once per panel
    // rather than at every pick.
    _initComplete = true;
}

void CrossPromoPanelManager::PickCrossPromo() {
    if (!_initComplete) Initialise();
    // Disabling destroys the player but leaves _initComplete set, so a later pick has to make a
    // new one.
    if (!_videoPlayer) CreateVideoPlayer();

    // Cleared first, so that a pick with nothing eligible leaves no promotion for a click to
    // follow.
    _activeCrossPromo = -1;
    std::vector<std::int32_t>& eligible = Scratch().eligible;
    eligible.clear();
    // Indices are gathered in ascending order; First and the cycling rules rely on this to follow
    // the order of the list.
    for (std::size_t i = 0; i < _configs.size(); ++i)
        if (_configs[i].AreConditionsFulfilled()) eligible.push_back(static_cast<std::int32_t>(i));
    if (eligible.empty()) {
        SetChildrenActive(false);
        return;
    }
    std::string& path = Scratch().path;
    PanelPath(path);
    // Must run before the last-shown records are updated below, since the cycling rules read them.
    const std::int32_t chosen = Choose(eligible, path);
    _activeCrossPromo = chosen;
    // Reads _activeCrossPromo, so the index has to be set by now.
    SetPlayerClip();
    SetChildrenActive(true);
    if (engine::Text* label = _gameNameLabel.Get()) label->SetText(_configs[chosen]._gameName);
    if (const auto it = kLastShownPromo.find(path); it != kLastShownPromo.end()) it->second = chosen;
    else kLastShownPromo.emplace(path, chosen);
    kLastShownPromoGlobal = chosen;

    // Two fades running at once would both write the alpha and would each report the promotion as
    // shown.
    if (_fadeRoutine != 0) StopRoutine(_fadeRoutine);
    _fadeRoutine = StartRoutine(FadeIn());
}

// eligible must not be empty, because front() and size() - 1 depend on it; PickCrossPromo returns
// before this call when it is.
std::int32_t CrossPromoPanelManager::Choose(const std::vector<std::int32_t>& eligible,
                                            std::string_view panelPath) const {
    // Takes the entry after the last one shown and wraps round: with eligible {0, 2, 5}, 2 leads
    // to 5 and 5 leads to 0. A last index that is no longer eligible, such as 3, starts again at 0
    // rather than at the next higher index.
    const auto following = [&eligible](std::optional<std::int32_t> last) {
        if (!last) return eligible.front();
        const auto it = std::find(eligible.begin(), eligible.end(), *last);
        if (it == eligible.end()) return eligible.front();
        return eligible[(static_cast<std::size_t>(it - eligible.begin()) + 1) % eligible.size()];
    };
    switch (_selectionRule) {
        case eSelectionRule::Random: {
            std::uniform_int_distribution<std::size_t> pick(0, eligible.size() - 1);
            return eligible[pick(RandomSource())];
        }
        case eSelectionRule::First:
            return eligible.front();
        case eSelectionRule::Cycle: {
            const auto it = kLastShownPromo.find(panelPath);
            return following(it == kLastShownPromo.end() ? std::nullopt : std::optional<std::int32_t>(it->second));
        }
        case eSelectionRule::GlobalCycle:
            return following(kLastShownPromoGlobal < 0 ? std::nullopt : std::optional<std::int32_t>(kLastShownPromoGlobal));
    }
    return eligible.front();
}

// Recurses to the root before appending, so names run from the top down: a panel "Promo" under
// "Canvas" gives "Canvas/Promo". Siblings with equal names get the same path and so share one
// cycle record. The lambda receives itself as an argument because it cannot refer to itself by
// name.
void CrossPromoPanelManager::PanelPath(std::string& out) const {
    out.clear();
    const auto append = [&out](const auto& self, const engine::Object& object) -> void {
        if (const engine::Object* parent = object.Parent()) {
            self(self, *parent);
            out += '/';
        }
        out += object.Name();
    };
    append(append, GetObject());
}

void CrossPromoPanelManager::SetChildrenActive(bool active) {
    // Only direct children are switched; the panel object itself is left as it is.
    for (engine::Object* child : GetObject().Children()) child->SetActive(active);
}

// The new player has no clip from here; when a promotion is active, SetPlayerClip must follow.
void CrossPromoPanelManager::CreateVideoPlayer() {
    if (_videoPlayerTemplate.Empty()) return;
    _videoPlayer = GetEngine().Templates().Instantiate(_videoPlayerTemplate, &GetObject());
}

void CrossPromoPanelManager::DestroyVideoPlayer() {
    if (engine::Object* player = _videoPlayer.Get()) GetEngine().Destroy(*player);
    _videoPlayer.Reset();
}

void CrossPromoPanelManager::SetPlayerClip() {
    engine::Object* player = _videoPlayer.Get();
    if (player == nullptr || _activeCrossPromo < 0) return;
    if (auto* video = player->GetComponent<engine::VideoPlayer>())
        video->SetClip(_configs[static_cast<std::size_t>(_activeCrossPromo)]._video);
}

// Sets the alpha to 0, waits 0.2 s, then raises it linearly over 0.3 s, so 0.15 s into the fade it
// is about 0.5. The canvas group is fetched again after each wait because it may have gone in the
// meantime.
engine::Routine CrossPromoPanelManager::FadeIn() {
    if (engine::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(0);
    co_await engine::Delay{kFadeDelay};
    float elapsed = 0;
    for (;;) {
        elapsed += GetEngine().GetTime().DeltaTime();
        const float opacity = std::clamp(elapsed / kFadeDuration, 0.0f, 1.0f);
        if (engine::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(opacity);
        // clamp returns exactly 1.0f once the time is up, so the comparison is reliable even when
        // a long frame overshoots.
        if (opacity == 1.0f) {
            // Reported only when the fade completes; a panel disabled halfway through does not
            // count as shown.
            if (PlaySessionTrackingService* tracker = GetService<PlaySessionTrackingService>()) tracker->CrossPromoShown();
            // The routine is about to end by itself, so its id is cleared to keep others from
            // stopping it later.
            _fadeRoutine = 0;
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void CrossPromoPanelManager::OnCrossPromoButtonClicked() {
    if (_activeCrossPromo < 0 || static_cast<std::size_t>(_activeCrossPromo) >= _configs.size()) return;
    const CrossPromoConfig& config = _configs[static_cast<std::size_t>(_activeCrossPromo)];
    // Asked at the click rather than remembered from the pick, as the app may have been installed
    // or removed since.
    const bool installed = AppChecker::IsAppInstalled(config._androidPackgeName, config._iosUrlScheme);
    // An empty context means the click is not tracked; the game or store page still opens.
    if (!config._context.empty()) {
        StandardAnalytics::Properties properties = StandardAnalytics::Properties::object();
        properties["context"] = config._context;
        properties["from_game"] = config._fromGame;
        properties["to_game"] = config._toGame;
        properties["creative_id"] = config._creativeId;
        properties["intention"] = installed ? "play" : "install";
        properties["deeplink"] = config._deepLink;
        StandardAnalytics::TrackEvent("xpromo_followed", properties);
    }
    // An installed game is launched. Otherwise the store service gets the package name, and the
    // promotion's own store address is used only when no such service is registered.
    if (installed) {
        AppChecker::LaunchApp(config._androidPackgeName, config._iosUrlScheme);
    } else if (PlatformService* store = GetService<PlatformService>()) {
        store->OpenStorePage(config._androidPackgeName);
    } else {
        platform::OpenUrl(config._androidStoreURL);  // https only
    }
}

void CrossPromoPanelManager::OnFirstTick() { PickCrossPromo(); }

void CrossPromoPanelManager::OnEnable() {
    // Enabling before any disabling does nothing, because the first pick belongs to OnFirstTick.
    // After a disable, each enabling picks again.
    if (!_isDisabled) return;
    _isDisabled = false;
    PickCrossPromo();
}

void CrossPromoPanelManager::OnDisable() {
    _isDisabled = true;
    // Stopping the fade here also keeps it from reporting a promotion whose panel is no longer
    // enabled.
    if (_fadeRoutine != 0) StopRoutine(_fadeRoutine);
    _fadeRoutine = 0;
    DestroyVideoPlayer();
}

// Pausing drops the player but keeps the chosen index, so resuming shows the same promotion in a
// new player without advancing the cycle or fading again. A new pick is made only when none was
// active.
void CrossPromoPanelManager::OnPauseChanged(bool paused) {
    if (paused) {
        DestroyVideoPlayer();
        return;
    }
    if (_videoPlayer) return;
    if (_activeCrossPromo == -1) {
        PickCrossPromo();
        return;
    }
    CreateVideoPlayer();
    SetPlayerClip();
}

// Ends the click subscription, so the button cannot call a destroyed panel.
void CrossPromoPanelManager::OnDestroy() { _buttonClicked.Reset(); }

}  // namespace Vantorel
