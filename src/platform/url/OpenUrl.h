#pragma once
// Opens an outside page (the terms of service, the store's review page) in the device's
// browser or store app. Only https addresses are opened, and on Android also the store's
// own "market://" addresses; anything else is refused with one log line.
//
// Desktop: SDL_OpenURL (xdg-open and friends). Android: the same SDL_OpenURL call, which
// SDL implements as an ACTION_VIEW intent on the host activity, so "market://" reaches the
// store app and https the browser.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Does the actual opening once an address has been accepted; true when it was handed over.
using UrlOpener = std::function<bool(const std::string& url)>;

// Whether `url` is an address this platform may open.
bool IsOpenableUrl(std::string_view url);
// Opens `url` if it is openable; false (and a log line) when refused or when opening failed.
bool OpenUrl(std::string_view url);
// Replaces the opener; returns the previous one. Until a windowed application installs
// SystemUrlOpener(), accepted requests are only logged, so tests and headless runs never
// start a browser (tests install a recorder instead). An empty opener restores that default.
UrlOpener SetUrlOpener(UrlOpener opener);
// The opener that hands the address to the system (SDL_OpenURL).
UrlOpener SystemUrlOpener();

}  // namespace platform
