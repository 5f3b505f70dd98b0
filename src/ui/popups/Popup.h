#pragma once
// A popup shown by the PopupController behind its veil. The appear/disappear
// animations and the run states come with the popup templates.
#include "engine/core/Component.h"

namespace Vantorel {

class Popup : public engine::Component {};

}  // namespace Vantorel
