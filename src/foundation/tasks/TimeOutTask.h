#pragma once
// Ends with success timeOut seconds of game time after it starts, through a routine on
// the task service's asynchronous host. Without a host it ends with an eNoASyncHost error.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "foundation/tasks/Task.h"

namespace Vantorel::Tasks {

class TimeOutTask : public Task {
public:
    explicit TimeOutTask(float timeOut, StatusChangedCallback::Delegate listener = {});
    ~TimeOutTask() override;

    void Start() override;
    float TimeOut() const { return _timeOut; }

private:
    static engine::Routine FinishAfter(TimeOutTask* task, float seconds);

    const float _timeOut;
    engine::Handle<engine::Component> _host;
    engine::RoutineId _routineId = 0;
};

}  // namespace Vantorel::Tasks
