#pragma once
// A task that runs subtasks; AddSubtask returns the container so calls chain.
#include "foundation/tasks/Task.h"

#include <memory>

namespace Vantorel::Tasks {

class ContainerTask : public Task {
public:
    using Task::Task;

    virtual ContainerTask& AddSubtask(std::shared_ptr<Task> task) = 0;
};

}  // namespace Vantorel::Tasks
