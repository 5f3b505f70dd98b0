/*
 * Keeps a task's status, start time and error, and tells listeners when it ends. MarkStarted
 * begins the run without a callback; SetFinished and SetError store the outcome before calling, so
 * listeners can already read it. The base tick does nothing, so a derived class has to end the
 * task.
 */
#include "foundation/tasks/Task.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/tasks/TaskService.h"

#include <utility>

namespace Vantorel::Tasks {

Task::Task(StatusChangedCallback::Delegate listener) { _statusChangedCallback.Add(std::move(listener)); }

bool Task::Start(std::shared_ptr<Task> task) {
    TaskService* service = TaskService::Registered();
    if (!service) {
        engine::LogError("[Task | Start] No task service is registered; the task was not started.");
        return false;
    }
    service->StartTask(std::move(task));
    return true;
}

void Task::Start() { MarkStarted(); }

void Task::UpdateTask(float /*deltaTime*/) {}

// Measured on the clock MarkStarted read: started at 12.0 and asked at 15.5, it gives 3.5.
float Task::GetTimeSinceStarted() const { return _status == Status::NotStarted ? 0.0f : Now() - _startTime; }

std::unique_ptr<TaskCallbackData> Task::CreateCallbackData() { return std::make_unique<TaskCallbackData>(this); }

void Task::SetError(std::optional<Error> error) {
    // Clears only the flag GetError tests; the status stays as it was and no listener is called.
    if (!error) {
        _hasSetError = false;
        return;
    }
    if (_raiseErrorHandled) error->SetHandled(true);
    _hasSetError = true;
    _error = std::move(error);
    _status = Status::FinishedError;
    const std::unique_ptr<TaskCallbackData> data = CreateCallbackData();
    _statusChangedCallback.Call(data.get());
}

void Task::SetFinished(std::unique_ptr<TaskCallbackData> callbackData) {
    _status = Status::FinishedSuccess;
    _statusChangedCallback.Call(callbackData.get());
}

void Task::MarkStarted() {
    _status = Status::InProgress;
    _startTime = Now();
}

float Task::Now() {
    const engine::Engine* engine = engine::Engine::Current();
    return engine ? static_cast<float>(engine->GetTime().GameTime()) : 0.0f;
}

}  // namespace Vantorel::Tasks
