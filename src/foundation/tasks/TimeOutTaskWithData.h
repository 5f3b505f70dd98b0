/*
 * Keeps a value fixed at construction beside the timer, and gives a copy of it to the callback
 * data built for the task's listeners.
 */
#pragma once
// A TimeOutTask whose listeners receive a TimeOutTaskCallbackData<T> carrying `data`.
#include "foundation/tasks/TimeOutTask.h"
#include "foundation/tasks/TimeOutTaskCallbackData.h"

#include <memory>
#include <utility>

namespace Vantorel::Tasks {

template <class T>
class TimeOutTaskWithData final : public TimeOutTask {
public:
    TimeOutTaskWithData(float timeOut, T data, StatusChangedCallback::Delegate listener = {})
        : TimeOutTask(timeOut, std::move(listener)), _data(std::move(data)) {}

    const T& Data() const { return _data; }

protected:
    std::unique_ptr<TaskCallbackData> CreateCallbackData() override {
        // Copies `_data` and leaves the member intact, so T must be copyable.
        return std::make_unique<TimeOutTaskCallbackData<T>>(this, _data);
    }

private:
    const T _data;
};

}  // namespace Vantorel::Tasks
