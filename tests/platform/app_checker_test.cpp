/*
 * Checks how the desktop answers whether an Android package is installed: it looks for a launcher
 * file named after the package in the user's and the system's application folders. The fixture
 * sends the user's folder to a temporary one through the environment, so a test controls what is
 * found by writing files there. Most tests then ask through the bridge by method name, and read
 * the captured log and the record of calls to see what was refused or only noted. The last test
 * calls the lookup functions directly and compares them with each other.
 */
#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"
#include "platform/appchecker/AppCheckerBridge.h"
#include "platform/appchecker/DesktopLaunchers.h"
#include "support/CountingAllocator.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Points XDG_DATA_HOME at a temporary folder for one test and restores it afterwards.
class AppCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(_home.Path().empty());
        // The old value is copied before it is replaced, because setenv may invalidate the pointer
        // getenv returned. An empty optional means the variable was not set, which differs from
        // being set to an empty text.
        if (const char* old = std::getenv("XDG_DATA_HOME")) _previous = old;
        ::setenv("XDG_DATA_HOME", _home.Path().c_str(), 1);
        // The record outlives a single test, so calls left over from an earlier one would spoil
        // the counts and indexes checked here.
        platform::ClearRecordedBridgeCalls();
    }
    void TearDown() override {
        if (_previous)
            ::setenv("XDG_DATA_HOME", _previous->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        platform::ClearRecordedBridgeCalls();
    }

    // Only the file name ties the launcher to the package; the name inside the file is the same
    // for every package.
    void AddLauncher(const std::string& package) {
        std::filesystem::create_directories(_home / "applications");
        ASSERT_TRUE(engine::WriteTextFileAtomic(_home / "applications" / (package + ".desktop"),
                                                "[Desktop Entry]\nType=Application\nName=Fake\nExec=true\n"));
    }
    // A result of another type is reported as a failure and read as false, so an EXPECT_FALSE
    // around this helper cannot hide it.
    bool Installed(platform::BridgeObject& bridge, const std::string& package) {
        const auto result = bridge.Call("IsAppInstalled", {package});
        const bool* value = std::get_if<bool>(&result);
        EXPECT_NE(value, nullptr) << package;
        return value != nullptr && *value;
    }

    // Being a member, the folder outlives TearDown, so the environment no longer points at it by
    // the time it is removed.
    test::TemporaryFolder _home;
    std::optional<std::string> _previous;
    engine::MemoryLogSink _log;
};

// A name no real system has a launcher for.
constexpr const char* kFakePackage = "com.tumbleroo.test.fakeapp_4242";

}  // namespace

// Checking the characters alone is not enough: \"..\" holds nothing but allowed dots and is still
// refused.
TEST(PackageNames, OnlyLettersDigitsUnderscoresAndDotsAreSafe) {
    EXPECT_TRUE(platform::IsSafePackageName("com.example.Game_2"));
    EXPECT_FALSE(platform::IsSafePackageName(""));
    EXPECT_FALSE(platform::IsSafePackageName(".."));
    EXPECT_FALSE(platform::IsSafePackageName("../evil"));
    EXPECT_FALSE(platform::IsSafePackageName("a/b"));
    EXPECT_FALSE(platform::IsSafePackageName("com.x;rm -rf"));
    EXPECT_FALSE(platform::IsSafePackageName("com.x\n"));
    EXPECT_FALSE(platform::IsSafePackageName("com-x"));
}

TEST_F(AppCheckerTest, UserApplicationsFolderComesFirst) {
    const auto folders = platform::DesktopApplicationFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], _home / "applications");
    EXPECT_EQ(folders[1], std::filesystem::path("/usr/share/applications"));
}

// The same bridge answers both before and after the file appears, so a negative answer must not be
// remembered. The longer name at the end shows that the whole name has to match, not just its
// beginning.
TEST_F(AppCheckerTest, AFakeLauncherMakesThePackageInstalled) {
    auto bridge = platform::CreateAppCheckerBridge();
    EXPECT_FALSE(Installed(*bridge, kFakePackage));
    AddLauncher(kFakePackage);
    EXPECT_TRUE(Installed(*bridge, kFakePackage));
    EXPECT_FALSE(Installed(*bridge, std::string(kFakePackage) + "_other"));
}

// The path exists but is a directory, so a lookup that only asked whether the path exists would
// fail here.
TEST_F(AppCheckerTest, AFolderNamedLikeALauncherDoesNotCount) {
    std::filesystem::create_directories(_home / "applications" / (std::string(kFakePackage) + ".desktop"));
    auto bridge = platform::CreateAppCheckerBridge();
    EXPECT_FALSE(Installed(*bridge, kFakePackage));
}

