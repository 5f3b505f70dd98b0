// Instantiating a template the engine has made and destroyed before takes nothing from the
// heap: objects, components, names and lists come back from the engine's pool, the builder
// keeps its lists and the file stays parsed. Handles stay generational over recycled memory.
#include "templates_fixture.h"

#include "engine/core/FixedList.h"
#include "engine/core/InternedString.h"
#include "support/CountingAllocator.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace templates_test {
namespace {

// Every hook, a long text, references by path and a short list of them.
class Lamp final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry) {
        // These strings are what template JSON uses: "Lamp" is matched by a component's "type",
        // and the Field names are the keys allowed under "fields".
        registry.Register<Lamp>("Lamp")
            .Field("_caption", &Lamp::_caption)
            .Field("_bulbs", &Lamp::_bulbs)
            .Field("_wheel", &Lamp::_wheel)
            .Field("_spare", &Lamp::_spare);
    }
    engine::InternedString _caption;
    // Capacity is four. Lamp.json fills three places, and Crowded.json further down offers five to
    // see the list refused.
    engine::FixedList<engine::Handle<engine::Object>, 4> _bulbs;
    engine::Handle<Wheel> _wheel;
    engine::Handle<engine::Object> _spare;
    // One counter shared by all Lamp instances, raised by whichever hook runs. It is not reset
    // between tests, so a reader has to take the difference of two readings.
    static inline int hooks = 0;

protected:
    void OnCreate() override { ++hooks; }
    void OnEnable() override { ++hooks; }
    void OnFirstTick() override { ++hooks; }
    void OnFrame() override { ++hooks; }
    void OnDisable() override { ++hooks; }
    void OnDestroy() override { ++hooks; }
};

// Instantiates another template from its OnCreate, while the outer instantiation is under way.
class Spawner final : public engine::Component {
public:
    // No field is registered, so a template cannot set `spawned`; a filled handle shows that
    // OnCreate ran and its instantiation succeeded.
    static void Register(engine::ComponentRegistry& registry) { registry.Register<Spawner>("Spawner"); }
    engine::Handle<engine::Object> spawned;

protected:
    // The bulb hangs below the spawner's own object, so it goes when the lamp is destroyed. Under
    // a parent that stays, ObjectCount would grow by one with each cycle.
    void OnCreate() override { spawned = GetEngine().Templates().Instantiate("templates/Bulb", &GetObject()); }
};

// Fields that own heap buffers: texts, lists and a template path.
class Sign final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry) {
        registry.Register<Sign>("Sign")
            .Field("_text", &Sign::_text)
            .Field("_lines", &Sign::_lines)
            .Field("_marks", &Sign::_marks)
            .Field("_next", &Sign::_next);
    }
    std::string _text;
    // Two levels of buffers: the vector's own storage and the text of each long string. Refilling
    // this field without the heap needs both to be kept.
    std::vector<std::string> _lines;
    std::vector<engine::Handle<engine::Object>> _marks;
    engine::TemplateRef _next;
};

