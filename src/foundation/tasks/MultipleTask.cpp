/*
 * Ticks the running subtasks, starts queued ones while there is room, and ends once none is
 * running. All of it happens in UpdateTask and only while the task is in progress, so the
 * inherited Start launches no subtask; the first tick does.
 */
#include "foundation/tasks/MultipleTask.h"

#include <utility>

namespace Vantorel::Tasks {

MultipleTask& MultipleTask::AddSubtask(std::shared_ptr<Task> task) {
    if (task) _subtasksNeedingStarted.push_back(std::move(task));
    return *this;
}

void MultipleTask::UpdateTask(float deltaTime) {
    if (GetStatus() != Status::InProgress) return;

    for (auto it = _runningSubtasks.begin(); it != _runningSubtasks.end();) {
        Task& subtask = **it;
        subtask.UpdateTask(deltaTime);
        if (!subtask.IsFinished()) {
            ++it;
            continue;
        }
        if (subtask.GetStatus() == Status::FinishedError) {
            _hasPendingError = true;
            const Error* error = subtask.GetError();
            _pendingError = error ? *error : Error();
        }
        it = _runningSubtasks.erase(it);
    }

    // Finished subtasks were erased above, so their places are refilled in the same tick: with a
    // limit of 2 and one of two done, one queued subtask starts.
    while (!_subtasksNeedingStarted.empty() && HasRoomToStart() && !_hasPendingError) {
        std::shared_ptr<Task> next = std::move(_subtasksNeedingStarted.front());
        _subtasksNeedingStarted.pop_front();
        next->Start();
        _runningSubtasks.push_back(std::move(next));
    }

    // With nothing running there is always room, so without an error the queue is empty here as
    // well.
    if (!_runningSubtasks.empty()) return;
    if (_hasPendingError)
        SetError(_pendingError);
    else
        SetFinished(CreateCallbackData());
}

bool MultipleTask::HasRoomToStart() const {
    // Left at the default of -1, a literal comparison would start nothing and report success.
    if (_concurrentTaskLimit < 1) return true;
    return static_cast<int64_t>(_runningSubtasks.size()) < _concurrentTaskLimit;
}

}  // namespace Vantorel::Tasks
