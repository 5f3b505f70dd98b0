// The kept writer writes the text nlohmann's compact dump writes, escaping and numbers alike.
#include "util/JsonTextWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// The reference output: an indent of -1 gives the compact form, false leaves multi-byte UTF-8
// unescaped, and replace puts U+FFFD in place of broken bytes, where the default handler would
// throw.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Texts that exercise the escaping: controls, quotes, multi-byte UTF-8 and broken UTF-8
// (a stray continuation, a cut sequence, an encoded surrogate, an overlong form).
const std::vector<std::string> kTexts = {
    "",
    "plain",
    "quote \" backslash \\ slash /",
    "\n\r\t\b\f \x01\x1f\x7f",
    "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x97",
    "\xFF",
    "cut \xC3",
    "\xE6\x97",
    "\xED\xA0\x80 surrogate",
    "\xC0\xAF overlong",
    "mid \x80 stray \xF0\x9F end",
    std::string("nul\0inside", 10),
};

// Starts from a non-empty string to show that Begin does not clear it; substr(5) then drops the
// five characters of the prefix before the comparison.
std::string Written(const Json& value) {
    std::string out = "kept:";  // the writer appends
    util::JsonTextWriter& writer = util::ThreadJsonTextWriter();
    writer.Begin(out);
    writer.Value(value);
    return out.substr(5);
}

// The texts appear both as array elements and as object keys, so keys go through the same escaping
// checks. The numbers include both ends of the 64-bit range and NaN and infinity, which dump turns
// into null.
TEST(JsonTextWriter, WritesWhatDumpWritesForAnyValue) {
    Json texts = Json::array();
    for (const std::string& text : kTexts) texts.push_back(text);
    Json keyed = Json::object();
    for (const std::string& text : kTexts) keyed[text] = text;
    const std::vector<Json> values = {
        Json(),
        Json::object(),
        Json::array(),
        Json(true),
        Json(std::int64_t{0}),
        Json(std::numeric_limits<std::int64_t>::min()),
        Json(std::numeric_limits<std::uint64_t>::max()),
        Json(0.1),
        Json(1.0),
        Json(-0.0),
        Json(1e300),
        Json(-2.5e-7),
        Json(std::numeric_limits<double>::quiet_NaN()),
        Json(std::numeric_limits<double>::infinity()),
        texts,
        keyed,
        Json::parse(R"({"b":{"c":[1,2.75,{"d":null}],"e":"f"},"a":[[],{}],"rate":{"shown":3,"last":1700000000}})"),
    };
    for (const Json& value : values) EXPECT_EQ(Written(value), Dump(value)) << Dump(value);
}

TEST(JsonTextWriter, WritesFlatMembersAsDumpWritesTheirObject) {
    // The fixed seed gives the same sequence on each run, so a failing text can be reproduced.
    std::mt19937 random(7);
    std::vector<std::string> texts = kTexts;
    // Random bytes find what a hand-made table misses in the UTF-8 checks.
    for (int i = 0; i < 300; ++i) {
        // Lengths run from 0 to 11 bytes, enough for whole, cut and adjoining multi-byte
        // sequences.
        std::string text(random() % 12, '\0');
        for (char& c : text) c = static_cast<char>(random());
        texts.push_back(text);
    }
    Json object = Json::object();
    std::string out;
    util::JsonTextWriter& writer = util::ThreadJsonTextWriter();
    writer.Begin(out);
    writer.BeginObject();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The index in front keeps equal texts apart as keys. With a repeated key the object would
        // hold one member where the writer writes two.
        const std::string key = std::to_string(i) + texts[i];
        writer.Key(key);
        if (i % 2) {
            writer.String(texts[i]);
            object[key] = texts[i];
        } else {
            // Even indices carry integers: i = 0 gives a negative one, i = 2 a positive one, i = 4
            // a negative one again. The largest product is about 4.3e15, well inside 64 bits.
            const auto number = static_cast<std::int64_t>(random()) * (i % 4 ? 1 : -1) * 1000003;
            writer.Integer(number);
            object[key] = number;
        }
    }
    writer.EndObject();
    EXPECT_EQ(out, Dump(object));

    // Uses the same writer again after a full object, so a comma or nesting level left over from
    // it would show in the empty one.
    out.clear();
    writer.Begin(out);
    writer.BeginObject();
    writer.EndObject();
    EXPECT_EQ(out, "{}");
}

// Plain nlohmann::json orders its keys, so "a" comes out before "b" although it is listed second.
// This also runs Value on a different type from the ordered one used above.
TEST(JsonTextWriter, WritesASortedMapAsItsDump) {
    const nlohmann::json map = {{"b", "x\xC3"}, {"a", {1, 2.5}}};
    std::string out;
    util::JsonTextWriter& writer = util::ThreadJsonTextWriter();
    writer.Begin(out);
    writer.Value(map);
    EXPECT_EQ(out, map.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace
