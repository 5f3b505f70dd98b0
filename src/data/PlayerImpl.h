#pragma once
// The game's player: its six records, and two developer switches for the ads that live in
// memory only (every launch starts with both off).
#include "data/Player.h"

class PlayerImpl final : public Vantorel::Player {
public:
    // Creates and loads the player on the first call.
    static PlayerImpl* CurrentPlayer();

    bool MopubBackfill() const { return _mopubBackfill; }
    bool MopubTestAds() const { return _mopubTestAds; }
    // Each sets the switch, then saves the player.
    void SetMopubBackfill(bool enabled);
    void SetMopubTestAds(bool enabled);

private:
    PlayerImpl();

    bool _mopubBackfill = false;
    bool _mopubTestAds = false;
};
