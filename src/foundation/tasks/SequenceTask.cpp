/*
 * Chains subtasks through a queue: Start launches the first, and each tick drives the current one,
 * then moves on, fails or finishes according to its status. The successor of a successful subtask
 * starts in the same tick, and the sequence succeeds when the queue has run out.
 */
#include "foundation/tasks/SequenceTask.h"

#include <utility>

namespace Vantorel::Tasks {

SequenceTask& SequenceTask::AddSubtask(std::shared_ptr<Task> task) {
    if (!task) return *this;
    task->SetOuterTask(this);
    _pendingSubtasks.push_back(std::move(task));
    return *this;
}

void SequenceTask::Start() {
    MarkStarted();
    StartNextSubtask();
}

void SequenceTask::UpdateTask(float deltaTime) {
    // Ticking a sequence that is not running would finish it a second time, or unstarted.
    if (GetStatus() != Status::InProgress) return;
    if (_currentSubtask) {
        _currentSubtask->UpdateTask(deltaTime);
        switch (_currentSubtask->GetStatus()) {
            case Status::FinishedSuccess:
                if (StartNextSubtask()) return;  // ticked from the next frame on
                break;
            case Status::FinishedError: {
                const Error* error = _currentSubtask->GetError();
                SetError(error ? *error : Error());
                return;
            }
            case Status::NotStarted:
            case Status::InProgress:
                return;
        }
    }
    // Reached when no subtask is current or the last one succeeded, so an empty sequence finishes
    // on its first tick, not in Start.
    SetFinished(CreateCallbackData());
}

bool SequenceTask::StartNextSubtask() {
    if (_pendingSubtasks.empty()) {
        _currentSubtask = nullptr;
        return false;
    }
    _currentSubtask = std::move(_pendingSubtasks.front());
    _pendingSubtasks.pop_front();
    _currentSubtask->Start();
    return true;
}

}  // namespace Vantorel::Tasks
