#pragma once
// A task run as a timed routine on the asynchronous host. The routine (ASyncUpdate) sets
// the task's status and finishes it; starting changes neither status nor start time.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "foundation/tasks/Task.h"

namespace Vantorel::Tasks {

class ASyncTask : public Task {
public:
    using Task::Task;
    ~ASyncTask() override;

    void Start() override;
    void UpdateTask(float deltaTime) override;
    // Each asynchronous task supplies its own; this one ends the task with eNotImplemented.
    virtual engine::Routine ASyncUpdate();

private:
    engine::Handle<engine::Component> _host;
    engine::RoutineId _routineId = 0;
};

}  // namespace Vantorel::Tasks
