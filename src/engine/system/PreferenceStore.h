#pragma once
// The persistent key/value preference store: string values under string keys, the empty
// string for an absent key. Writes are buffered until Flush(), which commits them at once
// (one transaction) so a crash leaves the old or the new values, never a mix per key.
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual std::string GetString(std::string_view key) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Commits buffered writes. False (and a log line) when the write failed.
    virtual bool Flush() = 0;
};

// The store the game uses. Until the application installs one, an in-memory store serves.
PreferenceStore& Preferences();
// Not owned; pass nullptr to go back to the in-memory default.
void InstallPreferenceStore(PreferenceStore* store);

}  // namespace engine
