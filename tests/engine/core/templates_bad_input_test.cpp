// Every kind of bad template input: one log line naming the file and the problem,
// nullptr, and nothing left behind.
#include "templates_fixture.h"

#include <fmt/format.h>

namespace templates_test {
namespace {

// One row of the table. The label also becomes the test's name, so it has to be unique and made of
// letters, digits or underscores. An empty json means that no Case.json is written.
struct BadInput {
    std::string label;
    std::string json;  // written to templates/Case.json
    std::string path;  // what is instantiated
    std::string file;  // the file the line must name
    std::string problem;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in its messages;
// otherwise it would dump the raw bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.label; }

// The path is given without ".json" while the expected file has it, so these rows also check that
// the log names the file and not the path as it was asked for.
BadInput Case(std::string label, std::string json, std::string problem) {
    return {std::move(label), std::move(json), "templates/Case", "templates/Case.json", std::move(problem)};
}

// A root with one Probe holding `field` and a child "Trail" without components.
BadInput FieldCase(std::string label, std::string_view field, std::string problem) {
    // Doubled braces come out of fmt as single ones, and the lone pair takes `field`. With
    // "_count": 1.5 the result holds "fields": { "_count": 1.5 }. Braces inside `field` need no
    // doubling, as fmt does not parse its arguments. The names Car, Trail and Probe recur in the
    // expected problems.
    return Case(std::move(label),
                fmt::format(R"({{ "name": "Car", "components": [ {{ "type": "Probe", "fields": {{ {} }} }} ],
                                  "children": [ {{ "name": "Trail", "components": [ {{ "type": "Probe" }} ] }} ] }})",
                            field),
                std::move(problem));
}

// An object whose children nest `levels` objects deep.
std::string DeepChildren(int levels) {
    // A level costs two steps of JSON nesting, the object and its array. With 32 levels that is
    // 64, and the innermost {} makes 65, one more than allowed. With 200000 levels the text is
    // about 3 MB, still below the size limit, so it is the depth that gets refused.
    std::string json;
    for (int i = 0; i < levels; ++i) json += R"({"children":[)";
    json += "{}";
    for (int i = 0; i < levels; ++i) json += "]}";
    return json;
}

// Rows in braces are those whose path or reported file differs from Case.json. The oversized name
// is 9 << 20 = 9437184 characters, above the 8388608 limit. In the chain row Case is template 1
// and Chain0 is 2, so Chain14 is 16 and its child Chain15 would be the 17th; the line names
// Chain14 because the reference stands there. The enum row shows that the range comes from the
// underlying int8, not from the named gears.
const BadInput kBadInputs[] = {
    Case("NestedFarTooDeep", DeepChildren(200000), "nested deeper than 64 levels"),
    Case("NestedJustTooDeep", DeepChildren(32), "nested deeper than 64 levels"),
    FieldCase("ArraysTooDeep", R"("_laps": )" + std::string(70, '[') + std::string(70, ']'),
              "nested deeper than 64 levels"),
    Case("LargerThanAnyAsset", R"({ "name": ")" + std::string(9 << 20, 'x') + R"(" })", "larger than 8388608 bytes"),
    {"NestedTemplatesTooDeep", R"({ "children": [ { "template": "asset:templates/Chain0" } ] })", "templates/Case",
     "templates/Chain14.json", "template 'templates/Chain15.json' is nested more than 16 templates deep"},
    {"MissingFile", "", "templates/Nope", "templates/Nope.json", "not found"},
    Case("MalformedJson", R"({ "name": "Car", )", "malformed JSON"),
    Case("RootNotAnObject", "[1, 2]", "must be a JSON object"),
    Case("ChildNotAnObject", R"({ "children": [ 3 ] })", "must be a JSON object"),
    Case("UnknownObjectKey", R"({ "name": "Car", "chidren": [] })", "object 'Car': unknown key 'chidren'"),
    Case("ObjectKeyOfWrongKind", R"({ "name": "Car", "children": [ { "name": "Body", "position": [1, 2] } ] })",
         "object 'Car/Body': 'position' expects [x, y, z]"),
    Case("LayerNotAnInteger", R"({ "layer": 1.5 })", "'layer' expects an integer"),
    Case("UnknownComponent", R"({ "name": "Car", "components": [ { "type": "Foo" } ] })", "unknown component 'Foo'"),
    Case("ComponentWithoutType", R"({ "components": [ { "fields": {} } ] })", "needs a \"type\" string"),
    Case("ComponentsNotAnArray", R"({ "components": { "type": "Probe" } })", "'components' expects an array"),
    FieldCase("UnknownField", R"("_nope": 1)", "component 'Probe' on object 'Car' has no field '_nope'"),
    FieldCase("IntWithFraction", R"("_count": 1.5)", "field 'Probe._count' on object 'Car' expects an integer"),
    FieldCase("IntOutOfRange", R"("_count": 3000000000)", "expects an integer in [-2147483648, 2147483647]"),
    FieldCase("Int64OutOfRange", R"("_big": 18446744073709551615)", "field 'Probe._big'"),
    FieldCase("BoolFromNumber", R"("_flag": 1)", "field 'Probe._flag' on object 'Car' expects a boolean"),
    FieldCase("StringFromNumber", R"("_label": 3)", "field 'Probe._label' on object 'Car' expects a string"),
    FieldCase("FloatFromString", R"("_speed": "fast")", "field 'Probe._speed' on object 'Car' expects a number"),
    FieldCase("FloatOutOfRange", R"("_speed": 1e300)", "field 'Probe._speed'"),
    FieldCase("VectorTooShort", R"("_offset": [1, 2])", "field 'Probe._offset' on object 'Car' expects [x, y, z]"),
    FieldCase("ColorTooLong", R"("_tint": [1, 1, 1, 1, 1])", "field 'Probe._tint'"),
    FieldCase("EnumOutOfRange", R"("_gear": 200)",
              "field 'Probe._gear' on object 'Car' expects an integer in [-128, 127] (enum)"),
    FieldCase("ArrayElementOfWrongKind", R"("_laps": [1, "two"])", "expects an array of an integer"),
    FieldCase("ReferenceWithoutAt", R"("_sibling": "Trail")",
              "field 'Probe._sibling' on object 'Car' expects an object reference"),
    FieldCase("ObjectReferenceWithType", R"("_sibling": "@Trail:Probe")", "field 'Probe._sibling'"),
    FieldCase("UnresolvedReference", R"("_sibling": "@Nowhere")", "reference \"@Nowhere\" does not resolve"),
    FieldCase("ComponentNotOnTarget", R"("_wheel": "@Trail")", "reference \"@Trail\" does not resolve"),
    FieldCase("TypedReferenceOfOtherType", R"("_wheel": "@Trail:Probe")",
              "reference \"@Trail:Probe\" does not resolve"),
    FieldCase("MissingAsset", R"("_spawn": "asset:templates/Missing")",
              "reference \"asset:templates/Missing\" does not resolve"),
    FieldCase("EscapingAsset", R"("_spawn": "asset:../outside")", "does not resolve"),
    Case("NestedTemplateMissing", R"({ "children": [ { "template": "asset:templates/Missing" } ] })",
         "template 'templates/Missing.json': not found"),
    {"NestedTemplateIncludesItself", R"({ "children": [ { "template": "asset:templates/Loop" } ] })", "templates/Case",
     "templates/Loop.json", "template 'templates/Case.json' includes itself"},
    {"ErrorInsideNestedTemplate", R"({ "children": [ { "template": "asset:templates/BadTyre" } ] })", "templates/Case",
     "templates/BadTyre.json", "unknown component 'Foo' (object 'Tyre') (instantiating templates/Case.json)"},
    {"EscapingPath", "", "../outside", "../outside.json", "refused, the path leaves the asset root"},
    {"AbsolutePath", "", "/etc/hostname", "/etc/hostname.json", "refused"},
};

