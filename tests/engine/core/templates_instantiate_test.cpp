/*
 * Instantiates valid templates and checks the resulting trees: object keys, field conversion,
 * references, the order of creation, nesting with overrides and caching. The tests go through
 * Templates() with a path, a TemplateRef or a parsed JSON tree, then walk the result with
 * FindChild and GetComponent. Most of them use the Car template, whose references point to the
 * root itself, to descendants and forward to later siblings. Where a test expects a valid tree, it
 * asserts the pointer first because the checks after it dereference it.
 */
#include "templates_fixture.h"

#include <nlohmann/json.hpp>

namespace templates_test {
namespace {

using engine::Object;

// Reference paths start at the template's root, not at the object that holds the component: Body's
// "@Trail" and Trail's "@Body/Wheel" are both looked up from Car. A lone "@" is Car itself, and a
// part after the colon names the component type.
constexpr std::string_view kCar = R"({
  "name": "Car", "tag": "Player", "layer": 8,
  "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "components": [ { "type": "Probe", "fields": {
    "_flag": true, "_count": -7, "_big": 5000000000, "_speed": 4.5, "_precise": 0.1,
    "_label": "red", "_laps": [1, 2, 3], "_names": ["a", "b"],
    "_size": [3, 4], "_offset": [1, -2, 0.5], "_tint": [1, 0.5, 0.25], "_tilt": [0, 90, 0],
    "_gear": -1, "_sibling": "@Body", "_wheel": "@Body/Wheel:Wheel",
    "_targets": ["@", "@Trail"], "_spawn": "asset:templates/Puff" } } ],
  "children": [
    { "name": "Body",
      "components": [ { "type": "Probe", "fields": { "_sibling": "@Trail", "_count": 1 } } ],
      "children": [ { "name": "Wheel", "components": [ { "type": "Wheel", "fields": { "_radius": 0.3 } } ] } ] },
    { "name": "Trail", "active": false, "components": [ { "type": "Probe", "fields": { "_wheel": "@Body/Wheel" } } ] }
  ]
})";

class TemplatesInstantiateTest : public TemplatesTest {
protected:
    TemplatesInstantiateTest() {
        Write("templates/Car.json", kCar);
        Write("templates/Puff.json", R"({ "name": "Puff" })");
    }
};

