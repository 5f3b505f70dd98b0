/*
 * Draws a small window whose buttons raise flow events on the service fetched at the first tick;
 * without that service nothing is drawn.
 */
#include "gameplay/debug/DebugFlowTestScript.h"

#include "engine/core/Engine.h"
#include "engine/core/ImmediateGui.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/level/LevelManager.h"

void DebugFlowTestScript::Register(engine::ComponentRegistry& registry) {
    registry.Register<DebugFlowTestScript>("DebugFlowTestScript");
}

void DebugFlowTestScript::OnFirstTick() { _eventService = Vantorel::GetService<GameEventService>(); }

void DebugFlowTestScript::OnImmediateGui(engine::ImmediateGui& gui) {
    if (!_eventService) return;
    gui.BeginWindow("Flow");
    // A win goes through the LevelManager when the scene has one, and only otherwise is the event
    // raised directly.
    if (gui.Button("Win")) {
        if (LevelManager* levels = GetEngine().FindComponent<LevelManager>())
            levels->ForceWin();
        else
            _eventService->OnGameWon.Call(nullptr);
    }
    if (gui.Button("Lost")) _eventService->OnGameLost.Call(nullptr);
    // Raises the debug start, which GameManager answers by switching to GameScreen itself.
    if (gui.Button("Start")) _eventService->OnStartGameDebug.Call(nullptr);
    if (gui.Button("Reset")) _eventService->OnReset.Call(nullptr);
    gui.EndWindow();
}
