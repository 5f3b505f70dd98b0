// Errors, task state and the container tasks, ticked by hand.
#include "foundation/tasks/MultipleTask.h"
#include "foundation/tasks/SequenceTask.h"
#include "tasks_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Vantorel::Tasks::Error;
using Vantorel::Tasks::MultipleTask;
using Vantorel::Tasks::SequenceTask;
using Vantorel::Tasks::Task;
using Vantorel::Tasks::TaskCallbackData;
using tasks_test::ScriptedTask;
using Status = Task::Status;

constexpr float kFrame = 1.0f / 60.0f;

// Collects the tasks whose status callback fired, so a test can check both how often it fired and
// for which task.
struct Listener {
    std::vector<Task*> ended;
    void OnEnded(TaskCallbackData* data) { ended.push_back(data->GetTask()); }
    // Binds this object by address, so a Listener has to outlive the tasks it listens to. The
    // tests declare it before them for that reason.
    Task::StatusChangedCallback::Delegate Delegate() {
        return Task::StatusChangedCallback::Delegate::Bind<&Listener::OnEnded>(this);
    }
};

TEST(TaskError, IsKindNeedsTheSameDomainAndCode) {
    const Error error("Net", 404, "not found");
    EXPECT_TRUE(error.IsKind("Net", 404));
    EXPECT_FALSE(error.IsKind("Net", 500));
    EXPECT_FALSE(error.IsKind("Disk", 404));
    EXPECT_FALSE(Error().IsKind("Net", 0));
    EXPECT_TRUE(Error().IsKind("", 0));
}

TEST(TaskError, KeepsItsCauseThroughCopies) {
    Error copy;
    {
        // Both outer and the temporary cause are gone after this block, so the copy has to keep
        // the cause alive itself for InnerError to stay valid.
        const Error outer("Save", 2, "could not save", Error("Disk", 28, "no space"));
        copy = outer;
    }
    ASSERT_NE(copy.InnerError(), nullptr);
    EXPECT_TRUE(copy.InnerError()->IsKind("Disk", 28));
    EXPECT_EQ(copy.InnerError()->InnerError(), nullptr);
}

TEST(TaskState, SetErrorWithNoneLeavesARunningTaskRunning) {
    Listener listener;
    ScriptedTask task(100);
    task.OnStatusChangedCallback().Add(listener.Delegate());
    task.Start();
    // No error means nothing to finish: the status stays as it was and listeners are not called.
    task.SetError(std::nullopt);
    EXPECT_EQ(task.GetStatus(), Status::InProgress);
    EXPECT_EQ(task.GetError(), nullptr);
    EXPECT_TRUE(listener.ended.empty());
}

TEST(TaskState, SetErrorFinishesOnceAndMarksHandledWhenAsked) {
    Listener listener;
    ScriptedTask task(100);
    task.OnStatusChangedCallback().Add(listener.Delegate());
    // Set before the error arrives, since it decides whether the stored error is marked as
    // handled.
    task.SetRaiseErrorHandled(true);
    task.Start();
    // Ends the task at once, without a tick; the script's 100 ticks are never used.
    task.SetError(Error("Ads", 3, "no fill"));
    EXPECT_EQ(task.GetStatus(), Status::FinishedError);
    ASSERT_NE(task.GetError(), nullptr);
    EXPECT_TRUE(task.GetError()->IsKind("Ads", 3));
    EXPECT_TRUE(task.GetError()->Handled());
    EXPECT_EQ(listener.ended, std::vector<Task*>{&task});

    task.SetError(std::nullopt);  // forgets the error, keeps the status
    EXPECT_EQ(task.GetError(), nullptr);
    EXPECT_TRUE(task.IsFinished());
}

TEST(TaskState, NeverStartedTaskHasNoTimeSinceStart) {
    ScriptedTask task(1);
    EXPECT_EQ(task.GetTimeSinceStarted(), 0.0f);
    EXPECT_EQ(task.GetStatus(), Status::NotStarted);
}

TEST(SequenceTask, EmptySequenceSucceedsAtItsFirstTick) {
    Listener listener;
    // The delegate given to the constructor is registered for status changes, so no separate Add
    // is needed.
    SequenceTask sequence(listener.Delegate());
    sequence.Start();
    // Start does not finish even an empty sequence. The end is reported from a tick, which leaves
    // callers time to add listeners after Start.
    EXPECT_EQ(sequence.GetStatus(), Status::InProgress);
    sequence.UpdateTask(kFrame);
    EXPECT_EQ(sequence.GetStatus(), Status::FinishedSuccess);
    EXPECT_EQ(listener.ended.size(), 1u);
}

TEST(SequenceTask, RunsOneAfterAnotherAndStopsAtTheFirstError) {
    auto first = std::make_shared<ScriptedTask>(2);
    auto second = std::make_shared<ScriptedTask>(1, Error("Level", 7, "broken"));
    auto third = std::make_shared<ScriptedTask>(1);
    Listener listener;
    SequenceTask sequence(listener.Delegate());
    sequence.AddSubtask(first).AddSubtask(second).AddSubtask(third);
    // The link to the container is set when the subtask is added, before anything starts.
    EXPECT_EQ(first->GetOuterTask(), &sequence);

    sequence.Start();
    // The first subtask starts inside Start itself, the others as their predecessors succeed.
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(second->starts, 0);
    sequence.UpdateTask(kFrame);  // first: tick 1
    sequence.UpdateTask(kFrame);  // first succeeds, second starts
    EXPECT_EQ(second->starts, 1);
    EXPECT_EQ(second->ticks, 0) << "a subtask started in a tick is first ticked in the next";
    sequence.UpdateTask(kFrame);  // second fails

    EXPECT_EQ(sequence.GetStatus(), Status::FinishedError);
    ASSERT_NE(sequence.GetError(), nullptr);
    EXPECT_TRUE(sequence.GetError()->IsKind("Level", 7));
    // An error ends the sequence at once, so the third task is neither started nor given a final
    // status.
    EXPECT_EQ(third->starts, 0);
    EXPECT_EQ(third->GetStatus(), Status::NotStarted);
    // The listener hears of the sequence only; the ends of its subtasks are not passed on to it.
    EXPECT_EQ(listener.ended, std::vector<Task*>{&sequence});
}

