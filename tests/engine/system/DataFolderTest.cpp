/*
 * Checks how the data folder is chosen from the environment, and how setting it creates the folder
 * and clears out leftover temporaries. The default is tested as a table of environments, each
 * applied through guards that put the old variables back. The other tests call SetDataFolder on a
 * temporary folder and look at the disk, the log and the stored path.
 */
#include "engine/system/DataFolder.h"

#include "engine/core/Log.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Sets or clears an environment variable for the scope of the test.
class ScopedEnvironment {
public:
    // The old value is copied, because the pointer from getenv may not survive the setenv below. A
    // null value clears the variable.
    ScopedEnvironment(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value != nullptr) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // An empty _old means the variable was not set, which differs from set to an empty string, so
    // it is removed again.
    ~ScopedEnvironment() {
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
    }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
    const char* _name;
    std::optional<std::string> _old;
};

// Null for either variable means unset, while "" means set but empty.
struct DefaultFolderCase {
    const char* name;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
    // gtest finds this by argument type and prints the case name instead of raw bytes.
    friend void PrintTo(const DefaultFolderCase& c, std::ostream* os) { *os << c.name; }
};

class DefaultDataFolderTest : public ::testing::TestWithParam<DefaultFolderCase> {};

TEST_P(DefaultDataFolderTest, FollowsTheUserEnvironment) {
    // Both guards must be named variables: an unnamed one would restore its variable before the
    // call under test.
    const ScopedEnvironment xdg("XDG_DATA_HOME", GetParam().xdgDataHome);
    const ScopedEnvironment home("HOME", GetParam().home);
    EXPECT_EQ(engine::DefaultDataFolder(), std::filesystem::path(GetParam().expected));
}

// An absolute XDG path wins; an unset, empty or relative one falls back to .local/share under
// HOME, and with neither variable the result is a relative folder. The names become part of the
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultDataFolderTest,
    ::testing::Values(DefaultFolderCase{"Xdg", "/data/xdg", "/home/p", "/data/xdg/tumbleroo"},
                      DefaultFolderCase{"Home", nullptr, "/home/p", "/home/p/.local/share/tumbleroo"},
                      DefaultFolderCase{"EmptyXdg", "", "/home/p", "/home/p/.local/share/tumbleroo"},
                      DefaultFolderCase{"RelativeXdgIgnored", "relative/xdg", "/home/p", "/home/p/.local/share/tumbleroo"},
                      DefaultFolderCase{"Neither", nullptr, nullptr, "tumbleroo-data"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolderTest, SetDataFolderCreatesNestedFolders) {
    const test::TemporaryFolder root;
    const auto folder = root / "a" / "b" / "data";
    EXPECT_TRUE(engine::SetDataFolder(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(engine::DataFolder(), folder);
}

TEST(DataFolderTest, FolderThatCannotBeCreatedIsLogged) {
    const test::TemporaryFolder root;
    // A plain file in the middle of the path makes creating the folder below it fail.
    std::ofstream(root / "file") << "a file where a folder should go";
    const engine::MemoryLogSink log;
    EXPECT_FALSE(engine::SetDataFolder(root / "file" / "data"));
    EXPECT_EQ(log.Count("[DataFolder | SetDataFolder]"), 1);
}

// A write killed between its temporary and the rename leaves "<file>.tmp" (as large as the
// file): the next start removes such leftovers, and only those.
TEST(DataFolderTest, SettingTheFolderRemovesTemporariesOfKilledWrites) {
    const test::TemporaryFolder root;
    std::ofstream(root / "Local.ds.tmp") << std::string(4096, 'x');
    std::ofstream(root / "notifications.json.tmp") << "{";
    std::ofstream(root / "Local.ds") << "{}";
    // A folder with the same ending has to stay, since only files can be leftovers of a write.
    std::filesystem::create_directory(root / "folder.tmp");
    const engine::MemoryLogSink log;
    ASSERT_TRUE(engine::SetDataFolder(root.Path()));
    EXPECT_FALSE(std::filesystem::exists(root / "Local.ds.tmp"));
    EXPECT_FALSE(std::filesystem::exists(root / "notifications.json.tmp"));
    EXPECT_TRUE(std::filesystem::exists(root / "Local.ds"));
    EXPECT_TRUE(std::filesystem::exists(root / "folder.tmp"));
    // Two files are removed but one line is logged, so the message is per sweep and not per file.
    EXPECT_EQ(log.Count("[AtomicFile | RemoveStaleTemporaryFiles]"), 1);
    EXPECT_STREQ(engine::DataFolderForSignalHandlers(), root.Path().c_str());
}

}  // namespace
