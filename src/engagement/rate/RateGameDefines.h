#pragma once

struct RateGameDefines {
    // The last won level qualifies for the rate prompt (written by the flow, read by the win screen).
    static inline bool kCanShowRateGamePopup = false;
};
