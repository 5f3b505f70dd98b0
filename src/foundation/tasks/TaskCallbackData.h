#pragma once
// What a task's listeners receive when it ends.
#include "foundation/observer/CallbackData.h"

namespace Vantorel::Tasks {

class Task;

class TaskCallbackData : public Patterns::Observer::CallbackData {
public:
    explicit TaskCallbackData(Task* task) : _task(task) {}

    // The task that ended.
    Task* GetTask() const { return _task; }

private:
    Task* _task;
};

}  // namespace Vantorel::Tasks
