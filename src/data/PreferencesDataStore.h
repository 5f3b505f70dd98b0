#pragma once
// The player's two settings: audio (music and effects together) and haptic feedback.
#include "data/Datastore.h"

class PreferencesDataStore final : public Vantorel::Datastore {
public:
    bool HapticFeedbackEnabled() const { return _hapticFeedbackEnabled; }
    bool AudioEnabled() const { return _audioEnabled; }

    // Each toggle saves the owning player at once.
    void ToggleAudio();
    void ToggleHapticFeedback();

    std::string_view GetId() const override { return "__PreferencesDS__"; }
    void SaveTo(std::string& out) const override;
    void Reset() override {}
    // A first launch (nothing saved) has both settings on.
    LoadResult Load(const std::string& data) override;

private:
    void SaveOwner() const;

    bool _hapticFeedbackEnabled = false;
    bool _audioEnabled = true;
};
