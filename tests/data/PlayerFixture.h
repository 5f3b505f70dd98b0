#pragma once
// A fresh in-memory preference store and no current player for every test.
#include "data/PlayerImpl.h"
#include "engine/core/Log.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace data_test {

// Counts commits and can be told to refuse them.
class RecordingPreferenceStore final : public engine::PreferenceStore {
public:
    std::string GetString(std::string_view key) const override { return _values.GetString(key); }
    void SetString(std::string_view key, std::string_view value) override { _values.SetString(key, value); }
    bool HasKey(std::string_view key) const override { return _values.HasKey(key); }
    void DeleteKey(std::string_view key) override { _values.DeleteKey(key); }
    bool Flush() override {
        ++flushes;
        return !failFlush;
    }
    std::optional<std::string> KeepDamagedValue(std::string_view key, std::string_view value) override {
        keptCopies[std::string(key)] = std::string(value);
        return "copy of " + std::string(key);
    }

    int flushes = 0;
    bool failFlush = false;
    std::map<std::string, std::string> keptCopies;  // by key, the text kept before a repair

private:
    engine::MemoryPreferenceStore _values;
};

// Sets the process's time zone (POSIX TZ form, "UTC0", "XYZ-2") for one test.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) _previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (_previous)
            setenv("TZ", _previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> _previous;
};

class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture() {
        Vantorel::Player::DestroyCurrentPlayer();
        engine::InstallPreferenceStore(&store);
    }
    ~PlayerFixture() override {
        Vantorel::Player::DestroyCurrentPlayer();
        engine::InstallPreferenceStore(nullptr);
    }

    // As after a restart of the application: a new player loaded from the same store.
    PlayerImpl& Restart() {
        Vantorel::Player::DestroyCurrentPlayer();
        return *PlayerImpl::CurrentPlayer();
    }
    PlayerImpl& CurrentPlayer() { return *PlayerImpl::CurrentPlayer(); }

    RecordingPreferenceStore store;
    engine::MemoryLogSink log;
};

}  // namespace data_test