TEST(SequenceTask, TicksAfterTheEndNeitherFinishAgainNorFinishUnstarted) {
    Listener listener;
    SequenceTask sequence(listener.Delegate());
    // A tick before Start must be ignored. Otherwise an empty sequence, having nothing left to
    // run, would finish without ever being started.
    sequence.UpdateTask(kFrame);
    EXPECT_EQ(sequence.GetStatus(), Status::NotStarted);
    sequence.Start();
    sequence.UpdateTask(kFrame);
    sequence.UpdateTask(kFrame);
    EXPECT_EQ(listener.ended.size(), 1u);
}

// Ticks a MultipleTask until it ends, recording how many subtasks ran at each tick.
struct MultipleRun {
    // Sampled after each tick, so it includes subtasks started in that tick and leaves out those
    // that ended in it.
    std::vector<int> runningPerTick;
    int ticksToFinish = 0;
};
MultipleRun RunToEnd(MultipleTask& multiple, const std::vector<std::shared_ptr<ScriptedTask>>& subtasks) {
    MultipleRun run;
    multiple.Start();
    // The limit of 100 ticks turns a container that never ends into a failed check instead of a
    // hang.
    while (!multiple.IsFinished() && run.ticksToFinish < 100) {
        multiple.UpdateTask(kFrame);
        ++run.ticksToFinish;
        run.runningPerTick.push_back(static_cast<int>(std::count_if(
            subtasks.begin(), subtasks.end(), [](const auto& t) { return t->GetStatus() == Status::InProgress; })));
    }
    return run;
}

TEST(MultipleTask, LimitOfTwoRunsFiveAtMostTwoAtATime) {
    std::vector<std::shared_ptr<ScriptedTask>> subtasks;
    MultipleTask multiple;
    multiple.SetConcurrentTaskLimit(2);
    for (int i = 0; i < 5; ++i) {
        // The vector shares ownership with the container, so the subtasks can still be inspected
        // after the run.
        subtasks.push_back(std::make_shared<ScriptedTask>(2));
        multiple.AddSubtask(subtasks.back());
    }
    // Unlike a sequence, MultipleTask starts its subtasks in its first tick, not in Start. The
    // first pair begins in tick 1 and gets its own ticks in 2 and 3. Tick 3 also fills the freed
    // places, so the count does not drop between pairs. The fifth subtask runs alone from tick 5
    // and ends in tick 7.
    const MultipleRun run = RunToEnd(multiple, subtasks);

    // Pairs start at ticks 1, 3, 5; each needs two ticks; the tick that finds the last done ends it.
    EXPECT_EQ(run.runningPerTick, (std::vector<int>{2, 2, 2, 2, 1, 1, 0}));
    EXPECT_EQ(multiple.GetStatus(), Status::FinishedSuccess);
    for (const auto& subtask : subtasks) EXPECT_EQ(subtask->GetStatus(), Status::FinishedSuccess);
    // The link back to the container is gone once the run is over, so subtasks kept by others do
    // not point at a container that may be destroyed before them.
    EXPECT_EQ(subtasks[0]->GetOuterTask(), nullptr);
}

TEST(MultipleTask, DefaultLimitRunsEverySubtask) {
    std::vector<std::shared_ptr<ScriptedTask>> subtasks;
    MultipleTask multiple;
    for (int i = 0; i < 3; ++i) {
        subtasks.push_back(std::make_shared<ScriptedTask>(1));
        multiple.AddSubtask(subtasks.back());
    }
    const MultipleRun run = RunToEnd(multiple, subtasks);
    // Without a limit set, all three start in tick 1 and end in tick 2, which also ends the
    // container.
    EXPECT_EQ(run.runningPerTick, (std::vector<int>{3, 0}));
    for (const auto& subtask : subtasks) EXPECT_EQ(subtask->starts, 1);
}

TEST(MultipleTask, AfterAnErrorStartsNoMoreAndEndsWithTheLastError) {
    std::vector<std::shared_ptr<ScriptedTask>> subtasks = {
        std::make_shared<ScriptedTask>(1, Error("A", 1, "first")),
        std::make_shared<ScriptedTask>(3, Error("B", 2, "later")),
        std::make_shared<ScriptedTask>(1),
    };
    MultipleTask multiple;
    // Two places keep the third subtask waiting when the first one fails; with the default limit
    // it would already be running by then.
    multiple.SetConcurrentTaskLimit(2);
    for (const auto& subtask : subtasks) multiple.AddSubtask(subtask);
    // Both failing tasks start in tick 1. The first fails in tick 2, and its free place is not
    // given to the third. The second goes on until tick 4, and only then does the container end.
    RunToEnd(multiple, subtasks);

    EXPECT_EQ(multiple.GetStatus(), Status::FinishedError);
    ASSERT_NE(multiple.GetError(), nullptr);
    // The later error replaces the earlier one, so "A" can no longer be read from the container,
    // only from its subtask.
    EXPECT_TRUE(multiple.GetError()->IsKind("B", 2));
    EXPECT_EQ(subtasks[1]->GetStatus(), Status::FinishedError) << "the running one was let finish";
    EXPECT_EQ(subtasks[2]->starts, 0);
}

}  // namespace
