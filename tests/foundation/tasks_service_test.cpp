// TaskService ticking, and the tasks that run as routines on its asynchronous host.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "foundation/services/ServiceManager.h"
#include "foundation/tasks/ASyncTask.h"
#include "foundation/tasks/TaskErrors.h"
#include "foundation/tasks/TaskService.h"
#include "foundation/tasks/TimeOutTask.h"
#include "foundation/tasks/TimeOutTaskWithData.h"
#include "tasks_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Vantorel::ServiceManager;
using namespace Vantorel::Tasks;
using tasks_test::ScriptedTask;
using Status = Task::Status;

// Steps a TaskService frame by frame inside an engine on a virtual clock and checks what becomes
// of the tasks handed to it. Some tasks are ticked through UpdateTask; others run as coroutines on
// the host given to the service, here the service registry. A task that finishes drops out of the
// service's lookup by type. Ticks and game time move on with Frames, so a test starts its tasks
// first and then runs the frames it needs.
constexpr float kFrame = 1.0f / 60.0f;

class TaskServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry = ServiceManager::GetInstance(true);
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test goes on with
        // a null registry.
        ASSERT_NE(registry, nullptr);
        // The registry takes ownership of the service and also acts as its asynchronous host; the
        // pointer kept here is only borrowed.
        service = registry->AddService(std::make_unique<TaskService>(registry));
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(kFrame);
    }

    engine::MemoryLogSink log;
    engine::VirtualClock clock;
    // The engine is given the clock's address, so the clock is declared above it: members are
    // destroyed in reverse order and the clock must outlive the engine.
    engine::Engine engine{engine::EngineConfig{.assetRoot = {}, .clock = &clock}};
    ServiceManager* registry = nullptr;
    TaskService* service = nullptr;
};

// Starts another task from inside its first tick.
class Starter final : public Task {
public:
    explicit Starter(std::shared_ptr<Task> next) : _next(std::move(next)) {}
    void UpdateTask(float) override {
        // std::exchange empties _next before the start, so later ticks find null and start
        // nothing. This task itself never finishes.
        if (_next) Task::Start(std::exchange(_next, nullptr));
    }

private:
    std::shared_ptr<Task> _next;
};

TEST_F(TaskServiceTest, TicksRunningTasksAndDropsFinishedOnes) {
    auto quick = std::make_shared<ScriptedTask>(1);
    auto slow = std::make_shared<ScriptedTask>(3);
    ASSERT_TRUE(Task::Start(quick));
    // The static Task::Start and the service's own StartTask lead to the same list, so the lookup
    // below finds two tasks.
    service->StartTask(slow);
    EXPECT_EQ(quick->GetStatus(), Status::InProgress);
    EXPECT_EQ(service->GetTasksWithType<ScriptedTask>().size(), 2u);

    Frames(1);
    EXPECT_TRUE(quick->IsFinished());
    EXPECT_EQ(service->GetTasksWithType<ScriptedTask>().size(), 1u);
    // The slow task already has one tick from the frame above; these two bring it to its third and
    // last.
    Frames(2);
    EXPECT_TRUE(slow->IsFinished());
    EXPECT_TRUE(service->GetTasksWithType<ScriptedTask>().empty());
    Frames(1);
    EXPECT_EQ(slow->ticks, 3) << "a finished task is not ticked again";
}

TEST_F(TaskServiceTest, TaskStartedDuringATickWaitsForTheNextFrame) {
    auto late = std::make_shared<ScriptedTask>(5);
    service->StartTask(std::make_shared<Starter>(late));
    Frames(1);
    // Start has already run inside the tick, but the newcomer's first UpdateTask is left to the
    // following frame.
    EXPECT_EQ(late->starts, 1);
    EXPECT_EQ(late->ticks, 0);
    Frames(1);
    EXPECT_EQ(late->ticks, 1);
}

TEST_F(TaskServiceTest, FindsTasksByExactTypeOnly) {
    service->StartTask(std::make_shared<ScriptedTask>(10));
    service->StartTask(std::make_shared<TimeOutTaskWithData<int>>(5.0f, 1));
    EXPECT_EQ(service->GetTasksWithType<ScriptedTask>().size(), 1u);
    EXPECT_EQ(service->GetTasksWithType<TimeOutTaskWithData<int>>().size(), 1u);
    EXPECT_TRUE(service->GetTasksWithType<TimeOutTask>().empty());
    // The lookup ignores inheritance: ScriptedTask derives from Task, yet asking for Task finds
    // nothing.
    EXPECT_TRUE(service->GetTasksWithType<Task>().empty());
    EXPECT_EQ(service->GetASyncBehaviour(), registry);
}

