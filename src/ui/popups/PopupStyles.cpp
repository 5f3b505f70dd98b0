/*
 * Translates animation styles into animator state names, using the enum value as an index, so both
 * tables must follow the order of their enumerators.
 */
#include "ui/popups/PopupStyles.h"

#include <array>

namespace Vantorel {
namespace {

constexpr std::array<std::string_view, 8> kAppearNames{
    "", "SlideInFromLeft", "SlideInFromRight", "SlideInFromTop", "SlideInFromBottom", "FadeIn", "ScaleIn",
    "InstantAppear"};
constexpr std::array<std::string_view, 8> kDisappearNames{
    "", "SlideOutToLeft", "SlideOutToRight", "SlideOutToTop", "SlideOutToBottom", "FadeOut", "ScaleOut",
    "InstantDisappear"};

template <class E>
std::string_view NameOf(const std::array<std::string_view, 8>& names, E style) {
    // The signed index lets a negative value be rejected before the cast. FadeOut, 5, gives
    // "FadeOut"; -1 and 8 give an empty name.
    const auto index = static_cast<std::int32_t>(style);
    return index >= 0 && index < static_cast<std::int32_t>(names.size()) ? names[static_cast<std::size_t>(index)] : "";
}

}  // namespace

std::string_view StateName(PopupAppearAnims style) { return NameOf(kAppearNames, style); }
std::string_view StateName(PopupDisappearAnims style) { return NameOf(kDisappearNames, style); }

}  // namespace Vantorel
