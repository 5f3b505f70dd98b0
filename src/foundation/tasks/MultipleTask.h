#pragma once
// Runs its subtasks side by side, at most concurrentTaskLimit at once. After the first
// error it starts no more, lets the running ones finish and ends with the last error seen.
#include "foundation/tasks/ContainerTask.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Vantorel::Tasks {

class MultipleTask : public ContainerTask {
public:
    using ContainerTask::ContainerTask;

    MultipleTask& AddSubtask(std::shared_ptr<Task> task) override;
    // A limit below 1 sets no limit.
    void SetConcurrentTaskLimit(int32_t concurrentTaskLimit) { _concurrentTaskLimit = concurrentTaskLimit; }
    void UpdateTask(float deltaTime) override;

private:
    bool HasRoomToStart() const;

    bool _hasPendingError = false;
    Error _pendingError;
    int32_t _concurrentTaskLimit = -1;
    std::vector<std::shared_ptr<Task>> _runningSubtasks;
    std::deque<std::shared_ptr<Task>> _subtasksNeedingStarted;
};

}  // namespace Vantorel::Tasks
