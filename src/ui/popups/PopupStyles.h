#pragma once
// The popup's run states and animation styles. Numeric values are fixed; the animator
// states carry exactly these member names.
#include <cstdint>
#include <string_view>

namespace Vantorel {

enum class PopupAppearAnims : std::int32_t {
    Undefined = 0,
    SlideInFromLeft = 1,
    SlideInFromRight = 2,
    SlideInFromTop = 3,
    SlideInFromBottom = 4,
    FadeIn = 5,
    ScaleIn = 6,
    InstantAppear = 7,
};

enum class PopupDisappearAnims : std::int32_t {
    Undefined = 0,
    SlideOutToLeft = 1,
    SlideOutToRight = 2,
    SlideOutToTop = 3,
    SlideOutToBottom = 4,
    FadeOut = 5,
    ScaleOut = 6,
    InstantDisappear = 7,
};

enum class PopupRunState : std::int32_t { InActive = 0, Appearing = 1, Active = 2, Disappearing = 3 };

// The animator state of a style; "" for Undefined or a value outside the enumeration.
std::string_view StateName(PopupAppearAnims style);
std::string_view StateName(PopupDisappearAnims style);

}  // namespace Vantorel
