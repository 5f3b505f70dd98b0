#pragma once
// A timed-out task's callback data, with the value the task was made with.
#include "foundation/tasks/TaskCallbackData.h"

#include <utility>

namespace Vantorel::Tasks {

template <class T>
class TimeOutTaskCallbackData final : public TaskCallbackData {
public:
    TimeOutTaskCallbackData(Task* task, T data) : TaskCallbackData(task), _data(std::move(data)) {}

    const T& Data() const { return _data; }

private:
    T _data;
};

}  // namespace Vantorel::Tasks
