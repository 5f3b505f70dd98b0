#pragma once
// Developer overlay with four buttons that raise flow events by hand.
#include "engine/core/Component.h"
#include "engine/core/Templates.h"

class GameEventService;

class DebugFlowTestScript final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

protected:
    void OnFirstTick() override;
    void OnImmediateGui(engine::ImmediateGui& gui) override;

private:
    GameEventService* _eventService = nullptr;
};
