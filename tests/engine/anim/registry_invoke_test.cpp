// ComponentRegistry::InvokeOnObject: the by-name call behind animation events.
#include "anim_fixture.h"

namespace anim_test {
namespace {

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
    Counter::Register(engine_.Components());
    engine::Object& object = engine_.CreateObject("Target");
    Counter& first = object.AddComponent<Counter>();
    Receiver& receiver = object.AddComponent<Receiver>();
    receiver.calls = &calls_;
    Counter& second = object.AddComponent<Counter>();
    object.AddComponent<Gauge>();  // registered, without methods

    EXPECT_TRUE(engine_.Components().InvokeOnObject(object, "OnEnd"));
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 1);
    EXPECT_EQ(calls_, std::vector<std::string>{"OnEnd"});

    EXPECT_TRUE(engine_.Components().InvokeOnObject(object, "Tick"));
    EXPECT_EQ(first.ticks + second.ticks, 4);
    EXPECT_EQ(calls_.size(), 1u);

    EXPECT_FALSE(engine_.Components().InvokeOnObject(object, "tick"));  // names are exact
    EXPECT_FALSE(engine_.Components().InvokeOnObject(engine_.CreateObject("Empty"), "Tick"));
    EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(InvokeOnObjectTest, StopsWhenAMethodDestroysTheObject) {
    engine::Object& object = engine_.CreateObject("Target");
    object.AddComponent<Receiver>().calls = &calls_;
    object.AddComponent<Receiver>().calls = &calls_;  // never reached: freed with the object
    const engine::Handle<engine::Object> handle(&object);
    EXPECT_TRUE(engine_.Components().InvokeOnObject(object, "DestroyNow"));
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(calls_, std::vector<std::string>{"DestroyNow"});
}

}  // namespace
}  // namespace anim_test
