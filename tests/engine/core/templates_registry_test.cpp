#include "templates_fixture.h"

#include <nlohmann/json.hpp>

namespace templates_test {
namespace {

class TemplatesRegistryTest : public TemplatesTest {
protected:
    Probe& probe_ = engine_.CreateObject("Probe").AddComponent<Probe>();
    Wheel& wheel_ = engine_.CreateObject("Wheel").AddComponent<Wheel>();
};

TEST_F(TemplatesRegistryTest, InvokesARegisteredMethodByName) {
    EXPECT_TRUE(engine_.Components().Invoke(probe_, "Probe", "Honk"));
    EXPECT_TRUE(engine_.Components().Invoke(probe_, "Probe", "Honk"));
    EXPECT_EQ(probe_.honks, 2);
    EXPECT_TRUE(log_.Entries().empty());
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
        log_.Clear();
        engine::Component& target = call.onWheel ? static_cast<engine::Component&>(wheel_) : probe_;
        EXPECT_FALSE(engine_.Components().Invoke(target, call.type, call.method));
        ASSERT_EQ(log_.Entries().size(), 1u);
        EXPECT_NE(log_.Entries().front().line.find(call.problem), std::string::npos) << log_.Entries().front().line;
    }
    EXPECT_EQ(probe_.honks, 0);
}

TEST_F(TemplatesRegistryTest, RegisteredTypesAreFoundByClassName) {
    const engine::ComponentRegistry& registry = engine_.Components();
    const engine::ComponentRegistry::TypeInfo* probe = registry.Find("Probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->isInstance(probe_));
    EXPECT_FALSE(probe->isInstance(wheel_));
    EXPECT_TRUE(probe->fields.contains("_sibling"));
    EXPECT_TRUE(probe->methods.contains("Honk"));
    EXPECT_EQ(registry.Find("probe"), nullptr);
}

TEST_F(TemplatesRegistryTest, RefusedFieldValueKeepsTheMember) {
    // A vector field fails on its last element: the member must not be half-written.
    const engine::ComponentRegistry::FieldInfo& laps = engine_.Components().Find("Probe")->fields.at("_laps");
    probe_._laps = {9};
    struct NoReferences final : engine::ReferenceResolver {
        engine::Object* ResolveObject(std::string_view) const override { return nullptr; }
        engine::Component* ResolveComponent(std::string_view, std::string_view) const override { return nullptr; }
        bool HasTemplate(std::string_view) const override { return false; }
    } resolver;
    EXPECT_EQ(laps.set(probe_, nlohmann::json::parse("[1, 2, 2.5]"), resolver), engine::FieldStatus::WrongKind);
    EXPECT_EQ(probe_._laps, (std::vector<std::int32_t>{9}));
    EXPECT_EQ(laps.set(probe_, nlohmann::json::parse("[1, 2]"), resolver), engine::FieldStatus::Ok);
    EXPECT_EQ(probe_._laps, (std::vector<std::int32_t>{1, 2}));
}

}  // namespace
}  // namespace templates_test
