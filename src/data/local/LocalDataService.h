#pragma once
// The local data file "Local.ds" in the data folder: one JSON object of named values that
// the analytics side keeps (first launch, sampling group, session counters). Loaded when
// the service is made, written whole (crash-safe) before the app goes to the background.
#include "engine/core/BoundedJson.h"
#include "foundation/observer/Callback.h"
#include "foundation/services/Service.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Vantorel {

class LocalDataService : public Service {
public:
    static constexpr const char* kFileName = "Local.ds";
    // The file holds a few analytics counters two levels deep.
    static constexpr engine::JsonLimits kLimits{4u << 20, 64};

    explicit LocalDataService(bool autoSaveOnAppSuspend);

    // Raised with nullptr just before every write, so listeners can put their latest values in.
    Patterns::Observer::Callback<>& OnWillSaveData() { return _onWillSaveData; }

    // The live map (a JSON object in insertion order); loads first if not yet loaded.
    // Values are numbers, strings, bools, null or objects of the same; never arrays.
    nlohmann::ordered_json& GetData();
    // Adds or replaces `key`. A value holding an array is refused with a log line (false),
    // since the file could not be loaded again.
    bool SetData(std::string_view key, nlohmann::ordered_json value);

    // Typed reads through GetData(); empty when the key is absent or of another kind.
    // Whole numbers are ints when they fit in 32 bits and 64-bit ints otherwise.
    std::optional<int32_t> GetInt(std::string_view key);
    std::optional<int64_t> GetInt64(std::string_view key);
    std::optional<double> GetDouble(std::string_view key);  // any number
    std::optional<std::string> GetString(std::string_view key);
    std::optional<bool> GetBool(std::string_view key);
    const nlohmann::ordered_json* GetMap(std::string_view key);  // nullptr unless an object

    // Raises OnWillSaveData, then replaces the file with the map's JSON text.
    // False (and a log line) when the file could not be written. A file that could not be
    // loaded is first kept as "Local.ds.damaged-<UTC time>"; without that copy it is not replaced.
    bool SaveData();
    bool ForceSave() { return SaveData(); }
    // Reads the file unless already loaded. A file that cannot be read, parsed or typed (or is
    // larger or deeper than kLimits) leaves the map as it was and the service unloaded, so the
    // next GetData() retries.
    void LoadData();

    void OnApplicationDidEnterBackground() override { SaveData(); }

    bool IsLoaded() const { return _isLoaded; }
    bool AutoSaveOnAppSuspend() const { return _shouldAddSuspendHandler; }
    const std::filesystem::path& SaveFilePath() const { return _saveFilePath; }

private:
    const nlohmann::ordered_json* Find(std::string_view key);
    std::string FileText() const;
    bool KeepDamagedFile();

    Patterns::Observer::Callback<> _onWillSaveData;
    std::filesystem::path _saveFilePath;
    nlohmann::ordered_json _data = nlohmann::ordered_json::object();
    bool _isLoaded = false;
    bool _shouldAddSuspendHandler;
    // A bad file is retried on every GetData(); it is reported once, not on every retry.
    bool _loadFailureReported = false;
    // The file on disk failed to load and has no copy yet; the name of the copy once made.
    bool _damagedFileToKeep = false;
    std::string _damagedCopy;
    bool _saveRefusalReported = false;
};

}  // namespace Vantorel
