#pragma once
// Presents a lost level with its score and offers a retry or a return to the menu (one
// button; which one is configured). No sounds, no interstitial, no rate prompt.
#include "engine/core/Handle.h"
#include "ui/screenstack/ScreenBase.h"

#include <cstdint>
#include <string>

namespace engine {
class Animator;
class ComponentRegistry;
class Text;
}  // namespace engine

class LoseScreen final : public Vantorel::ScreenBase {
public:
    enum class DismissAction : std::int32_t { eUndefined = 0, eBackToMenu = 1, eBackToLevel = 2 };

    static inline const std::string ID = "LoseScreen";

    static void Register(engine::ComponentRegistry& registry);

    std::string ScreenId() const override { return ID; }
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;

    // Buttons and animation events.
    void OnNextScreen();
    void PresentNextScreen();
    void ScreenDismissed();

    DismissAction GetDismissAction() const { return _dismissAction; }

    // --- configuration (template data)
    std::string _screenOutAnimationName;
    engine::Handle<engine::Text> _scoreLabel;
    bool _showNextScreenOnDismissed = false;
    bool _backToMenuOnDismissed = false;

private:
    void DoBackToMenuCallback();
    void DoRetryCallback();
    const std::string& NextScreenId() const;

    DismissAction _dismissAction = DismissAction::eUndefined;
    engine::Handle<engine::Animator> _animator;
};
