/*
 * Finishes a task after a delay through a routine on the registered host, without relying on
 * ticks. Start marks the task in progress, then fails it if there is no host; otherwise the
 * routine waits and reports success. The destructor stops a routine that is still waiting.
 */
#include "foundation/tasks/TimeOutTask.h"

#include "engine/core/Log.h"
#include "foundation/tasks/TaskErrors.h"
#include "foundation/tasks/TaskService.h"

namespace Vantorel::Tasks {

TimeOutTask::TimeOutTask(float timeOut, StatusChangedCallback::Delegate listener)
    : Task(std::move(listener)), _timeOut(timeOut) {}

TimeOutTask::~TimeOutTask() {
    // The routine holds a plain pointer to this task.
    if (_routineId != 0)
        if (engine::Component* host = _host.Get()) host->StopRoutine(_routineId);
}

void TimeOutTask::Start() {
    MarkStarted();
    const TaskService* service = TaskService::Registered();
    engine::Component* host = service ? service->GetASyncBehaviour() : nullptr;
    if (!host) {
        engine::LogError("[TimeOutTask | Start] No asynchronous host to time out on.");
        SetError(Error(kTaskErrorDomain, eNoASyncHost, "No asynchronous host is registered."));
        return;
    }
    _host = host;
    _routineId = host->StartRoutine(FinishAfter(this, _timeOut));
}

engine::Routine TimeOutTask::FinishAfter(TimeOutTask* task, float seconds) {
    co_await engine::Delay{seconds};
    // Zero tells the destructor there is nothing to stop, as a listener may destroy the task while
    // this routine is still running.
    task->_routineId = 0;
    // Listeners may release the task: nothing here touches it afterwards.
    task->SetFinished(task->CreateCallbackData());
}

}  // namespace Vantorel::Tasks
