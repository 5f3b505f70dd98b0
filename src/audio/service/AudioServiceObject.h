#pragma once
// The component on the hidden "AudioService" object: hosts the voices and runs the
// service's fades. It has no immediate-mode hook, so the overlay pass skips it.
#include "audio/service/AudioService.h"
#include "engine/core/Component.h"

namespace Vantorel {

class AudioService::AudioServiceObject final : public engine::Component {
public:
    engine::RoutineId StartRoutine(engine::Routine routine) { return Component::StartRoutine(std::move(routine)); }
};

}  // namespace Vantorel