TEST_F(AppCheckerTest, UnsafeNamesAreRefusedWithOneLogLineEach) {
    // A launcher reachable by climbing out of the folder must not be found.
    ASSERT_TRUE(engine::WriteTextFileAtomic(_home / "escape.desktop", "[Desktop Entry]\n"));
    auto bridge = platform::CreateAppCheckerBridge();
    // Joined to the applications folder without a check, this name would resolve to the file
    // written above and be reported as installed.
    EXPECT_FALSE(Installed(*bridge, "../escape"));
    EXPECT_FALSE(Installed(*bridge, ""));
    bridge->Call("LaunchApp", {std::string("com.x; rm -rf ~")});
    // Both methods check the name, one line for each call. The refused calls are still recorded.
    EXPECT_EQ(_log.Count("refused"), 3);
    EXPECT_EQ(platform::RecordedBridgeCalls().size(), 3u);
}

// The caller still gets a bool, so it needs no separate path for a refused argument.
TEST_F(AppCheckerTest, AnArgumentOfTheWrongTypeIsRefused) {
    auto bridge = platform::CreateAppCheckerBridge();
    const auto result = bridge->Call("IsAppInstalled", {std::int32_t{7}});
    ASSERT_TRUE(std::holds_alternative<bool>(result));
    EXPECT_FALSE(std::get<bool>(result));
    EXPECT_EQ(_log.Count("refused"), 1);
}

TEST_F(AppCheckerTest, LaunchAppLogsAndIsRecordedButStartsNothing) {
    AddLauncher(kFakePackage);
    auto bridge = platform::CreateAppCheckerBridge();
    const auto result = bridge->Call("LaunchApp", {std::string(kFakePackage)});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
    EXPECT_EQ(_log.Count("does not start it"), 1);
    // With no launcher for the package the call takes another branch, with its own message.
    bridge->Call("LaunchApp", {std::string("com.nowhere.none_4242")});
    EXPECT_EQ(_log.Count("cannot launch Android packages"), 1);

    const auto& calls = platform::RecordedBridgeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, "AppChecker");
    EXPECT_EQ(calls[0].method, "LaunchApp");
    EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), kFakePackage);
}

// The check the bridge answers IsAppInstalled with finds what the launcher search finds,
// whichever folder the environment names, and asked again allocates nothing.
TEST_F(AppCheckerTest, TheInstalledCheckAgreesWithTheLauncherSearchAndAsksAgainWithoutAllocating) {
    AddLauncher(kFakePackage);
    std::filesystem::create_directories(_home / ".local" / "share" / "applications");
    // This fatal check comes before HOME is changed: returning here leaves nothing to restore,
    // since the fixture looks after XDG_DATA_HOME only.
    ASSERT_TRUE(engine::WriteTextFileAtomic(_home / ".local" / "share" / "applications" / "com.tumbleroo.home_4242.desktop",
                                            "[Desktop Entry]\n"));
    const char* oldHome = std::getenv("HOME");
    const std::optional<std::string> previousHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    ::setenv("HOME", _home.Path().c_str(), 1);
    // Two of these words select a case and are not used as paths; \"relative/xdg\" is itself the
    // value that gets set. The unset case must stay last, because the checks after the loop rely
    // on it.
    for (const char* xdg : {"absolute", "relative/xdg", "unset"}) {
        if (std::string_view(xdg) == "absolute") ::setenv("XDG_DATA_HOME", _home.Path().c_str(), 1);
        else if (std::string_view(xdg) == "unset") ::unsetenv("XDG_DATA_HOME");
        else ::setenv("XDG_DATA_HOME", xdg, 1);
        // One package has its launcher under XDG_DATA_HOME, one under HOME, one nowhere, and one
        // has a refused name. The test asks only that both lookups agree, whatever the answer is.
        for (const char* package : {kFakePackage, "com.tumbleroo.home_4242", "com.nowhere.none_4242", "../escape"})
            EXPECT_EQ(platform::HasDesktopLauncher(package),
                      platform::FindDesktopLauncher(package, platform::DesktopApplicationFolders()).has_value())
                << xdg << " " << package;
    }
    // XDG_DATA_HOME is unset by now, so the launcher is found under HOME in
    // .local/share/applications. This call also does any one-time allocation before the counting
    // starts.
    EXPECT_TRUE(platform::HasDesktopLauncher("com.tumbleroo.home_4242"));
    {
        test::AllocationScope scope;
        EXPECT_TRUE(platform::HasDesktopLauncher("com.tumbleroo.home_4242"));
        EXPECT_EQ(scope.Count(), 0u);
    }
    if (previousHome) ::setenv("HOME", previousHome->c_str(), 1);
    else ::unsetenv("HOME");
}
