#pragma once
// Ticks every running task each frame and drops the finished ones. It also lends its
// asynchronous host, the component timed routines of tasks (and others) start on.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "foundation/services/Service.h"
#include "foundation/tasks/IASyncTaskController.h"
#include "foundation/tasks/Task.h"

#include <memory>
#include <typeinfo>
#include <vector>

namespace Vantorel::Tasks {

class TaskService final : public Service {
public:
    // The controller must also be an engine::Component; otherwise the error is logged and
    // the service has no host (tasks that need one end with eNoASyncHost).
    explicit TaskService(IASyncTaskController* asyncTaskController);

    // The service in the registry, or nullptr.
    static TaskService* Registered();

    void StartTask(std::shared_ptr<Task> task);
    void Update(float deltaTime) override;

    // The running tasks whose type is exactly T.
    template <class T>
    std::vector<std::shared_ptr<T>> GetTasksWithType() const;

    // The asynchronous host, or nullptr when there is none (or it was destroyed).
    engine::Component* GetASyncBehaviour() const { return _asyncBehaviour.Get(); }
    IASyncTaskController* GetASyncTaskController() const { return _asyncBehaviour ? _asyncTaskController : nullptr; }

private:
    std::vector<std::shared_ptr<Task>> _tasks;
    std::vector<std::shared_ptr<Task>> _tasksCopy;
    IASyncTaskController* _asyncTaskController = nullptr;
    engine::Handle<engine::Component> _asyncBehaviour;
};

template <class T>
std::vector<std::shared_ptr<T>> TaskService::GetTasksWithType() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& task : _tasks) {
        const Task& running = *task;
        if (typeid(running) == typeid(T)) found.push_back(std::static_pointer_cast<T>(task));
    }
    return found;
}

}  // namespace Vantorel::Tasks
