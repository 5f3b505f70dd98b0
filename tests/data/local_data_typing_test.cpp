/*
 * Checks which kind each stored JSON value gets when the service reads its file, and what happens
 * when the file cannot be accepted. Two table-driven suites share one fixture: the row's text is
 * written to Local.ds first, then a service is built on it. Typing rows are judged through the
 * getters and the map, bad files through the load state and a single log line. The remaining tests
 * follow a file over time, through absence, repair, and replacement by a save.
 */
#include "data/local/LocalDataService.h"

#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/DamagedCopies.h"
#include "engine/system/DataFolder.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace {

using Json = nlohmann::ordered_json;
using Vantorel::LocalDataService;

class LocalDataFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::SetDataFolder(_folder.Path())); }
    std::filesystem::path File() const { return _folder / "Local.ds"; }
    // Call this before building the service that should read the text. ASSERT_TRUE returns only
    // from this helper, so the calling test goes on with the failure recorded.
    void WriteFile(const std::string& text) const { ASSERT_TRUE(engine::WriteTextFileAtomic(File(), text)); }

    test::TemporaryFolder _folder;
    engine::MemoryLogSink _log;
};

// One row of the typing table: a JSON value as text, and the check run on the service that loaded
// it.
struct TypingCase {
    const char* name;
    const char* valueText;  // written as the member "v"
    std::function<void(LocalDataService&)> check;
    // Googletest finds this by argument lookup and prints the row's name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class LocalDataTypingTest : public LocalDataFileTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(LocalDataTypingTest, ValueGetsItsKindOnLoad) {
    // The text is spliced in as it stands, so each row must be a complete JSON value and strings
    // carry their own quotes. The Int row gives {"first":1,"v":42,"last":"end"}.
    WriteFile(std::string(R"({"first":1,"v":)") + GetParam().valueText + R"(,"last":"end"})");
    LocalDataService service(true);
    ASSERT_TRUE(service.IsLoaded());
    // None of these kinds may log anything, not even null or an integer too large for 64 bits.
    EXPECT_EQ(_log.Entries().size(), 0u);
    GetParam().check(service);
    // Neighbours are untouched and the file's order is kept.
    ASSERT_EQ(service.GetData().size(), 3u);
    EXPECT_EQ(service.GetData().begin().key(), "first");
    EXPECT_EQ((--service.GetData().end()).key(), "last");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LocalDataTypingTest,
    ::testing::Values(
        TypingCase{"Int", "42",
                   [](LocalDataService& s) {
                       EXPECT_EQ(s.GetInt("v"), 42);
                       EXPECT_EQ(s.GetInt64("v"), 42);
                       // The getters do not convert between kinds, so a number is not offered as
                       // text.
                       EXPECT_EQ(s.GetString("v"), std::nullopt);
                   }},
        TypingCase{"IntLimits", R"({"min":-2147483648,"max":2147483647})",
                   [](LocalDataService& s) {
                       const Json* map = s.GetMap("v");
                       // Leaves the lambda on null, before the pointer is used below.
                       ASSERT_NE(map, nullptr);
                       EXPECT_EQ(map->at("min").get<int64_t>(), INT32_MIN);
                       EXPECT_EQ(map->at("max").get<int64_t>(), INT32_MAX);
                   }},
        TypingCase{"BigInt", "2147483648",
                   [](LocalDataService& s) {
                       // One above INT32_MAX: the narrow getter must answer with nothing rather
                       // than wrap to a negative number.
                       EXPECT_EQ(s.GetInt("v"), std::nullopt);
                       EXPECT_EQ(s.GetInt64("v"), int64_t{2147483648});
                   }},
        TypingCase{"NegativeBigInt", "-9007199254740993",
                   [](LocalDataService& s) { EXPECT_EQ(s.GetInt64("v"), int64_t{-9007199254740993}); }},
        TypingCase{"Int64Max", "9223372036854775807",
                   [](LocalDataService& s) { EXPECT_EQ(s.GetInt64("v"), INT64_MAX); }},
        TypingCase{"BeyondInt64IsADouble", "18446744073709551615",
                   [](LocalDataService& s) {
                       EXPECT_EQ(s.GetInt64("v"), std::nullopt);
                       // 2^64 - 1 fits only an unsigned 64-bit integer, which the JSON library
                       // would keep as such. The service makes it floating point instead, at the
                       // price of exact digits.
                       EXPECT_TRUE(s.GetData()["v"].is_number_float());
                       EXPECT_DOUBLE_EQ(*s.GetDouble("v"), 18446744073709551615.0);
                   }},
        TypingCase{"Fraction", "1.5",
                   [](LocalDataService& s) {
                       EXPECT_EQ(s.GetDouble("v"), 1.5);
                       EXPECT_EQ(s.GetInt("v"), std::nullopt);  // never truncated to 1
                   }},
        TypingCase{"WholeDouble", "2.0",
                   [](LocalDataService& s) {
                       // The kind follows the spelling in the file, not the value, so 2.0 stays a
                       // double and GetInt refuses it.
                       EXPECT_TRUE(s.GetData()["v"].is_number_float());
                       EXPECT_EQ(s.GetInt("v"), std::nullopt);
                   }},
        TypingCase{"Exponent", "1e3", [](LocalDataService& s) { EXPECT_EQ(s.GetDouble("v"), 1000.0); }},
        TypingCase{"String", R"("a \"quoted\" line\nnext é")",
                   [](LocalDataService& s) { EXPECT_EQ(s.GetString("v"), "a \"quoted\" line\nnext é"); }},
        TypingCase{"Bool", "false",
                   [](LocalDataService& s) {
                       EXPECT_EQ(s.GetBool("v"), false);
                       // A stored false must not be read as the integer 0.
                       EXPECT_EQ(s.GetInt("v"), std::nullopt);
                   }},
        TypingCase{"NestedTwoInts", R"({"sessions":3,"seconds":120})",
                   [](LocalDataService& s) {
                       const Json* map = s.GetMap("v");
                       ASSERT_NE(map, nullptr);
                       ASSERT_EQ(map->size(), 2u);
                       EXPECT_TRUE(map->at("sessions").is_number_integer());
                       EXPECT_EQ(map->at("sessions").get<int64_t>(), 3);
                       EXPECT_EQ(map->at("seconds").get<int64_t>(), 120);
                   }},
        TypingCase{"DeepNesting", R"({"a":{"b":{"c":2.5,"d":null}}})",
                   [](LocalDataService& s) {
                       const Json* map = s.GetMap("v");
                       ASSERT_NE(map, nullptr);
                       EXPECT_EQ(map->at("a").at("b").at("c").get<double>(), 2.5);
                       EXPECT_TRUE(map->at("a").at("b").at("d").is_null());
                   }},
        TypingCase{"EmptyObject", "{}",
                   [](LocalDataService& s) {
                       const Json* map = s.GetMap("v");
                       // An empty object still gives a map; a null pointer is the answer for a
                       // value that is not an object, as in the Null row.
                       ASSERT_NE(map, nullptr);
                       EXPECT_TRUE(map->empty());
                   }},
        TypingCase{"Null", "null",
                   [](LocalDataService& s) {
                       // This has to come before the indexing: operator[] on the mutable map would
                       // insert a null for a missing key, and the next check would then pass
                       // anyway.
                       EXPECT_TRUE(s.GetData().contains("v"));
                       EXPECT_TRUE(s.GetData()["v"].is_null());
                       EXPECT_EQ(s.GetMap("v"), nullptr);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// One refused file. The text is a std::string because some rows are built at run time.
struct BadFileCase {
    const char* name;
    std::string text;
    const char* reason;  // part of the log line
    friend void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }
};

// Builds nested objects around a single 1: two levels give {"a":{"a":1}}.
std::string DeepObject(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"a":)";
    text += "1";
    return text + std::string(static_cast<std::size_t>(levels), '}');
}

class LocalDataBadFileTest : public LocalDataFileTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(LocalDataBadFileTest, IsReportedOnceAndLeavesTheServiceUnloaded) {
    WriteFile(GetParam().text);
    LocalDataService service(true);
    EXPECT_FALSE(service.IsLoaded());
    // Reading the map triggers another load attempt on the unchanged file, and the log must still
    // hold one entry afterwards.
    EXPECT_TRUE(service.GetData().empty());
    EXPECT_FALSE(service.IsLoaded());  // GetData retried and failed again
    // Fatal, because the next lines index the first entry.
    ASSERT_EQ(_log.Entries().size(), 1u);
    const std::string& line = _log.Entries()[0].line;
    EXPECT_EQ(_log.Entries()[0].level, engine::LogLevel::Error);
    EXPECT_NE(line.find("Local.ds"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
}

// The rows fail at different stages: text that does not parse, a top level that is not an object,
// an array at some depth, then the depth and size limits. The last row is 5242880 letters plus 8
// bytes of wrapping, over the limit of 4194304. Broken UTF-8 is refused here on load, whereas a
// save replaces it.
INSTANTIATE_TEST_SUITE_P(
    Files, LocalDataBadFileTest,
    ::testing::Values(BadFileCase{"NotJson", "this is not json", "parse error"},
                      BadFileCase{"Truncated", R"({"__samplingRate":12,"__sessionInfo":{"a":)", "parse error"},
                      BadFileCase{"Empty", "", "parse error"},
                      BadFileCase{"InvalidUtf8", "{\"k\":\"\xC3\x28\"}", "parse error"},
                      BadFileCase{"TopLevelArray", "[1,2]", "not an object"},
                      BadFileCase{"TopLevelNumber", "42", "not an object"},
                      BadFileCase{"ArrayMember", R"({"a":1,"list":[1,2]})", "\"list\" is an array"},
                      BadFileCase{"NestedArray", R"({"a":{"b":{"c":[]}}})", "\"a.b.c\" is an array"},
                      BadFileCase{"Nested20000Deep", DeepObject(20000), "nested deeper than 64 levels"},
                      BadFileCase{"Nested100000Deep", DeepObject(100000), "nested deeper than 64 levels"},
                      BadFileCase{"LargerThanTheLimit", R"({"a":")" + std::string(5 << 20, 'x') + R"("})",
                                  "larger than 4194304 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bad file goes aside before the first save replaces it, exactly as it was, once.
TEST_F(LocalDataFileTest, BadFileIsKeptAsideBeforeTheSaveReplacesIt) {
    // Well-formed JSON that is refused only for its array, so the copy check also covers files
    // that parse.
    const std::string bad = R"({"__samplingRate":12,"list":[1]})";
    WriteFile(bad);
    {
        LocalDataService service(true);
        ASSERT_FALSE(service.IsLoaded());
        EXPECT_TRUE(service.GetData().empty());
        ASSERT_EQ(_log.Entries().size(), 1u);
        EXPECT_NE(_log.Entries()[0].line.find("the file is kept as Local.ds.damaged-"), std::string::npos)
            << _log.Entries()[0].line;
        service.SetData("__samplingRate", 40);
        ASSERT_TRUE(service.SaveData());
    }
    const auto copies = engine::DamagedCopiesOf(File());
    ASSERT_EQ(copies.size(), 1u);
    // The copy must match byte for byte. The old rate of 12 survives only there, since the new
    // file holds just what was set after the failed load.
    EXPECT_EQ(engine::ReadTextFile(copies[0]), bad);
    EXPECT_EQ(engine::ReadTextFile(File()), R"({"__samplingRate":40})");

    LocalDataService reloaded(true);
    EXPECT_TRUE(reloaded.IsLoaded());
    // This save starts from a file that loaded, so the count of copies stays at one.
    reloaded.SaveData();
    EXPECT_EQ(engine::DamagedCopiesOf(File()).size(), 1u) << "a sound file is not kept aside";
}

// A missing file counts as loaded and empty, while a file of zero bytes is a parse error in the
// table above.
TEST_F(LocalDataFileTest, AbsentFileLoadsEmptyAndQuietly) {
    LocalDataService service(true);
    EXPECT_TRUE(service.IsLoaded());
    EXPECT_TRUE(service.GetData().empty());
    EXPECT_EQ(_log.Entries().size(), 0u);
    EXPECT_EQ(service.SaveFilePath(), File());
}

TEST_F(LocalDataFileTest, BadFileIsRetriedAndLoadsOnceRepaired) {
    WriteFile(R"({"a":[1]})");
    LocalDataService service(true);
    ASSERT_FALSE(service.IsLoaded());
    WriteFile(R"({"a":1})");
    // The getter itself retries the load, so the same service recovers without being rebuilt.
    EXPECT_EQ(service.GetInt("a"), 1);
    EXPECT_TRUE(service.IsLoaded());
}

// A failed typing leaves no half-converted map behind that a later save would write.
TEST_F(LocalDataFileTest, TypingFailureKeepsNoPartOfTheFile) {
    // Two good members stand before the bad one, so a loader that filled the map as it went would
    // already have stored them when it met the array.
    WriteFile(R"({"__samplingRate":12,"__firstLaunchTime":1700000000,"bad":[1]})");
    LocalDataService service(true);
    EXPECT_FALSE(service.GetData().contains("__samplingRate"));
}

}  // namespace