TEST_F(TemplatesInstantiateTest, SetsObjectKeysAndEveryFieldKind) {
    Object* car = Templates().Instantiate("templates/Car");
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(_log.Entries().empty());

    EXPECT_EQ(car->Name(), "Car");
    EXPECT_EQ(car->Tag(), "Player");
    EXPECT_EQ(car->Layer(), 8);
    EXPECT_TRUE(car->ActiveSelf());
    EXPECT_EQ(car->GetTransform().LocalPosition(), (engine::Vec3{1, 2, 3}));
    // Three numbers are read as Euler angles, so the expected value is built by the same
    // conversion instead of being written out as a quaternion.
    EXPECT_EQ(car->GetTransform().LocalRotation(), engine::Quat::Euler({0, 90, 0}));
    EXPECT_EQ(car->GetTransform().LocalScale(), (engine::Vec3{2, 2, 2}));

    const Probe* probe = car->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->_flag);
    EXPECT_EQ(probe->_count, -7);
    // Larger than 32 bits can hold, so a detour through a 32-bit integer would show.
    EXPECT_EQ(probe->_big, 5000000000);
    EXPECT_FLOAT_EQ(probe->_speed, 4.5f);
    // Compared as double: had 0.1 passed through a float it would come back as about 0.1000000015
    // and fail.
    EXPECT_DOUBLE_EQ(probe->_precise, 0.1);
    EXPECT_EQ(probe->_label, "red");
    EXPECT_EQ(probe->_laps, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(probe->_names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(probe->_size, (engine::Vec2{3, 4}));
    EXPECT_EQ(probe->_offset, (engine::Vec3{1, -2, 0.5f}));
    // The template gives three numbers, and the fourth, alpha, is filled in as 1.
    EXPECT_EQ(probe->_tint, (engine::Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(probe->_tilt, engine::Quat::Euler({0, 90, 0}));
    EXPECT_EQ(probe->_gear, Gear::eReverse);
    // The stored path has lost its "asset:" prefix, and no ".json" is added where the template
    // wrote none.
    EXPECT_EQ(probe->_spawn.path, "templates/Puff");

    Object* body = car->FindChild("Body");
    // Trail is inactive, yet FindChild still returns it.
    Object* trail = car->FindChild("Trail");
    Object* wheel = car->FindChild("Body/Wheel");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(probe->_sibling.Get(), body);
    EXPECT_EQ(probe->_wheel.Get(), wheel->GetComponent<Wheel>());
    EXPECT_FLOAT_EQ(wheel->GetComponent<Wheel>()->Radius(), 0.3f);
    ASSERT_EQ(probe->_targets.size(), 2u);
    EXPECT_EQ(probe->_targets[0].Get(), car);
    EXPECT_EQ(probe->_targets[1].Get(), trail);
    // A forward reference (Trail comes after Body) and a component found by type alone.
    EXPECT_EQ(body->GetComponent<Probe>()->_sibling.Get(), trail);
    EXPECT_EQ(trail->GetComponent<Probe>()->_wheel.Get(), wheel->GetComponent<Wheel>());
}

// The second car is made under the first and from the other spelling of the path. Both trees hold
// a Body, so a reference resolved in the wrong tree would be caught by comparing each _sibling
// with its own car's Body.
TEST_F(TemplatesInstantiateTest, TwoInstantiationsAreIndependentTrees) {
    Object* first = Templates().Instantiate("templates/Car");
    Object* second = Templates().Instantiate("templates/Car.json", first);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(second->Parent(), first);

    Probe* firstProbe = first->GetComponent<Probe>();
    Probe* secondProbe = second->GetComponent<Probe>();
    ASSERT_NE(secondProbe, firstProbe);
    EXPECT_EQ(firstProbe->_sibling.Get(), first->FindChild("Body"));
    EXPECT_EQ(secondProbe->_sibling.Get(), second->FindChild("Body"));
    EXPECT_NE(firstProbe->_sibling.Get(), secondProbe->_sibling.Get());

    // Alters a field and a name in the first car; the second must keep laps 1, 2, 3 and still have
    // a child called Body, which rules out shared storage.
    firstProbe->_laps.push_back(4);
    first->FindChild("Body")->SetName("Renamed");
    EXPECT_EQ(secondProbe->_laps, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_NE(second->FindChild("Body"), nullptr);
}

TEST_F(TemplatesInstantiateTest, ComponentsAreCreatedAfterEveryFieldIsSet) {
    Object* car = Templates().Instantiate("templates/Car");
    ASSERT_NE(car, nullptr);
    const Probe* root = car->GetComponent<Probe>();
    const Probe* body = car->FindChild("Body")->GetComponent<Probe>();
    EXPECT_EQ(root->creations, 1);
    // A hook called before the fields were set would have seen 0, the default of _count.
    EXPECT_EQ(root->countSeenOnCreate, -7);
    EXPECT_TRUE(root->siblingSeenOnCreate);
    // Body's reference points forward to Trail, which is built after it.
    EXPECT_TRUE(body->siblingSeenOnCreate);

    // An object marked inactive stays so, and its components wait for activation.
    Object* trail = car->FindChild("Trail");
    EXPECT_FALSE(trail->ActiveSelf());
    EXPECT_EQ(trail->GetComponent<Probe>()->creations, 0);
    // Activation runs the creation that was held back, and the count of 1 shows that it happens
    // once.
    trail->SetActive(true);
    EXPECT_EQ(trail->GetComponent<Probe>()->creations, 1);
}

TEST_F(TemplatesInstantiateTest, InactiveRootWaitsForActivation) {
    // Seat is not marked inactive itself; it waits because its parent is. The root's Probe is
    // disabled in addition, to check the "enabled" key apart from "active".
    Write("templates/Parked.json", R"({ "name": "Parked", "active": false, "components": [ { "type": "Probe", "enabled": false } ],
                                        "children": [ { "name": "Seat", "components": [ { "type": "Probe" } ] } ] })");
    Object* parked = Templates().Instantiate("templates/Parked");
    ASSERT_NE(parked, nullptr);
    EXPECT_FALSE(parked->ActiveSelf());
    Probe* seat = parked->FindChild("Seat")->GetComponent<Probe>();
    EXPECT_EQ(seat->creations, 0);
    EXPECT_FALSE(parked->GetComponent<Probe>()->Enabled());

    parked->SetActive(true);
    EXPECT_EQ(seat->creations, 1);
}

TEST_F(TemplatesInstantiateTest, NestedTemplateIsBuiltWithOverridesAndItsOwnReferences) {
    // Cart includes this file twice. The first use overrides name, position and active state and
    // adds a child; the second overrides nothing, so the name Tyre and position 9, 9, 9 have to
    // come through.
    Write("templates/Tyre.json", R"({ "name": "Tyre", "position": [9, 9, 9],
        "components": [ { "type": "Wheel", "fields": { "_radius": 0.4 } }, { "type": "Probe", "fields": { "_sibling": "@Hub" } } ],
        "children": [ { "name": "Hub" } ] })");
    Write("templates/Cart.json", R"({ "name": "Cart",
        "components": [ { "type": "Probe", "fields": { "_wheel": "@Front:Wheel", "_sibling": "@Front/Hub" } } ],
        "children": [
          { "template": "asset:templates/Tyre", "name": "Front", "position": [0, 0, 1], "active": false,
            "children": [ { "name": "Valve" } ] },
          { "template": "asset:templates/Tyre.json" } ] })");

    Object* cart = Templates().Instantiate("templates/Cart");
    // The log is tested for emptiness first because front() needs an entry; a failure then shows
    // the reason the engine gave.
    ASSERT_NE(cart, nullptr) << (_log.Entries().empty() ? "" : _log.Entries().front().line);
    Object* front = cart->FindChild("Front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetTransform().LocalPosition(), (engine::Vec3{0, 0, 1}));
    EXPECT_FALSE(front->ActiveSelf());
    // Valve joins the children of the nested template and does not replace them: Hub is still
    // found below.
    EXPECT_NE(front->FindChild("Valve"), nullptr);
    EXPECT_FLOAT_EQ(front->GetComponent<Wheel>()->Radius(), 0.4f);
    // "@Hub" inside the nested file is relative to the nested root.
    EXPECT_EQ(front->GetComponent<Probe>()->_sibling.Get(), front->FindChild("Hub"));

    const Probe* cartProbe = cart->GetComponent<Probe>();
    // The outer file reaches into the nested tree under the overriding name, so "@Front:Wheel"
    // works although the nested file calls its root Tyre.
    EXPECT_EQ(cartProbe->_wheel.Get(), front->GetComponent<Wheel>());
    EXPECT_EQ(cartProbe->_sibling.Get(), front->FindChild("Hub"));

    Object* second = cart->FindChild("Tyre");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTransform().LocalPosition(), (engine::Vec3{9, 9, 9}));
    EXPECT_EQ(second->GetComponent<Probe>()->_sibling.Get(), second->FindChild("Hub"));
}

TEST_F(TemplatesInstantiateTest, ParsedJsonTreeAcceptsRangeLimits) {
    // Holds the smallest 32-bit and the largest 64-bit value, whole numbers for float and double
    // fields, and null for references. The bounds themselves have to be accepted; the refusals
    // beyond them are tested with the bad inputs.
    const nlohmann::json tree = nlohmann::json::parse(R"({ "components": [ { "type": "Probe", "fields": {
        "_count": -2147483648, "_big": 9223372036854775807, "_speed": -3, "_precise": 7,
        "_gear": 1, "_laps": [2147483647], "_sibling": null, "_spawn": null } } ] })");
    // No file of this name is written. The tree is taken from memory, and the string merely says
    // where it came from.
    Object* object = Templates().Instantiate(tree, "scenes/Limits.json");
    ASSERT_NE(object, nullptr) << (_log.Entries().empty() ? "" : _log.Entries().front().line);
    const Probe* probe = object->GetComponent<Probe>();
    EXPECT_EQ(probe->_count, -2147483648);
    EXPECT_EQ(probe->_big, 9223372036854775807);
    EXPECT_FLOAT_EQ(probe->_speed, -3.0f);
    EXPECT_DOUBLE_EQ(probe->_precise, 7.0);
    EXPECT_EQ(probe->_gear, Gear::eDrive);
    EXPECT_EQ(probe->_laps, (std::vector<std::int32_t>{2147483647}));
    EXPECT_TRUE(probe->_sibling.IsEmpty());
    EXPECT_TRUE(probe->_spawn.Empty());
}