// Adds three component types to those of TemplatesTest and writes templates that nest two deep, so
// one instantiation of the lamp exercises names, texts, references, lists and a nested Instantiate
// call.
class TemplatePoolTest : public TemplatesTest {
protected:
    TemplatePoolTest() {
        Lamp::Register(_engine.Components());
        Spawner::Register(_engine.Components());
        Sign::Register(_engine.Components());
        // Name and caption are over 40 characters, beyond the 15 to 22 that common std::string
        // implementations store inline. A plain string copy of either would therefore allocate and
        // show up in the count.
        Write("templates/Bulb.json", R"({"name": "A bulb with a name too long for any small buffer",
            "components": [{"type": "Lamp", "fields": {"_caption": "a caption longer than a small string holds"}}]})");
        // The name override matters: Lamp.json refers to "@Front Wheel/Bulb", which would not
        // resolve under the bulb's own long name.
        Write("templates/WheelWithBulb.json", R"({"name": "Wheel", "components": [{"type": "Wheel"}],
            "children": [{"template": "asset:templates/Bulb.json", "name": "Bulb"}]})");
        // One instantiation makes eight objects: the root, two wheels with a bulb each, Spare,
        // Spare part, and the bulb that Spawner adds. Four of them carry a Lamp, namely the root
        // and the three bulbs. The two wheels spell their template path with and without ".json"
        // on purpose, as both have to lead to the same file.
        Write("templates/Lamp.json", R"({
            "name": "A standing lamp named at length", "tag": "A tag that is also rather long",
            "components": [
                {"type": "Lamp", "fields": {"_caption": "the lamp's own caption, long as well",
                                            "_bulbs": ["@Front Wheel/Bulb", "@Back Wheel/Bulb", "@"],
                                            "_wheel": "@Front Wheel:Wheel", "_spare": "@Spare"}},
                {"type": "Probe", "fields": {"_count": 3, "_sibling": "@Back Wheel", "_wheel": "@Front Wheel"}},
                {"type": "Spawner"}],
            "children": [
                {"template": "asset:templates/WheelWithBulb", "name": "Front Wheel", "position": [1, 0, 0]},
                {"template": "asset:templates/WheelWithBulb.json", "name": "Back Wheel", "position": [-1, 0, 0]},
                {"name": "Spare", "active": false, "children": [{"name": "Spare part"}]}]})");
    }

    // Instantiates the lamp under a parent, runs two frames, destroys it (deferred) and sweeps.
    void Cycle(std::string_view path) {
        engine::Object* lamp = Templates().Instantiate(path, _parent);
        // A failure here returns from Cycle only, and the calling test goes on. Logged() is
        // evaluated just when the assertion fails, so its string does not disturb an allocation
        // count.
        ASSERT_NE(lamp, nullptr) << Logged();
        _engine.RunFrame(1.0f / 60.0f);
        _engine.RunFrame(1.0f / 60.0f);
        _engine.Destroy(*lamp);
        // Destroy only marks the object; this frame sweeps it. Without the frame the next cycle
        // would start while the old tree still holds its memory.
        _engine.RunFrame(1.0f / 60.0f);
    }

    std::string Logged() const {
        std::string text;
        // Each entry adds at least a line break, so comparing the result with "" checks that
        // nothing at all was logged.
        for (const auto& entry : _log.Entries()) text += entry.line + "\n";
        return text;
    }

    // Initialised once the base class has built _engine and before the constructor body runs. It
    // outlives the cycles, so it is part of both object counts that the first test compares.
    engine::Object* _parent = &_engine.CreateObject("Parent");
};

// Two cycles warm things up: the first parses the files and leaves blocks in the pool, the second
// also measures the hooks of one cycle. What follows runs under an AllocationScope that must count
// zero.
TEST_F(TemplatePoolTest, ATemplateMadeAndDestroyedBeforeIsMadeAgainWithoutTheHeap) {
    Cycle("templates/Lamp");
    ASSERT_EQ(Logged(), "");
    const std::size_t objects = _engine.ObjectCount();
    const int hooksPerCycle = [&] {
        const int before = Lamp::hooks;
        Cycle("templates/Lamp");
        return Lamp::hooks - before;
    }();

    // Each spelling of the path, and an immediate destruction as well as a deferred one.
    const test::AllocationScope scope;
    const int hooksBefore = Lamp::hooks;
    Cycle("templates/Lamp");
    Cycle("templates/Lamp.json");
    // Read before the third lamp is made, whose hooks would spoil the comparison with two cycles.
    const int hooksOfTwoCycles = Lamp::hooks - hooksBefore;
    engine::Object* lamp = Templates().Instantiate("templates/Lamp.json", _parent);
    ASSERT_NE(lamp, nullptr);
    const Lamp& made = *lamp->GetComponent<Lamp>();
    // The members are read while the lamp exists, and the bool carries the verdict past its
    // destruction. Entry 2 of _bulbs was written as "@", which means the template's root, hence
    // the comparison with lamp itself.
    const bool fieldsSet = made._caption == "the lamp's own caption, long as well" && made._bulbs.size() == 3 &&
                           made._bulbs[2].Get() == lamp && made._wheel && made._spare &&
                           lamp->GetComponent<Spawner>()->spawned;
    _engine.DestroyImmediate(*lamp);
    _engine.RunFrame(1.0f / 60.0f);
    // Covers three instantiations, two deferred destructions, an immediate one and seven frames.
    EXPECT_EQ(scope.Count(), 0u);

    EXPECT_TRUE(fieldsSet);
    EXPECT_EQ(hooksOfTwoCycles, 2 * hooksPerCycle);
    EXPECT_EQ(_engine.ObjectCount(), objects);
    EXPECT_EQ(Logged(), "");
}

