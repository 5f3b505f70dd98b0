// ComponentRegistry::InvokeOnObject: the by-name call behind animation events.
#include "anim_fixture.h"

namespace anim_test {
namespace {

// Both names lead to the same method. "OnEnd" is also a method of Receiver, while "Tick" is not,
// so a call can reach both types or only this one.
class Counter : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry) {
        registry.Register<Counter>("Counter").Method("Tick", &Counter::Tick).Method("OnEnd", &Counter::Tick);
    }
    void Tick() { ++ticks; }
    int ticks = 0;
};

using InvokeOnObjectTest = AnimatorTest;

TEST_F(InvokeOnObjectTest, CallsEveryComponentWhoseTypeHasTheMethod) {
    // The type has to be registered before any call by name can find its methods.
    Counter::Register(_engine.Components());
    engine::Object& object = _engine.CreateObject("Target");
    Counter& first = object.AddComponent<Counter>();
    Receiver& receiver = object.AddComponent<Receiver>();
    receiver.calls = &_calls;
    // The second counter sits behind a component of another type, so the call must go on past the
    // first match.
    Counter& second = object.AddComponent<Counter>();
    object.AddComponent<Gauge>();  // registered, without methods

    EXPECT_TRUE(_engine.Components().InvokeOnObject(object, "OnEnd"));
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 1);
    EXPECT_EQ(_calls, std::vector<std::string>{"OnEnd"});

    EXPECT_TRUE(_engine.Components().InvokeOnObject(object, "Tick"));
    // Each counter now stands at 2. Receiver has no such method, so its list doesn't grow.
    EXPECT_EQ(first.ticks + second.ticks, 4);
    EXPECT_EQ(_calls.size(), 1u);

    EXPECT_FALSE(_engine.Components().InvokeOnObject(object, "tick"));  // names are exact
    EXPECT_FALSE(_engine.Components().InvokeOnObject(_engine.CreateObject("Empty"), "Tick"));
    // Finding no method is reported only through the return value, not in the log.
    EXPECT_TRUE(_log.Entries().empty());
}

TEST_F(InvokeOnObjectTest, StopsWhenAMethodDestroysTheObject) {
    engine::Object& object = _engine.CreateObject("Target");
    object.AddComponent<Receiver>().calls = &_calls;
    object.AddComponent<Receiver>().calls = &_calls;  // never reached: freed with the object
    const engine::Handle<engine::Object> handle(&object);
    // The call counts as handled even though the object is gone when it returns. From here on only
    // the handle may be used, not the reference.
    EXPECT_TRUE(_engine.Components().InvokeOnObject(object, "DestroyNow"));
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(_calls, std::vector<std::string>{"DestroyNow"});
}

}  // namespace
}  // namespace anim_test