TEST_F(TemplatesInstantiateTest, TemplateRefInstantiatesItsTemplate) {
    Object* car = Templates().Instantiate("templates/Car");
    ASSERT_NE(car, nullptr);
    Object* puff = Templates().Instantiate(car->GetComponent<Probe>()->_spawn, car);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->Name(), "Puff");
    EXPECT_EQ(puff->Parent(), car);

    // An empty reference gives a null result and a log line. The count of one also proves that the
    // two instantiations before it logged nothing.
    EXPECT_EQ(Templates().Instantiate(engine::TemplateRef{}), nullptr);
    EXPECT_EQ(_log.Entries().size(), 1u);
}

TEST_F(TemplatesInstantiateTest, LoadParsesOnceAndCaches) {
    const nlohmann::json* first = Templates().Load("templates/Puff");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((*first)["name"], "Puff");
    // Changes the file after it was parsed. Reading it again would give "Changed", so the old name
    // and the same pointer show that the cached tree is used, under either spelling of the path.
    Write("templates/Puff.json", R"({ "name": "Changed" })");
    EXPECT_EQ(Templates().Load("templates/Puff.json"), first);
    Object* puff = Templates().Instantiate("templates/Puff");
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->Name(), "Puff");
}

TEST_F(TemplatesInstantiateTest, LoadFailureLogsOneLine) {
    Write("templates/Broken.json", "{ \"name\": ");
    EXPECT_EQ(Templates().Load("templates/Broken"), nullptr);
    EXPECT_EQ(Templates().Load("templates/Absent"), nullptr);
    // One line for each failed Load, in the order of the calls, and both name the file with the
    // ".json" that the calls left out.
    ASSERT_EQ(_log.Entries().size(), 2u);
    EXPECT_NE(_log.Entries()[0].line.find("templates/Broken.json: malformed JSON"), std::string::npos);
    EXPECT_NE(_log.Entries()[1].line.find("templates/Absent.json: not found"), std::string::npos);
}

}  // namespace
}  // namespace templates_test
