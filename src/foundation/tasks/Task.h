#pragma once
// A unit of work that spans frames: it starts, is ticked, and ends in success or with an
// Error, telling its listeners once. Tasks are shared: the service and a container keep
// the ones they run alive.
#include "foundation/observer/Callback.h"
#include "foundation/tasks/Error.h"
#include "foundation/tasks/TaskCallbackData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantorel::Tasks {

class ContainerTask;

class Task {
public:
    enum class Status : int32_t { NotStarted = 0, InProgress = 1, FinishedSuccess = 2, FinishedError = 3 };
    using StatusChangedCallback = Patterns::Observer::Callback<TaskCallbackData>;

    explicit Task(StatusChangedCallback::Delegate listener = {});
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Hands the task to the registered TaskService; false (logged) when there is none.
    static bool Start(std::shared_ptr<Task> task);

    virtual void Start();
    virtual void UpdateTask(float deltaTime);

    Status GetStatus() const { return _status; }
    bool IsFinished() const { return _status == Status::FinishedSuccess || _status == Status::FinishedError; }
    // The error, or nullptr when none was set.
    const Error* GetError() const { return _hasSetError ? &*_error : nullptr; }
    void SetRaiseErrorHandled(bool raiseErrorHandled) { _raiseErrorHandled = raiseErrorHandled; }
    void SetOuterTask(ContainerTask* outerTask) { _outerTask = outerTask; }
    ContainerTask* GetOuterTask() const { return _outerTask; }
    void SetTag(std::string tag) { _taskTag = std::move(tag); }
    const std::string& GetTag() const { return _taskTag; }
    // Seconds of game time since Start (still growing once finished); 0 before Start.
    float GetTimeSinceStarted() const;
    StatusChangedCallback& OnStatusChangedCallback() { return _statusChangedCallback; }

protected:
    virtual std::unique_ptr<TaskCallbackData> CreateCallbackData();
    // With an error: finishes the task with it. With none: only forgets an earlier error.
    virtual void SetError(std::optional<Error> error);
    void SetFinished(std::unique_ptr<TaskCallbackData> callbackData);
    // Status InProgress, start time now; what every Start begins with.
    void MarkStarted();

    static float Now();

private:
    std::optional<Error> _error;
    Status _status = Status::NotStarted;
    bool _hasSetError = false;
    bool _raiseErrorHandled = false;
    std::string _taskTag;
    ContainerTask* _outerTask = nullptr;
    float _startTime = 0;
    StatusChangedCallback _statusChangedCallback;
};

}  // namespace Vantorel::Tasks
