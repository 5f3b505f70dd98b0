#pragma once
// Runs its subtasks one after another; the first error ends the sequence with that error.
// Subtasks are ticked by their sequence only.
#include "foundation/tasks/ContainerTask.h"

#include <deque>
#include <memory>

namespace Vantorel::Tasks {

class SequenceTask : public ContainerTask {
public:
    using ContainerTask::ContainerTask;

    SequenceTask& AddSubtask(std::shared_ptr<Task> task) override;
    void Start() override;
    void UpdateTask(float deltaTime) override;

private:
    // Starts the next queued subtask; false when none is left.
    bool StartNextSubtask();

    std::shared_ptr<Task> _currentSubtask;
    std::deque<std::shared_ptr<Task>> _pendingSubtasks;
};

}  // namespace Vantorel::Tasks
