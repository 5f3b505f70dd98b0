/*
 * Uses the component registry directly, without instantiating a template: calling methods by name,
 * looking types up and setting a single field. The fixture makes one Probe and one Wheel on
 * separate objects, so a call can be aimed at the right or the wrong type. Refusals are checked
 * twice, by the return value and by the logged line.
 */
#include "templates_fixture.h"

#include <nlohmann/json.hpp>

namespace templates_test {
namespace {

class TemplatesRegistryTest : public TemplatesTest {
protected:
    // Safe to initialise here because the base class has by then built the engine. The references
    // point to components that belong to their objects, not to the fixture.
    Probe& _probe = _engine.CreateObject("Probe").AddComponent<Probe>();
    Wheel& _wheel = _engine.CreateObject("Wheel").AddComponent<Wheel>();
};

TEST_F(TemplatesRegistryTest, InvokesARegisteredMethodByName) {
    EXPECT_TRUE(_engine.Components().Invoke(_probe, "Probe", "Honk"));
    EXPECT_TRUE(_engine.Components().Invoke(_probe, "Probe", "Honk"));
    EXPECT_EQ(_probe.honks, 2);
    EXPECT_TRUE(_log.Entries().empty());
}

struct BadCall {
    const char* label;
    const char* type;
    const char* method;
    bool onWheel;
    const char* problem;
};

TEST_F(TemplatesRegistryTest, RefusesWhatIsNotRegistered) {
    const BadCall calls[] = {
        {"unknown method", "Probe", "Explode", false, "component 'Probe' has no method 'Explode'"},
        {"unknown type", "Horn", "Honk", false, "unknown component 'Horn'"},
        {"component of another type", "Probe", "Honk", true, "is not a 'Probe'"},
        {"method names are exact", "Probe", "honk", false, "no method 'honk'"},
    };
    for (const BadCall& call : calls) {
        SCOPED_TRACE(call.label);
        // Emptied for each row, so the size check below counts that row's line alone.
        _log.Clear();
        // Wheel and Probe have no conversion to each other, so one side is cast to their common
        // base for the conditional to have a type.
        engine::Component& target = call.onWheel ? static_cast<engine::Component&>(_wheel) : _probe;
        EXPECT_FALSE(_engine.Components().Invoke(target, call.type, call.method));
        ASSERT_EQ(_log.Entries().size(), 1u);
        EXPECT_NE(_log.Entries().front().line.find(call.problem), std::string::npos) << _log.Entries().front().line;
    }
    // Honk exists and would have counted, so zero shows that no refused call got through to the
    // method.
    EXPECT_EQ(_probe.honks, 0);
}

TEST_F(TemplatesRegistryTest, RegisteredTypesAreFoundByClassName) {
    const engine::ComponentRegistry& registry = _engine.Components();
    const engine::ComponentRegistry::TypeInfo* probe = registry.Find("Probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->isInstance(_probe));
    EXPECT_FALSE(probe->isInstance(_wheel));
    EXPECT_TRUE(probe->fields.contains("_sibling"));
    EXPECT_TRUE(probe->methods.contains("Honk"));
    // Lookup is case-sensitive, as it is for method names.
    EXPECT_EQ(registry.Find("probe"), nullptr);
}

TEST_F(TemplatesRegistryTest, RefusedFieldValueKeepsTheMember) {
    // A vector field fails on its last element: the member must not be half-written.
    const engine::ComponentRegistry::FieldInfo& laps = _engine.Components().Find("Probe")->fields.at("_laps");
    _probe._laps = {9};
    // Setting a field needs a resolver, though a list of integers has nothing to resolve; this one
    // finds nothing.
    struct NoReferences final : engine::ReferenceResolver {
        engine::Object* ResolveObject(std::string_view) const override { return nullptr; }
        engine::Component* ResolveComponent(std::string_view, std::string_view) const override { return nullptr; }
        bool HasTemplate(std::string_view) const override { return false; }
        engine::InternedString Intern(std::string_view) const override { return {}; }
    } resolver;
    // 1 and 2 convert and 2.5 does not. The member must still be {9}, not {1, 2}, so the values
    // have to be complete before they replace the old ones.
    EXPECT_EQ(laps.set(_probe, nlohmann::json::parse("[1, 2, 2.5]"), resolver), engine::FieldStatus::WrongKind);
    EXPECT_EQ(_probe._laps, (std::vector<std::int32_t>{9}));
    EXPECT_EQ(laps.set(_probe, nlohmann::json::parse("[1, 2]"), resolver), engine::FieldStatus::Ok);
    // The new list replaces the old one; appending would have given 9, 1, 2.
    EXPECT_EQ(_probe._laps, (std::vector<std::int32_t>{1, 2}));
}

}  // namespace
}  // namespace templates_test