// WithParamInterface is used in place of TestWithParam because TemplatesTest already derives from
// testing::Test, and a second Test base would be ambiguous.
class TemplatesBadInputTest : public TemplatesTest, public ::testing::WithParamInterface<BadInput> {
protected:
    TemplatesBadInputTest() {
        // Closes a circle with the row whose Case.json includes Loop; the other rows do not reach
        // this file.
        Write("templates/Loop.json", R"({ "name": "Loop", "children": [ { "template": "asset:templates/Case" } ] })");
        Write("templates/BadTyre.json", R"({ "name": "Tyre", "components": [ { "type": "Foo" } ] })");
        // The file really exists, so "../outside" has to fail because of where it points and not
        // because there is nothing to open.
        WriteOutside("outside.json", R"({ "name": "Outside" })");
        // Chain0 to Chain19 each include the next one, and Chain20 ends the row. As all links are
        // on disk, the failure at Chain15 can come only from the nesting limit.
        for (int i = 0; i < 20; ++i)
            Write(fmt::format("templates/Chain{}.json", i),
                  fmt::format(R"({{ "name": "Link{}", "children": [ {{ "template": "asset:templates/Chain{}" }} ] }})",
                              i, i + 1));
        Write("templates/Chain20.json", R"({ "name": "End" })");
    }
};

// GoogleTest builds a new fixture for each row, so folder, engine and log start empty and the
// exact counts below hold whatever the order of the rows.
TEST_P(TemplatesBadInputTest, LogsOneLineAndLeavesNothingBehind) {
    const BadInput& c = GetParam();
    if (!c.json.empty()) Write("templates/Case.json", c.json);
    // Made before the count is taken, so it belongs to both readings. It also gives a partly built
    // tree a place where leftovers would show as children.
    engine::Object* const parent = &_engine.CreateObject("Parent");
    const std::size_t objectsBefore = _engine.ObjectCount();

    EXPECT_EQ(Templates().Instantiate(c.path, parent), nullptr);

    // An ASSERT, since front() on an empty list would be undefined. One entry exactly: an error in
    // a nested template must not be reported again by the templates around it.
    ASSERT_EQ(_log.Entries().size(), 1u);
    const std::string& line = _log.Entries().front().line;
    EXPECT_NE(line.find(c.file + ": "), std::string::npos) << line;
    EXPECT_NE(line.find(c.problem), std::string::npos) << line;
    EXPECT_EQ(_engine.ObjectCount(), objectsBefore);
    EXPECT_TRUE(parent->Children().empty());
    // Most rows put a Probe on the root, and the FieldCase rows put another on Trail; neither may
    // remain findable after the refusal.
    EXPECT_EQ(_engine.FindComponent<Probe>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplatesBadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.label; });

}  // namespace
}  // namespace templates_test