// The buffers of a going component's fields serve the next component the template sets, and
// a template giving less leaves nothing of the last one behind.
TEST_F(TemplatePoolTest, FieldBuffersOfAGoingComponentServeTheNextOneWithoutStaleEntries) {
    Write("templates/Sign.json", R"({"components": [{"type": "Sign", "fields": {
        "_text": "a sign's text, longer than a small string holds",
        "_lines": ["the first line of the sign, at some length", "the second line, about as long", "a third"],
        "_marks": ["@", "@Mark", "@Mark"], "_next": "asset:templates/Bulb.json"}}],
        "children": [{"name": "Mark"}]})");
    Write("templates/ShortSign.json", R"({"components": [{"type": "Sign", "fields": {
        "_text": "short", "_lines": ["one line only, though a long one"], "_marks": ["@"], "_next": null}}]})");
    Cycle("templates/Sign");
    Cycle("templates/Sign");
    ASSERT_EQ(Logged(), "");

    const test::AllocationScope scope;
    Cycle("templates/Sign");
    engine::Object* sign = Templates().Instantiate("templates/Sign", _parent);
    ASSERT_NE(sign, nullptr);
    // Taken before the comparisons, because the expected vector of strings built below allocates
    // by itself.
    const std::size_t allocations = scope.Count();
    const Sign& full = *sign->GetComponent<Sign>();
    EXPECT_EQ(full._text, "a sign's text, longer than a small string holds");
    EXPECT_EQ(full._lines, (std::vector<std::string>{"the first line of the sign, at some length",
                                                     "the second line, about as long", "a third"}));
    // "@Mark" is given twice and both entries are kept; duplicates are not merged.
    ASSERT_EQ(full._marks.size(), 3u);
    EXPECT_EQ(full._marks[0].Get(), sign);
    EXPECT_EQ(full._marks[1].Get(), full._marks[2].Get());
    EXPECT_EQ(full._next.path, "templates/Bulb.json");
    EXPECT_EQ(allocations, 0u);
    // The full sign must be gone before the short one is made, otherwise its three lines and three
    // marks would have no chance to turn up as stale entries.
    _engine.Destroy(*sign);
    _engine.RunFrame(1.0f / 60.0f);

    engine::Object* shorter = Templates().Instantiate("templates/ShortSign", _parent);
    ASSERT_NE(shorter, nullptr);
    const Sign& few = *shorter->GetComponent<Sign>();
    EXPECT_EQ(few._text, "short");
    EXPECT_EQ(few._lines, std::vector<std::string>{"one line only, though a long one"});
    ASSERT_EQ(few._marks.size(), 1u);
    EXPECT_EQ(few._marks[0].Get(), shorter);
    // The explicit null has to clear the path; a recycled "templates/Bulb.json" left in place
    // would fail here.
    EXPECT_TRUE(few._next.Empty());
    EXPECT_EQ(Logged(), "");
}

// The list is not cut to the four entries that fit: the fifth makes the whole instantiation fail
// with a null result.
TEST_F(TemplatePoolTest, AListLongerThanItsCapacityIsRefused) {
    Write("templates/Crowded.json", R"({"components": [{"type": "Lamp", "fields": {"_bulbs": ["@", "@", "@", "@", "@"]}}]})");
    EXPECT_EQ(Templates().Instantiate("templates/Crowded"), nullptr);
    EXPECT_TRUE(_log.Contains("expects an array of at most 4 of an object reference")) << Logged();
}

// A freed object's memory goes to the next one made; handles to the old one stay empty.
TEST_F(TemplatePoolTest, AHandleToADestroyedObjectStaysEmptyWhenItsMemoryIsReused) {
    engine::Object* first = Templates().Instantiate("templates/Bulb");
    ASSERT_NE(first, nullptr);
    const engine::Handle<engine::Object> oldObject(first);
    const engine::Handle<Lamp> oldLamp(first->GetComponent<Lamp>());
    // Plain addresses, kept for comparison; nothing is read through them once the object is gone.
    const void* oldObjectMemory = first;
    const void* oldLampMemory = first->GetComponent<Lamp>();
    _engine.Destroy(*first);
    _engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(oldObject.IsEmpty());
    EXPECT_TRUE(oldLamp.IsEmpty());

    std::vector<engine::Handle<engine::Object>> made;
    bool objectReused = false, lampReused = false;
    // The new objects stay alive, so each round needs another block until the old ones come up.
    // Object and Lamp may return in different rounds, hence two flags that stay set. The bound of
    // 64 ends the loop when nothing is recycled.
    for (int i = 0; i < 64 && !(objectReused && lampReused); ++i) {
        engine::Object* next = Templates().Instantiate("templates/Bulb");
        ASSERT_NE(next, nullptr);
        made.emplace_back(next);
        objectReused = objectReused || next == oldObjectMemory;
        lampReused = lampReused || next->GetComponent<Lamp>() == oldLampMemory;
    }
    // Without reuse the checks below would pass trivially, so this is an ASSERT.
    ASSERT_TRUE(objectReused && lampReused) << "the pool did not recycle the freed blocks";
    EXPECT_EQ(oldObject.Get(), nullptr);
    EXPECT_EQ(oldLamp.Get(), nullptr);
    EXPECT_FALSE(oldObject == made.back());
    for (const auto& handle : made) EXPECT_FALSE(handle.IsEmpty());
}

}  // namespace
}  // namespace templates_test
