/*
 * Provides a task that counts its starts and ticks, then ends itself with a chosen outcome.
 */
#pragma once
// A task the tests script: it succeeds or fails after a given number of ticks.
#include "foundation/tasks/Task.h"

#include <optional>
#include <string>
#include <utility>

namespace tasks_test {

class ScriptedTask final : public Vantorel::Tasks::Task {
public:
    explicit ScriptedTask(int ticksToFinish, std::optional<Vantorel::Tasks::Error> failWith = std::nullopt)
        : _ticksToFinish(ticksToFinish), _failWith(std::move(failWith)) {}

    int starts = 0;
    int ticks = 0;

    void Start() override {
        ++starts;
        Task::Start();
    }
    void UpdateTask(float) override {
        // Once ended, the task neither counts further ticks nor reports a second result.
        if (GetStatus() != Status::InProgress) return;
        // With 3, two ticks return here and the third ends the task; 0 and 1 both end it on the
        // first.
        if (++ticks < _ticksToFinish) return;
        if (_failWith)
            SetError(*_failWith);
        else
            SetFinished(CreateCallbackData());
    }
    using Task::SetError;

private:
    int _ticksToFinish;
    std::optional<Vantorel::Tasks::Error> _failWith;
};

}  // namespace tasks_test
