#pragma once
// The side of the asynchronous host that runs an asynchronous task's routine.
#include "engine/core/Routine.h"

namespace Vantorel::Tasks {

class ASyncTask;

class IASyncTaskController {
public:
    virtual ~IASyncTaskController() = default;
    // A routine that runs task.ASyncUpdate() to its end as a nested routine.
    virtual engine::Routine ASyncUpdate(ASyncTask& task) = 0;
};

}  // namespace Vantorel::Tasks
