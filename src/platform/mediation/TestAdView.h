#pragma once
// Draws the desktop test network's creatives with the game's own UI, above everything, and
// drives the network's clock once a frame (late, after the game's calls of the frame).
// The banner is a strip of the banner's height in pixels at the network's position, inside
// the safe area, labelled as a test ad; an interstitial covers the screen and shows its close
// button after a few seconds, counting down until then; a rewarded video covers the screen
// with a progress bar and a close button that ends it early. A tap on a creative is the
// network's click, the close button its close. Headless runs build the same objects, which
// are simply not drawn; taps reach them all the same.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <array>

namespace engine {
class Image;
class Object;
class RectTransform;
class Text;
}  // namespace engine

namespace platform {

class TestAdView final : public engine::Component {
public:
    // Above every canvas of the game's scenes.
    static constexpr int kSortOrder = 30000;

    // The live view, if any; made with the first test network while an engine runs.
    static TestAdView* Instance();
    // Makes the view (kept across scene loads) unless one lives.
    static void EnsureFor(engine::Engine& engine);

    // The full-screen creative's close button, while it is shown (else nullptr).
    engine::Object* VisibleCloseButton() const;
    engine::Object* Banner() const { return _banner.Get(); }
    engine::Object* Creative() const { return _creative.Get(); }

protected:
    void OnCreate() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    void Build();
    void Sync();
    void LayOutBanner(float scale);

    engine::Handle<engine::Object> _banner;
    engine::Handle<engine::RectTransform> _bannerAd;
    engine::Handle<engine::Object> _creative;
    engine::Handle<engine::RectTransform> _content;
    engine::Handle<engine::Text> _title;
    engine::Handle<engine::Text> _countdown;
    engine::Handle<engine::Object> _progress;
    engine::Handle<engine::Image> _progressFill;
    engine::Handle<engine::Object> _close;
    int _shownCount = -1;  // the countdown's figure on the screen
    int _shownCreative = -1;
    std::array<char, 48> _textBuffer{};
};

}  // namespace platform
