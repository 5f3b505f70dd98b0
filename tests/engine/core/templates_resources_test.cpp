#include "engine/core/Resources.h"

#include "templates_fixture.h"

namespace templates_test {
namespace {

TEST(TemplatesResourcePathTest, AcceptsOnlyPathsInsideTheRoot) {
    struct PathCase {
        const char* path;
        bool safe;
    };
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
    EXPECT_EQ(engine::ReadResourceText(engine_, "config/hello.txt"), "hi\nthere");
    EXPECT_TRUE(engine::ResourceExists(engine_, "config/hello.txt"));
    EXPECT_FALSE(engine::ResourceExists(engine_, "config"));  // a folder is not a resource
    EXPECT_EQ(engine::ResolveResourcePath(engine_, "config/hello.txt"),
              std::filesystem::path(engine_.AssetRoot()) / "config/hello.txt");
    EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(TemplatesResourcesTest, MissingFileLogsOneLine) {
    EXPECT_EQ(engine::ReadResourceText(engine_, "config/absent.txt"), std::nullopt);
    ASSERT_EQ(log_.Entries().size(), 1u);
    EXPECT_NE(log_.Entries().front().line.find("config/absent.txt: not found"), std::string::npos);
}

TEST_F(TemplatesResourcesTest, RefusesToLeaveTheAssetRoot) {
    WriteOutside("secret.txt", "secret");
    const char* escapes[] = {"../secret.txt", "templates/../../secret.txt"};
    for (const char* path : escapes) {
        SCOPED_TRACE(path);
        log_.Clear();
        EXPECT_EQ(engine::ReadResourceText(engine_, path), std::nullopt);
        EXPECT_FALSE(engine::ResourceExists(engine_, path));
        EXPECT_EQ(engine::ResolveResourcePath(engine_, path), std::nullopt);
        ASSERT_EQ(log_.Entries().size(), 3u);
        for (const auto& entry : log_.Entries()) EXPECT_NE(entry.line.find("leaves the asset root"), std::string::npos);
    }
    const std::string absolute = (folder_ / "secret.txt").string();
    EXPECT_EQ(engine::ReadResourceText(engine_, absolute), std::nullopt);
}

}  // namespace
}  // namespace templates_test
