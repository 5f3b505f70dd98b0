/*
 * Opens web pages through a replaceable opener, after checking the address. Until SetUrlOpener
 * installs another one, the opener only logs and reports false.
 */
#include "platform/url/OpenUrl.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace platform {
namespace {

bool SystemOpen(const std::string& url) {
    // SDL returns 0 for success.
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    engine::LogWarning("[OpenUrl | Open] The system could not open the page: {}", SDL_GetError());
    return false;
}

bool LogOnly(const std::string& url) {
    engine::LogInfo("[OpenUrl | Open] Page opening is off in this run; not opening {}", url);
    return false;
}

UrlOpener& Opener() {
    // Built on first use, so it is ready whenever it is first called.
    static UrlOpener opener = &LogOnly;
    return opener;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // The casts matter: std::tolower is undefined for negative values, which a plain
               // char can hold.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Printable ASCII without spaces: what a well-formed (percent-encoded) address consists of.
bool IsPlainAddressText(std::string_view url) {
    // An empty address passes here and fails at the scheme test.
    return std::all_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f;
    });
}

// What follows "scheme://" names something: not empty and not starting with a separator.
bool HasTarget(std::string_view rest) { return !rest.empty() && rest.front() != '/' && rest.front() != '?'; }

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    if (!IsPlainAddressText(url)) return false;
    constexpr std::string_view kHttps = "https://";
    if (StartsWithNoCase(url, kHttps)) return HasTarget(url.substr(kHttps.size()));
#if defined(__ANDROID__)
    constexpr std::string_view kMarket = "market://";
    if (StartsWithNoCase(url, kMarket)) return HasTarget(url.substr(kMarket.size()));
#endif
    return false;
}

bool OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        engine::LogWarning("[OpenUrl | Open] Refused to open '{}': only https addresses are opened", url);
        return false;
    }
    // The copy gives the opener a terminated string, which a view does not promise.
    return Opener()(std::string(url));
}

// Returns the previous opener so that a caller can put it back; an empty `opener` restores logging
// only.
UrlOpener SetUrlOpener(UrlOpener opener) {
    UrlOpener previous = std::move(Opener());
    Opener() = opener ? std::move(opener) : UrlOpener(&LogOnly);
    return previous;
}

UrlOpener SystemUrlOpener() { return &SystemOpen; }

}  // namespace platform
