#pragma once
// The persistent key/value preference store: string values under string keys, the empty
// string for an absent key. Writes are buffered until Flush(), which commits them at once
// (one transaction) so a crash leaves the old or the new values, never a mix per key.
#include <optional>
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
    // Commits buffered writes. False when the write failed; a run of failures is logged once.
    virtual bool Flush() = 0;
    // Keeps a copy of `value` (saved under `key`) before a reader that could not use all of it
    // overwrites it, so damaged saved data is never destroyed without a copy. Where the copy
    // went, for the caller's log line; nothing when no copy could be kept.
    virtual std::optional<std::string> KeepDamagedValue(std::string_view key, std::string_view value) {
        (void)key;
        (void)value;
        return std::nullopt;
    }
    // Whether values may have been lost when the store was opened (a damaged file was
    // salvaged): an absent key then does not mean that nothing was ever saved under it.
    virtual bool LostValues() const { return false; }
};

// The store the game uses. Until the application installs one, an in-memory store serves.
PreferenceStore& Preferences();
// Not owned; pass nullptr to go back to the in-memory default.
void InstallPreferenceStore(PreferenceStore* store);

}  // namespace engine
