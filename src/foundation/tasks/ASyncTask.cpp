/*
 * Starts a task's routine on the registered host and stops it when the task is destroyed. Start
 * passes the task to the controller, whose routine runs the virtual ASyncUpdate; that routine, not
 * the tick, is what ends the task.
 */
#include "foundation/tasks/ASyncTask.h"

#include "engine/core/Log.h"
#include "foundation/tasks/IASyncTaskController.h"
#include "foundation/tasks/TaskErrors.h"
#include "foundation/tasks/TaskService.h"

namespace Vantorel::Tasks {

ASyncTask::~ASyncTask() {
    // The routine runs on this task; it must not outlive it.
    if (engine::Component* host = _host.Get()) host->StopRoutine(_routineId);
}

void ASyncTask::Start() {
    const TaskService* service = TaskService::Registered();
    IASyncTaskController* controller = service ? service->GetASyncTaskController() : nullptr;
    if (!controller) {
        engine::LogError("[ASyncTask | Start] No asynchronous host to run the task on.");
        SetError(Error(kTaskErrorDomain, eNoASyncHost, "No asynchronous host is registered."));
        return;
    }
    // A non-null controller means the host component is alive too, since the service returns both
    // on the same condition.
    engine::Component* host = service->GetASyncBehaviour();
    _host = host;
    _routineId = host->StartRoutine(controller->ASyncUpdate(*this));
}

void ASyncTask::UpdateTask(float /*deltaTime*/) {}

engine::Routine ASyncTask::ASyncUpdate() {
    SetError(Error(kTaskErrorDomain, eNotImplemented, "ASyncUpdate is not implemented."));
    co_return;
}

}  // namespace Vantorel::Tasks
