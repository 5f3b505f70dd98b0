#pragma once
// Keeps a rectangle of a canvas inside the device's safe area and, optionally, clear of the
// advertising banner, by setting the rectangle's anchors. It listens to the ad service's
// banner-height reports (in the service's units, scaled to pixels with the screen density)
// and raises OnCanvasUpdated each time it has re-laid the rectangle.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "foundation/observer/Callback.h"
#include "foundation/observer/IntCallbackData.h"
#include "ui/popups/CanvasUpdateSource.h"

#include <cstdint>

namespace engine {
class Canvas;
class ComponentRegistry;
class RectTransform;
}  // namespace engine

namespace Vantorel {

class AdService;

class CanvasHelper final : public engine::Component, public CanvasUpdateSource {
public:
    static void Register(engine::ComponentRegistry& registry);

    // The screen's dots per inch / 200, limited to [1, 5].
    static float DeviceScaleFactor(float dpi);
    // A banner height of the ad service in whole pixels, rounded up.
    static std::int32_t BannerPixels(std::int32_t height, float dpi);

    Patterns::Observer::Callback<>& OnCanvasUpdated() override { return _onCanvasUpdated; }
    std::int32_t BannerHeight() const { return _bannerHeight; }

    void OnBannerHeightUpdated(IntCallbackData* data);

    // Configuration (template data).
    engine::Handle<engine::Canvas> canvas;
    engine::Handle<engine::RectTransform> safeAreaTransform;
    bool _reactToBanner = true;
    bool _bannerPositionedAtTop = false;
    bool _waitForAdService = false;

protected:
    // No immediate-mode hook: the overlay pass skips it.
    void OnCreate() override;
    void OnFirstTick() override;
    void OnDestroy() override;

private:
    // The registered ad service, without creating the registry.
    static AdService* ExistingAdService();
    std::int32_t ScaledBannerHeight(std::int32_t height) const;
    void AttachToAdService(AdService& service);
    engine::Routine WaitForAdService();
    void UpdateCanvas();

    std::int32_t _bannerHeight = 0;
    Patterns::Observer::Callback<> _onCanvasUpdated;
    engine::Subscription _bannerHeightReports;
};

}  // namespace Vantorel
