#pragma once
// Paints each level in one colour profile when the level has been built (OnLevelCreated).
// A retry keeps the colours; the first build after start-up always takes a profile. The
// profile is drawn by the level plan and handed over by the builder before the event.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Subscription.h"
#include "foundation/observer/Callback.h"
#include "gameplay/colors/ColorProfile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class Object;
}  // namespace engine
class ColorProfileEntry;
class ColorTarget;

class ColorManager final : public engine::Component {
public:
    using CallbackData = Vantorel::Patterns::Observer::CallbackData;

    ColorManager();
    ~ColorManager() override;
    static void Register(engine::ComponentRegistry& registry);

    void OnLevelCreated(CallbackData* data);
    // Whether the next OnLevelCreated keeps the current colours (a retry once a profile is
    // shown) rather than taking a profile.
    bool KeepsCurrentColors() const;
    // The profile the level plan drew for the level being built; taken by the next
    // OnLevelCreated that changes the colours.
    void SetLevelProfile(std::optional<std::int32_t> index) { _levelProfile = index; }

    // Progress-bar colour of the current profile; all zero until the first choice.
    static engine::Color kProgressBarColor() { return sProgressBarColor; }
    static void SetProgressBarColor(engine::Color color) { sProgressBarColor = color; }

    // Not owned; set by the scene wiring. Without one the manager colours the renderer's
    // shared materials (RendererColorTarget), which in a headless run changes nothing but the
    // progress-bar colour and the particles.
    void SetColorTarget(ColorTarget* target) { _colorTarget = target; }
    int LastProfileIndex() const { return _lastProfileIndex; }

    std::string _paintBallMaterial = "PaintBall";
    std::string _splatMaskMaterial = "SplatMask";
    engine::Handle<engine::Object> _splatHitParticleSystem;
    std::vector<ColorProfile> _colorProfiles;
    std::vector<engine::Handle<ColorProfileEntry>> _colorProfileEntries;  // template form, appended on creation
    bool _useSeededRandomProfiles = true;

protected:
    void OnCreate() override;
    void OnFirstTick() override;
    void OnDestroy() override;

private:
    void ApplyProfile(const ColorProfile& profile);

    static inline engine::Color sProgressBarColor{0, 0, 0, 0};
    engine::Subscription _levelCreated;
    ColorTarget* _colorTarget = nullptr;
    std::unique_ptr<ColorTarget> _rendererTarget;  // used while no target is set
    std::optional<std::int32_t> _levelProfile;
    int _lastProfileIndex = -1;
};
