/*
 * Keeps one JSON object in memory, filled from disk and written back as a whole. The typed getters
 * go through Find and GetData, so while the map is unloaded a read first tries the file again.
 * Loading and saving share a few flags: a file with unusable content is marked to be copied aside,
 * and SaveData will not replace it until that copy exists. A successful save also counts as a
 * load, so from then on the map in memory wins over the disk.
 */
#include "data/local/LocalDataService.h"

#include "data/local/LocalDataTyping.h"
#include "engine/core/Log.h"
#include "engine/core/BoundedJson.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/DamagedCopies.h"
#include "engine/system/DataFolder.h"

#include <fmt/format.h>

#include <system_error>

namespace Vantorel {

using Json = nlohmann::ordered_json;

LocalDataService::LocalDataService(bool autoSaveOnAppSuspend)
    : _saveFilePath(engine::DataFolder() / kFileName), _shouldAddSuspendHandler(autoSaveOnAppSuspend) {
    // Runs once the path, the empty map and the flags are initialised, as LoadData uses them all.
    // A failed load is only logged and leaves the service unloaded.
    LoadData();
}

Json& LocalDataService::GetData() {
    if (!_isLoaded) LoadData();
    return _data;
}

bool LocalDataService::SetData(std::string_view key, Json value) {
    // The check goes through nested objects too: {"a":{"b":[1]}} is refused as a whole, and the
    // old value of the key stays.
    if (LocalDataTyping::HoldsArray(value)) {
        engine::LogError("[LocalDataService | SetData] Refused \"{}\": arrays are not stored in {}", key, kFileName);
        return false;
    }
    _data[std::string(key)] = std::move(value);
    return true;
}

// The result points into the live map. An ordered_json object keeps its members in a vector, so
// adding or erasing a key can move them: use the pointer before the next change.
const Json* LocalDataService::Find(std::string_view key) {
    const Json& data = GetData();
    const auto it = data.find(key);
    return it != data.end() ? &*it : nullptr;
}

std::optional<int32_t> LocalDataService::GetInt(std::string_view key) {
    const Json* value = Find(key);
    return value ? LocalDataTyping::AsInt(*value) : std::nullopt;
}

std::optional<int64_t> LocalDataService::GetInt64(std::string_view key) {
    const Json* value = Find(key);
    return value ? LocalDataTyping::AsInt64(*value) : std::nullopt;
}

std::optional<double> LocalDataService::GetDouble(std::string_view key) {
    const Json* value = Find(key);
    return value ? LocalDataTyping::AsDouble(*value) : std::nullopt;
}

std::optional<std::string> LocalDataService::GetString(std::string_view key) {
    const Json* value = Find(key);
    // Asking the library for a string from another kind of value would throw, so the kind is
    // checked first.
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<bool> LocalDataService::GetBool(std::string_view key) {
    const Json* value = Find(key);
    if (value == nullptr || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

const Json* LocalDataService::GetMap(std::string_view key) {
    const Json* value = Find(key);
    return value != nullptr && value->is_object() ? value : nullptr;
}

std::string LocalDataService::FileText() const {
    // Invalid UTF-8 in a string would make the dump throw; replacing it keeps the rest.
    constexpr auto kReplaceInvalidUtf8 = Json::error_handler_t::replace;
    if (!LocalDataTyping::HoldsArray(_data)) return _data.dump(-1, ' ', false, kReplaceInvalidUtf8);

    // Written through GetData(); saving it would make the whole file unloadable.
    Json storable = _data;
    // Works on the copy, so the live map keeps its arrays and each later save logs them again.
    for (const std::string& path : LocalDataTyping::RemoveArrays(storable))
        engine::LogError("[LocalDataService | SaveData] Not saving \"{}\": arrays are not stored in {}", path, kFileName);
    return storable.dump(-1, ' ', false, kReplaceInvalidUtf8);
}

bool LocalDataService::SaveData() {
    // Must come before FileText, or values the listeners set now would miss this write.
    _onWillSaveData.Call(nullptr);
    // A file that failed to load is kept aside before anything replaces it.
    if (_damagedFileToKeep && !KeepDamagedFile()) {
        // Later refusals return false without another log line.
        if (!_saveRefusalReported)
            engine::LogError(
                "[LocalDataService | SaveData] Not replacing {}: it could not be loaded and no copy of it "
                "could be kept",
                _saveFilePath.string());
        _saveRefusalReported = true;
        return false;
    }
    if (std::string error; !engine::WriteFileAtomic(_saveFilePath, FileText(), error)) {
        engine::LogError("[LocalDataService | SaveData] Could not save {} ({})", _saveFilePath.string(), error);
        return false;
    }
    // The file now holds the map; loading it again would only drop later changes.
    _isLoaded = true;
    _loadFailureReported = false;
    return true;
}

bool LocalDataService::KeepDamagedFile() {
    std::string error;
    const auto copy = engine::KeepDamagedFile(_saveFilePath, error);
    if (copy) {
        // Clearing the flag is what lets SaveData go ahead. When the copy fails the flag stays
        // set, so the next save tries again.
        _damagedFileToKeep = false;
        _damagedCopy = copy->filename().string();
    }
    return copy.has_value();
}

void LocalDataService::LoadData() {
    if (_isLoaded) return;

    // Leaves _isLoaded false, which is what makes the next read try again.
    const auto fail = [this](std::string_view reason) {
        if (!_loadFailureReported)
            engine::LogError("[LocalDataService | LoadData] Cannot load {}: {}", _saveFilePath.string(), reason);
        _loadFailureReported = true;
    };
    // What is in the file cannot be used: it is kept aside at once (a link costs nothing),
    // or at the latest before the next save replaces it.
    const auto damaged = [&](std::string_view reason) {
        // Reads of an unloaded map keep coming back here; after the first report a retry ends at
        // once, with no second copy or log line.
        if (_loadFailureReported) return;
        if (_damagedCopy.empty()) {
            _damagedFileToKeep = true;
            KeepDamagedFile();
        }
        fail(_damagedCopy.empty()
                 ? fmt::format("{}; no copy of it could be kept yet, so it is not replaced until one is", reason)
                 : fmt::format("{}; the file is kept as {}", reason, _damagedCopy));
    };

    std::error_code error;
    const bool exists = std::filesystem::exists(_saveFilePath, error);
    // A missing file is not an error here; this is for a path that could not be examined.
    if (error) return fail(error.message());
    if (exists) {
        const std::optional<std::string> text = engine::ReadTextFile(_saveFilePath, kLimits.maxBytes);
        if (!text) return fail("the file could not be read");
        std::string problem;
        std::optional<Json> parsed = engine::ParseBoundedJson<Json>(*text, kLimits, problem);
        if (!parsed) return damaged(problem);
        std::string typingError;
        std::optional<Json> typed = LocalDataTyping::Typed(*parsed, typingError);
        if (!typed) return damaged(typingError);
        // Reached only after the size, parsing and typing checks, so a bad file never leaves a
        // half-filled map.
        _data = std::move(*typed);
    }
    // A missing file gets here as well: it counts as loaded with the map as it stands, and the
    // first save creates it.
    _isLoaded = true;
    _loadFailureReported = false;
    _damagedFileToKeep = false;
}

}  // namespace Vantorel
