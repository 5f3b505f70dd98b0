/*
 * Turns the safe area, less the banner's height, into anchors for one rectangle. OnCreate lays it
 * out with whatever ad service already exists; OnFirstTick then attaches to the service or, if
 * configured, starts a routine that looks for it. From then on the service's height reports drive
 * the layout. These paths meet in UpdateCanvas, which expects _bannerHeight in pixels, already
 * scaled.
 */
#include "ui/canvas/CanvasHelper.h"

#include "ads/service/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInfo.h"
#include "foundation/services/ServiceManager.h"

#include <algorithm>
#include <cmath>

namespace Vantorel {

void CanvasHelper::Register(engine::ComponentRegistry& registry) {
    registry.Register<CanvasHelper>("CanvasHelper")
        .Field("canvas", &CanvasHelper::canvas)
        .Field("safeAreaTransform", &CanvasHelper::safeAreaTransform)
        .Field("_reactToBanner", &CanvasHelper::_reactToBanner)
        .Field("_bannerPositionedAtTop", &CanvasHelper::_bannerPositionedAtTop)
        .Field("_waitForAdService", &CanvasHelper::_waitForAdService);
}

float CanvasHelper::DeviceScaleFactor(float dpi) { return std::clamp(dpi / 200.0f, 1.0f, 5.0f); }

std::int32_t CanvasHelper::BannerPixels(std::int32_t height, float dpi) {
    // In double: 480 / 200 as a float is a hair above 2.4, which would round 50 up to 121.
    const double scale = std::clamp(static_cast<double>(dpi) / 200.0, 1.0, 5.0);
    // Rounding up keeps the rectangle clear of a partly covered pixel row: 33 at 250 dpi is 41.25
    // and gives 42. Below 200 dpi the scale stays 1, so 50 remains 50.
    return static_cast<std::int32_t>(std::ceil(static_cast<double>(height) * scale));
}

std::int32_t CanvasHelper::ScaledBannerHeight(std::int32_t height) const {
    return BannerPixels(height, engine::ScreenInfo::Of(GetEngine()).Dpi());
}

AdService* CanvasHelper::ExistingAdService() {
    ServiceManager* registry = ServiceManager::Instance();
    return registry ? registry->GetService<AdService>() : nullptr;
}

void CanvasHelper::OnCreate() {
    if (_reactToBanner)
        if (AdService* ads = ExistingAdService()) _bannerHeight = ScaledBannerHeight(ads->GetBannerHeight());
    UpdateCanvas();
}

void CanvasHelper::OnFirstTick() {
    ServiceManager* registry = ServiceManager::GetInstance(true);
    if (!_reactToBanner) {
        UpdateCanvas();
        return;
    }
    if (AdService* ads = registry ? registry->GetService<AdService>() : nullptr) {
        AttachToAdService(*ads);
        return;
    }
    // Without this option a missing service is not looked for again, and the layout from OnCreate
    // stands.
    if (_waitForAdService) StartRoutine(WaitForAdService());
}

engine::Routine CanvasHelper::WaitForAdService() {
    for (;;) {
        // Waits before the first look, as OnFirstTick has just found nothing. The routine ends
        // after attaching, so it subscribes once.
        co_await engine::NextFixedStep{};
        if (AdService* ads = ExistingAdService()) {
            AttachToAdService(*ads);
            co_return;
        }
    }
}

void CanvasHelper::AttachToAdService(AdService& service) {
    _bannerHeightReports = service.OnReportBannerHeight().Subscribe<&CanvasHelper::OnBannerHeightUpdated>(this);
    // Compared unscaled, as the service reports it: a scaled height of a showing banner
    // always differs, so the canvas is laid out again with it.
    const std::int32_t current = service.GetBannerHeight();
    // A reported 50 at 480 dpi is stored as 120, so it differs and is laid out again; at 160 dpi
    // both are 50 and the existing layout is kept.
    if (_bannerHeight != current) {
        _bannerHeight = ScaledBannerHeight(current);
        UpdateCanvas();
    }
}

void CanvasHelper::OnBannerHeightUpdated(IntCallbackData* data) {
    if (_reactToBanner) {
        // A report without data counts as height 0. An unchanged pixel height returns before the
        // layout, so listeners are not notified either.
        const std::int32_t scaled = ScaledBannerHeight(data ? data->Value() : 0);
        if (scaled == _bannerHeight) return;
        _bannerHeight = scaled;
    }
    UpdateCanvas();
}

void CanvasHelper::OnDestroy() { _bannerHeightReports.Reset(); }

void CanvasHelper::UpdateCanvas() {
    engine::RectTransform* area = safeAreaTransform.Get();
    // Returning here also skips the OnCanvasUpdated notification.
    if (!area) {
        engine::LogError("No safe area set");
        return;
    }
    const engine::ScreenInfo& screen = engine::ScreenInfo::Of(GetEngine());
    const engine::UiRect safe = screen.SafeArea();
    engine::LogInfo("Safe Area: (x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f}) Banner height: {}", safe.x, safe.y,
                    safe.width, safe.height, _bannerHeight);
    engine::Vec2 lower = safe.Min();
    engine::Vec2 upper = safe.Max();
    if (_reactToBanner) {
        // y grows upwards: a top banner lowers the upper edge, a bottom banner raises the lower
        // one.
        if (_bannerPositionedAtTop) upper.y -= static_cast<float>(_bannerHeight);
        else lower.y += static_cast<float>(_bannerHeight);
    }
    engine::LogInfo("min: {} max {}", lower.y, upper.y);
    const engine::Canvas* target = canvas.Get();
    const engine::Vec2 pixels = target ? target->PixelSize() : screen.PixelSize();
    // Anchors are fractions of the canvas: on a height of 2400, a lower edge at 120 becomes 0.05.
    // The screen's size stands in when no canvas is set.
    area->SetAnchors({lower.x / pixels.x, lower.y / pixels.y}, {upper.x / pixels.x, upper.y / pixels.y});
    _onCanvasUpdated.Call(nullptr);
}

}  // namespace Vantorel
