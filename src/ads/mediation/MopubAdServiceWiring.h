#pragma once
// The ad network the game ships with: the mediation network's adapter over this platform's
// ad-mediation SDK, its banner at the top centre. The play-session tracking is not part of
// it yet; the pacing says so when it makes the ad service.
#include "ads/pacing/AdServiceWiring.h"

AdServiceWiring MopubAdServiceWiring();
