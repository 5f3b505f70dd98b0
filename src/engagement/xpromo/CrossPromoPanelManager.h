#pragma once
// A panel advertising one of the studio's other games: it plays that game's video, shows its
// name and, on a tap, launches the game when it is installed or opens its store page. Of the
// configured games it keeps those whose display condition holds and picks one by the
// selection rule, cycling per panel or across every panel. Level conditions are the game's
// to answer (override HasReachedMinLevel / HasReachedMaxLevel).
//
// Children of the panel: a Button (the tap), a Text named "XPromoGameLabel" for the name and,
// optionally, a Text named "PlayLabel". The live video player is made from _videoPlayerTemplate
// under the panel.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "engine/core/Templates.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace Vantorel {

class CrossPromoPanelManager : public engine::Component {
public:
    enum class eSelectionRule : std::int32_t { Random = 0, First = 1, Cycle = 2, GlobalCycle = 3 };
    enum class eCondition : std::int32_t {
        NotInstalled = 0,
        Installed = 1,
        OncePerSession = 2,
        iOSOnly = 3,
        AndroidOnly = 4,
        MinLevel = 5,
        MaxLevel = 6,
    };

    struct DisplayCondition {
        eCondition _condition = eCondition::NotInstalled;
        std::string _metaData;  // the level number of MinLevel and MaxLevel; empty: absent
    };

    // One promoted game, set in the scene.
    class CrossPromoConfig {
    public:
        std::string _gameName;
        std::string _video;  // clip path under the asset root
        DisplayCondition _conditions;
        std::string _androidPackgeName;
        std::string _iosUrlScheme;
        std::string _iosStoreIdentifier;
        std::string _androidStoreURL;
        std::string _iosStoreURL;
        std::string _context;  // empty: the tap sends no analytics
        std::string _fromGame;
        std::string _toGame;
        std::string _creativeId;
        std::string _deepLink;
        bool _shown = false;  // read by OncePerSession; nothing sets it

        bool AreConditionsFulfilled() const;
    };

    using ConditionFunction = std::function<bool(const CrossPromoConfig&)>;

    // The cycle memory lives for the process: -1 and empty at every launch.
    static std::int32_t kLastShownPromoGlobal;
    static std::map<std::string, std::int32_t, std::less<>> kLastShownPromo;  // panel path -> index last shown
    static std::map<eCondition, ConditionFunction> kConditions;

    static void Register(engine::ComponentRegistry& registry);
    ~CrossPromoPanelManager() override;
    // Reads `_configs` from a template: an array of objects named by the fields above, the
    // condition as {"_condition": n, "_metaData": "10"}. False for anything else.
    static bool ReadConfigs(const nlohmann::json& value, std::vector<CrossPromoConfig>& configs);
    // Passes the configs' room on to the next panel's read.
    static void KeepConfigs(std::vector<CrossPromoConfig>&& configs);
    struct ConfigList {
        std::vector<CrossPromoConfig> configs;
    };
    // Back to the launch state of the cycle memory and the conditions (tests, a new start).
    static void ResetSharedState();

    void UpdateCreative() { PickCrossPromo(); }
    std::int32_t GetActiveCrossPromoIndex() const { return _activeCrossPromo; }
    virtual bool HasReachedMinLevel(std::int32_t level);
    virtual bool HasReachedMaxLevel(std::int32_t level);
    void OnCrossPromoButtonClicked();
    engine::Object* LiveVideoPlayer() const { return _videoPlayer.Get(); }

    // Configuration (scene data).
    std::vector<CrossPromoConfig> _configs;
    eSelectionRule _selectionRule = eSelectionRule::Random;
    engine::TemplateRef _videoPlayerTemplate;

protected:
    template <class T>
    static engine::ComponentRegistry::Registration<T>& AddFields(engine::ComponentRegistry::Registration<T>& r) {
        return r.Field("_configs", &CrossPromoPanelManager::_configs, &CrossPromoPanelManager::ReadConfigs,
                       "an array of promotion objects")
            .Field("_selectionRule", &CrossPromoPanelManager::_selectionRule)
            .Field("_videoPlayerTemplate", &CrossPromoPanelManager::_videoPlayerTemplate)
            .Method("OnCrossPromoButtonClicked", &CrossPromoPanelManager::OnCrossPromoButtonClicked)
            .Method("UpdateCreative", &CrossPromoPanelManager::UpdateCreative);
    }

    void OnFirstTick() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPauseChanged(bool paused) override;
    void OnDestroy() override;

private:
    void Initialise();
    void RegisterConditions();
    void PickCrossPromo();
    std::int32_t Choose(const std::vector<std::int32_t>& eligible, std::string_view panelPath) const;
    // The names from the root down to this panel, "/"-separated, into `out`.
    void PanelPath(std::string& out) const;
    void CreateVideoPlayer();
    void DestroyVideoPlayer();
    void SetPlayerClip();
    void SetChildrenActive(bool active);
    engine::Routine FadeIn();

    engine::Handle<engine::Object> _videoPlayer;
    engine::Handle<engine::CanvasGroup> _canvasGroup;
    engine::Handle<engine::Text> _gameNameLabel;
    engine::Handle<engine::Text> _playLabel;
    std::int32_t _activeCrossPromo = -1;
    bool _isDisabled = false;
    bool _initComplete = false;

    engine::Subscription _buttonClicked;
    engine::RoutineId _fadeRoutine = 0;
};

}  // namespace Vantorel
