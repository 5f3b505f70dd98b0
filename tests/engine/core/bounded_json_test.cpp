// The nesting of a JSON text is measured before anything is built from it.
#include "engine/core/BoundedJson.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

// Checks the nesting count on its own with a table of texts, then the parser that applies a size
// limit and a depth limit and explains a refusal in a string. Each table row becomes one named
// test.
struct DepthCase {
    const char* name;
    std::string text;
    int depth;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }
};

class JsonDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepth, CountsArraysAndObjectsButNotBracketsInStrings) {
    EXPECT_EQ(engine::JsonNestingDepth(GetParam().text, 1000), GetParam().depth);
}

// Mixed reaches 4 through object, array, object, array; the later {} only gets back to 2.
// UnbalancedClosers expects 1, so stray closers must not push the count below zero, or the {}
// after them would go unnoticed.
INSTANTIATE_TEST_SUITE_P(Texts, JsonDepth,
                         ::testing::Values(DepthCase{"PlainValue", "42", 0}, DepthCase{"EmptyObject", "{}", 1},
                                           DepthCase{"Mixed", R"({"a":[1,{"b":[]}],"c":{}})", 4},
                                           DepthCase{"BracketsInAString", R"({"a":"[[[{{{"})", 1},
                                           DepthCase{"EscapedQuoteInAString", R"({"a":"\"[[[\\"})", 1},
                                           DepthCase{"EscapedBackslashEndsTheString", R"(["\\",[[]]])", 3},
                                           DepthCase{"UnbalancedClosers", "]]]{}", 1},
                                           DepthCase{"UnterminatedString", R"({"a":"[[[)", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonDepth, StopsCountingOncePastTheLimit) {
    const std::string deep(1 << 20, '[');
    // One past the limit is enough to tell that the text is too deep, so the result is 64 + 1, not
    // the 1,048,576 brackets present.
    EXPECT_EQ(engine::JsonNestingDepth(deep, 64), 65);
}

TEST(BoundedJson, RefusesTooLargeOrTooDeepAndParsesTheRest) {
    // At most 16 bytes and 2 levels: the first text has 9 bytes and depth 2, the next has depth 3,
    // and the one with the digits has 18 bytes.
    constexpr engine::JsonLimits limits{16, 2};
    std::string problem;
    EXPECT_TRUE(engine::ParseBoundedJson(R"({"a":[1]})", limits, problem));
    EXPECT_FALSE(engine::ParseBoundedJson(R"({"a":[[1]]})", limits, problem));
    EXPECT_EQ(problem, "nested deeper than 2 levels");
    EXPECT_FALSE(engine::ParseBoundedJson(R"({"a":"0123456789"})", limits, problem));
    EXPECT_EQ(problem, "larger than 16 bytes");
    // The explicit length 8 keeps the bytes after the NUL; without it the string would end at
    // "{}", which is valid JSON.
    EXPECT_FALSE(engine::ParseBoundedJson(std::string("{}\0{\"a\"}", 8), limits, problem));
    EXPECT_EQ(problem, "a NUL byte at offset 2");
    // Well-formed by the grammar, but too large for a double, so the parser refuses the number.
    EXPECT_FALSE(engine::ParseBoundedJson(R"({"a":1e400})", limits, problem));
    // rfind with position 0 tests for a prefix. The library's own exception tag must not show up
    // in the message.
    EXPECT_EQ(problem.rfind("malformed JSON: ", 0), 0u) << problem;
    EXPECT_EQ(problem.find("[json.exception"), std::string::npos) << problem;
}

}  // namespace
