#include "foundation/tasks/TaskService.h"

#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"

#include <algorithm>
#include <utility>

namespace Vantorel::Tasks {

TaskService::TaskService(IASyncTaskController* asyncTaskController) {
    auto* component = dynamic_cast<engine::Component*>(asyncTaskController);
    if (!component) {
        engine::LogError("[TaskService | TaskService] The asynchronous task controller must be a component.");
        return;
    }
    _asyncTaskController = asyncTaskController;
    _asyncBehaviour = component;
}

TaskService* TaskService::Registered() {
    // Looking only: a task must not create the registry as a side effect.
    ServiceManager* registry = ServiceManager::GetInstance(false);
    return registry ? registry->GetService<TaskService>() : nullptr;
}

void TaskService::StartTask(std::shared_ptr<Task> task) {
    if (!task) return;
    Task& started = *task;
    _tasks.push_back(std::move(task));
    started.Start();
}

void TaskService::Update(float deltaTime) {
    // A snapshot: tasks started by a tick wait for the next frame. Its capacity is kept.
    _tasksCopy.assign(_tasks.begin(), _tasks.end());
    for (const auto& task : _tasksCopy) task->UpdateTask(deltaTime);
    std::erase_if(_tasks, [](const std::shared_ptr<Task>& task) { return task->IsFinished(); });
    _tasksCopy.clear();
}

}  // namespace Vantorel::Tasks