TEST_F(TaskServiceTest, TimeOutEndsAfterItsGameTimeAndTimeSinceStartKeepsGrowing) {
    std::string carried;
    auto task = std::make_shared<TimeOutTaskWithData<std::string>>(0.24f, "reward", [&](TaskCallbackData* data) {
        // The cast is unchecked, so its type argument must match the one the task was created
        // with.
        carried = static_cast<TimeOutTaskCallbackData<std::string>*>(data)->Data();
    });
    // This frame sets game time apart from time since the start: a limit counted from zero would
    // already be over at 0.25 s.
    Frames(1);
    service->StartTask(task);
    Frames(14);  // game time 0.25 s, 0.233 s after the start
    EXPECT_EQ(task->GetStatus(), Status::InProgress);
    // Sixteen frames after the start make about 0.267 s, past the 0.24 s limit.
    Frames(2);
    EXPECT_EQ(task->GetStatus(), Status::FinishedSuccess);
    EXPECT_EQ(carried, "reward");
    const float atEnd = task->GetTimeSinceStarted();
    EXPECT_GE(atEnd, 0.24f);
    Frames(3);
    EXPECT_NEAR(task->GetTimeSinceStarted() - atEnd, 3 * kFrame, 1e-4f);
    EXPECT_TRUE(service->GetTasksWithType<TimeOutTaskWithData<std::string>>().empty());
}

TEST_F(TaskServiceTest, TimeOutReleasedBeforeItEndsStopsItsRoutine) {
    int ended = 0;
    {
        TimeOutTask task(0.1f, [&](TaskCallbackData*) { ++ended; });
        // Leaving the scope destroys the task long before its 0.1 s is up. The 20 frames below
        // last about 0.33 s, enough to expose a routine that lived on.
        task.Start();
    }
    Frames(20);
    EXPECT_EQ(ended, 0);
}

// Finishes two frames after it is started.
class TwoFrameTask final : public ASyncTask {
public:
    // SetFinished is called on the task after two suspensions, so the task must still exist when
    // the host resumes the routine.
    engine::Routine ASyncUpdate() override {
        MarkStarted();
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        SetFinished(CreateCallbackData());
    }
};

TEST_F(TaskServiceTest, ASyncTaskRunsItsRoutineOnTheHost) {
    auto task = std::make_shared<TwoFrameTask>();
    service->StartTask(task);
    Frames(1);
    EXPECT_EQ(task->GetStatus(), Status::InProgress);
    Frames(2);
    EXPECT_EQ(task->GetStatus(), Status::FinishedSuccess);
}

TEST_F(TaskServiceTest, ASyncTaskWithoutARoutineOfItsOwnFails) {
    auto task = std::make_shared<ASyncTask>();
    service->StartTask(task);
    Frames(2);
    ASSERT_NE(task->GetError(), nullptr);
    EXPECT_TRUE(task->GetError()->IsKind(kTaskErrorDomain, eNotImplemented));
}

// A controller that is not a component cannot host routines.
struct Detached final : IASyncTaskController {
    // The co_return makes this a valid coroutine that ends at once.
    engine::Routine ASyncUpdate(ASyncTask&) override { co_return; }
};

TEST_F(TaskServiceTest, HostThatIsNotAComponentIsRejectedAndTimedTasksFail) {
    registry->RemoveService<TaskService>();
    Detached detached;
    // Removing the old service leaves the fixture's pointer stale, so it is replaced with the new
    // one.
    service = registry->AddService(std::make_unique<TaskService>(&detached));
    EXPECT_EQ(log.Count("[TaskService | TaskService] The asynchronous task controller must be a component."), 1);
    EXPECT_EQ(service->GetASyncBehaviour(), nullptr);

    auto timeOut = std::make_shared<TimeOutTask>(0.1f);
    auto async = std::make_shared<TwoFrameTask>();
    service->StartTask(timeOut);
    service->StartTask(async);
    // No frame has run yet: StartTask alone must set these errors.
    ASSERT_NE(timeOut->GetError(), nullptr);
    EXPECT_TRUE(timeOut->GetError()->IsKind(kTaskErrorDomain, eNoASyncHost));
    ASSERT_NE(async->GetError(), nullptr);
    EXPECT_TRUE(async->GetError()->IsKind(kTaskErrorDomain, eNoASyncHost));
}

// Uses no fixture, so nothing registers a service here. The failure must come before the task's
// own Start is called, hence the zero count.
TEST(TaskStart, WithoutARegisteredServiceReportsFailure) {
    engine::MemoryLogSink log;
    auto task = std::make_shared<ScriptedTask>(1);
    EXPECT_FALSE(Task::Start(task));
    EXPECT_EQ(task->starts, 0);
    EXPECT_TRUE(log.Contains("No task service is registered"));
}

}  // namespace
