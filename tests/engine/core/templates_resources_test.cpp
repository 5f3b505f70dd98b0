/*
 * Checks how resource paths are judged and read against an engine's asset root. The first test
 * calls the path check alone, on strings, without touching a file. The others write real files
 * through the fixture, then read, probe and resolve them by relative path. A failed read gives an
 * empty optional and a log line, so the log is checked along with the result.
 */
#include "engine/core/Resources.h"

#include "templates_fixture.h"

namespace templates_test {
namespace {

TEST(TemplatesResourcePathTest, AcceptsOnlyPathsInsideTheRoot) {
    struct PathCase {
        const char* path;
        bool safe;
    };
    // Dots count only as a whole path part: ..a and a..b/c pass, while a/.. fails although it
    // climbs no higher than the root. Backslashes separate parts too, so a\..\b is refused.
    const PathCase cases[] = {
        {"templates/Car.json", true}, {"a/./b.json", true},       {"a..b/c", true},      {"..a", true},
        {"", false},                  {"/etc/passwd", false},     {"\\share", false},    {"../x", false},
        {"a/../../x", false},         {"a/..", false},            {"..", false},         {"a\\..\\b", false},
        {"C:/windows", false},
    };
    for (const PathCase& c : cases) EXPECT_EQ(engine::IsSafeResourcePath(c.path), c.safe) << c.path;
}

class TemplatesResourcesTest : public TemplatesTest {};

TEST_F(TemplatesResourcesTest, ReadsTextByPath) {
    Write("config/hello.txt", "hi\nthere");
    EXPECT_EQ(engine::ReadResourceText(_engine, "config/hello.txt"), "hi\nthere");
    EXPECT_TRUE(engine::ResourceExists(_engine, "config/hello.txt"));
    EXPECT_FALSE(engine::ResourceExists(_engine, "config"));  // a folder is not a resource
    EXPECT_EQ(engine::ResolveResourcePath(_engine, "config/hello.txt"),
              std::filesystem::path(_engine.AssetRoot()) / "config/hello.txt");
    EXPECT_TRUE(_log.Entries().empty());
}

TEST_F(TemplatesResourcesTest, MissingFileLogsOneLine) {
    EXPECT_EQ(engine::ReadResourceText(_engine, "config/absent.txt"), std::nullopt);
    ASSERT_EQ(_log.Entries().size(), 1u);
    EXPECT_NE(_log.Entries().front().line.find("config/absent.txt: not found"), std::string::npos);
}

TEST_F(TemplatesResourcesTest, RefusesToLeaveTheAssetRoot) {
    WriteOutside("secret.txt", "secret");
    const char* escapes[] = {"../secret.txt", "templates/../../secret.txt"};
    for (const char* path : escapes) {
        SCOPED_TRACE(path);
        _log.Clear();
        EXPECT_EQ(engine::ReadResourceText(_engine, path), std::nullopt);
        EXPECT_FALSE(engine::ResourceExists(_engine, path));
        EXPECT_EQ(engine::ResolveResourcePath(_engine, path), std::nullopt);
        // One line each for the read, the probe and the resolve; clearing the log for each path
        // keeps the count at three.
        ASSERT_EQ(_log.Entries().size(), 3u);
        for (const auto& entry : _log.Entries()) EXPECT_NE(entry.line.find("leaves the asset root"), std::string::npos);
    }
    const std::string absolute = (_folder / "secret.txt").string();
    EXPECT_EQ(engine::ReadResourceText(_engine, absolute), std::nullopt);
}

}  // namespace
}  // namespace templates_test
